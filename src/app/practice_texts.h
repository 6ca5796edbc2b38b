// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface texts of the practice's messages, error list and file dialogs, read in the
// interface language when they are shown.

#include <QString>
#include <filesystem>

namespace dittaro {

struct PracticeTexts {
    QString wordCountMessage; // texte_01 column 16
    QString textFile;         // texte_06 column 15, the word the file filters begin with
    QString noErrors;         // form4_texte column 0
    QString errorListCaption; // form4_texte column 1
    QString errorListLabel;   // form4_texte column 2
    QString writeProblem;     // texte_06 column 27, "%1" the file
    QString readProblem;      // texte_06 column 28, "%1" the file
    QString audioTooLong;     // texte_06 column 30
    QString encoderProblem;   // texte_06 column 31, "%1" the encoder
};

// A table without a row for the language, or without the column, leaves its German texts.
PracticeTexts readPracticeTexts(const std::filesystem::path& database, int language);

// The filter of the text-file dialogs: "<text file> (*.txt)|*.txt".
QString textFileFilter(const PracticeTexts& texts);

} // namespace dittaro
