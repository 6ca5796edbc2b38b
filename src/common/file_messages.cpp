// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_messages.h"

#include <cerrno>

namespace dittaro {

// Windows-1252: "„" is \x84, "“" \x93, "ö" \xF6, "ü" \xFC, "ß" \xDF, "ä" \xE4.
FileMessageTexts germanFileMessages() {
    // Adjacent literals are split after an escape whose next letter is a hex digit, since a hex
    // escape would otherwise take that letter in. The first array follows FileProblem order and
    // the second FileReason order, because fileMessages fills both by position.
    return {{
                "Die Datei \x84%1\x93 konnte nicht gelesen werden.",
                "Die Datei \x84%1\x93 konnte nicht geschrieben werden.",
                "\x84%1\x93 ist ein Ordner, keine Datei.",
                "\x84%1\x93 ist keine gew\xF6hnliche Datei.",
                "Die Datei \x84%1\x93 ist zu gro\xDF (mehr als %2).",
                "\x84%1\x93 ist keine Ergebnisdatei einer Morsepr\xFC"
                "fung.",
                "\x84%1\x93 ist eine Datei, die Dittaro gerade liest oder ge\xF6"
                "ffnet hat; sie wird nicht \xFC"
                "berschrieben.",
            },
            {
                "Keine Berechtigung.",
                "Auf dem Datentr\xE4ger ist kein Platz mehr frei.",
                "Das Dateisystem ist schreibgesch\xFCtzt.",
                "Der Ordner existiert nicht.",
                "Die Datei existiert nicht.",
            }};
}

std::string germanMarkingTooLong() {
    return "Der Text ist zu lang, um ihn Wort f\xFCr Wort zu bewerten.";
}

// Starts from the German texts and replaces each one the tables give. For example, sentence 2
// (IsFolder) comes from texte_01 column 25, and reason 4 (NoSuchFile) comes from texte_07 column
// 8.
FileMessageTexts
fileMessages(const std::function<std::string(const char* table, int column)>& text) {
    FileMessageTexts texts = germanFileMessages();
    const auto take = [&text](const char* table, int column, std::string& into) {
        // An empty answer keeps the German text, so a table without a text still leaves a sentence
        // to show.
        if (std::string given = text(table, column); !given.empty()) {
            into = std::move(given);
        }
    };
    for (std::size_t i = 0; i < texts.sentences.size(); ++i) {
        take("texte_01", kFileMessageFirstColumn + static_cast<int>(i), texts.sentences[i]);
    }
    for (std::size_t i = 0; i < texts.reasons.size(); ++i) {
        take("texte_07", kFileReasonFirstColumn + static_cast<int>(i), texts.reasons[i]);
    }
    return texts;
}

std::optional<FileReason> fileReason(FileProblem problem, int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return FileReason::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return FileReason::NoSpace;
    case EROFS:
        return FileReason::ReadOnlyFileSystem;
    case ENOENT:
    case ENOTDIR:
        // Only a read failure counts as a missing file; any other problem with ENOENT or ENOTDIR
        // counts as a missing folder.
        return problem == FileProblem::CannotRead ? FileReason::NoSuchFile
                                                  : FileReason::NoSuchFolder;
    // Any other number, 0 included, gives no common reason.
    default:
        return std::nullopt;
    }
}

} // namespace dittaro
