// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/sound_input_texts.h"

#include "common/text_row.h"
#include "platform/widgets/qt_text.h"

namespace dittaro {
SoundFileTexts readSoundFileTexts(const std::filesystem::path& database, int language) {
    namespace t = sound_input_text;
    // The German texts are set first, so each stays wherever the database supplies none.
    SoundFileTexts texts;
    texts.soundFiles = QStringLiteral("Audiodateien");
    texts.allFiles = QStringLiteral("Alle Dateien");
    texts.notSound = QStringLiteral("„%1“ ist keine Audiodatei (WAV, MP3 oder Ogg).");
    texts.unsupported = QStringLiteral(
        "Die Audiodatei „%1“ liegt in einer Form vor, die Dittaro nicht liest (WAV mit 8 bis "
        "48 kHz, MP3 oder Ogg).");
    texts.decoderMissing =
        QStringLiteral("Um „%1“ zu dekodieren, braucht Dittaro das Programm „%2“.");
    texts.decoderFailed = QStringLiteral("Das Programm „%2“ konnte „%1“ nicht dekodieren.");
    texts.nothingHeard = QStringLiteral("In „%1“ sind keine Morsezeichen zu hören.");
    // The database is opened read-only for all the rows read below.
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    const auto texte10 = readTextRow(db, "texte_10", language);
    takeText(texte10, t::kSoundFiles, texts.soundFiles);
    takeText(texte10, t::kNotSound, texts.notSound);
    takeText(texte10, t::kUnsupported, texts.unsupported);
    takeText(texte10, t::kDecoderMissing, texts.decoderMissing);
    takeText(texte10, t::kDecoderFailed, texts.decoderFailed);
    takeText(texte10, t::kNothingHeard, texts.nothingHeard);
    // "Alle Dateien" comes from another table, texte_06, column 27.
    takeText(readTextRow(db, "texte_06", language), 27, texts.allFiles);
    const auto texte01 = readTextRow(db, "texte_01", language);
    const auto texte07 = readTextRow(db, "texte_07", language);
    // The file messages are looked up through this function; every table other than texte_01 is
    // answered from texte_07. A row that could not be read gives an empty string.
    texts.fileMessages = fileMessages([&](const char* table, int column) -> std::string {
        const std::optional<TextRow>& row =
            std::string_view(table) == "texte_01" ? texte01 : texte07;
        return row ? row->text(column) : std::string();
    });
    return texts;
}

} // namespace dittaro
