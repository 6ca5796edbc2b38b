// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_messages.h"

#include "common/cp1252.h"

namespace dittaro {
namespace {

std::string replaced(std::string text, std::string_view placeholder, const std::string& value) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

} // namespace

// Windows-1252: "ö" is \xF6, "ü" \xFC, "ß" \xDF.
FileMessageTexts germanFileMessages() {
    return {
        "Die Datei \"%1\" konnte nicht gelesen werden (%2).",
        "Die Datei \"%1\" konnte nicht geschrieben werden (%2).",
        "\"%1\" ist ein Ordner, keine Datei.",
        "\"%1\" ist keine gew\xF6hnliche Datei.",
        "Die Datei \"%1\" ist zu gro\xDF (mehr als %2).",
        "\"%1\" ist keine Ergebnisdatei einer Morsepr\xFC"
        "fung.",
        "\"%1\" ist die ge\xF6"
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

std::string fileMessage(const FileError& error, const FileMessageTexts& texts) {
    const auto index = static_cast<std::size_t>(error.problem());
    const std::string& text = index < texts.size() ? texts[index] : texts[0];
    // The reason replaces "%2" first: a file name may itself hold "%2".
    return replaced(replaced(text, "%2", utf8ToCp1252(error.detail())), "%1",
                    utf8ToCp1252(shownPath(error.path())));
}

} // namespace dittaro
