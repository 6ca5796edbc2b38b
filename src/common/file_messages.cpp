// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_messages.h"

namespace dittaro {

// Windows-1252: "„" is \x84, "“" \x93, "ö" \xF6, "ü" \xFC, "ß" \xDF.
FileMessageTexts germanFileMessages() {
    return {
        "Die Datei \x84%1\x93 konnte nicht gelesen werden.",
        "Die Datei \x84%1\x93 konnte nicht geschrieben werden.",
        "\x84%1\x93 ist ein Ordner, keine Datei.",
        "\x84%1\x93 ist keine gew\xF6hnliche Datei.",
        "Die Datei \x84%1\x93 ist zu gro\xDF (mehr als %2).",
        "\x84%1\x93 ist keine Ergebnisdatei einer Morsepr\xFC"
        "fung.",
        "\x84%1\x93 ist die ge\xF6"
        "ffnete Ergebnisdatei und wird nicht \xFC"
        "berschrieben.",
    };
}

std::string germanMarkingTooLong() {
    return "Der Text ist zu lang, um ihn Wort f\xFCr Wort zu bewerten.";
}

FileMessageTexts fileMessages(const std::function<std::string(int column)>& texte01) {
    FileMessageTexts texts = germanFileMessages();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string text = texte01(kFileMessageFirstColumn + static_cast<int>(i));
        if (!text.empty()) {
            texts[i] = std::move(text);
        }
    }
    return texts;
}

} // namespace dittaro
