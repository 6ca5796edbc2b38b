// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface texts of the practice's messages, error list and file dialogs, read in the
// interface language when they are shown.

#include "common/file_messages.h"

#include <QString>
#include <filesystem>

namespace dittaro {

struct PracticeTexts {
    QString wordCountMessage;                             // texte_01 column 16
    FileMessageTexts fileMessages = germanFileMessages(); // texte_01 23 .. 29, texte_07 4 .. 8
    QString markingTooLong;                               // texte_01 column 30
    QString textFile;           // texte_06 column 15, the word the file filters begin with
    QString noErrors;           // form4_texte column 0
    QString errorListCaption;   // form4_texte column 1
    QString errorListLabel;     // form4_texte column 2
    QString audioTooLong;       // texte_06 column 28
    QString encoderProblem;     // texte_06 column 29, "%1" the encoder
    QString audioWritten;       // texte_07 column 1, "%1" the file
    QString randomTextsWritten; // texte_07 column 2, "%1" the file
    QString encoderFailed;      // texte_07 column 3, "%1" the encoder, "%2" the file
};

// A table without a row for the language, or without the column, leaves its German texts.
PracticeTexts readPracticeTexts(const std::filesystem::path& database, int language);

// The filter of the text-file dialogs: "<text file> (*.txt)|*.txt".
QString textFileFilter(const PracticeTexts& texts);

} // namespace dittaro
