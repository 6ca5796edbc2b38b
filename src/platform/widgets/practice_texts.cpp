// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/practice_texts.h"

#include "common/text_row.h"
#include "platform/widgets/qt_text.h"

namespace dittaro {
PracticeTexts readPracticeTexts(const std::filesystem::path& database, int language) {
    // Each field gets its German text before the database is read, so any takeText that finds no
    // row or an empty cell keeps that text.
    PracticeTexts texts;
    texts.wordCountMessage =
        QStringLiteral("Text und Mitschrift haben nicht gleich viele Wörter/Gruppen.");
    texts.markingTooLong = fromCp1252(germanMarkingTooLong());
    texts.textFile = QStringLiteral("Textdatei");
    texts.noErrors = QStringLiteral("Keine Fehler");
    texts.errorListCaption = QStringLiteral("Fehlerliste");
    texts.errorListLabel = QStringLiteral("Fehler");
    texts.audioTooLong = QStringLiteral("Die Übung ist zu lang für eine Audiodatei.");
    texts.encoderProblem = QStringLiteral("Der Encoder „%1“ konnte nicht ausgeführt werden.");
    texts.audioWritten = QStringLiteral("Die Audiodatei „%1“ ist gespeichert.");
    texts.randomTextsWritten =
        QStringLiteral("Die Zufallstexte sind in der Datei „%1“ gespeichert.");
    texts.encoderFailed = QStringLiteral("Der Encoder „%1“ konnte die Datei „%2“ nicht schreiben.");
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    const auto texte01 = readTextRow(db, "texte_01", language);
    // Column 16 is written as a literal here, while the marking text uses the named column
    // constant.
    takeText(texte01, 16, texts.wordCountMessage);
    takeText(texte01, kMarkingTooLongColumn, texts.markingTooLong);
    const auto texte06 = readTextRow(db, "texte_06", language);
    const auto texte07 = readTextRow(db, "texte_07", language);
    // fileMessages asks for cells by table and column. Any table name other than "texte_01" is
    // answered from texte_07, and a missing row answers with an empty string.
    texts.fileMessages = fileMessages([&](const char* table, int column) -> std::string {
        // The lambda holds texte01 and texte07 by reference, so it must not be called after this
        // function returns.
        const std::optional<TextRow>& row =
            std::string_view(table) == "texte_01" ? texte01 : texte07;
        return row ? row->text(column) : std::string();
    });
    takeText(texte06, 15, texts.textFile);
    takeText(texte06, 28, texts.audioTooLong);
    takeText(texte06, 29, texts.encoderProblem);
    takeText(texte07, 1, texts.audioWritten);
    takeText(texte07, 2, texts.randomTextsWritten);
    takeText(texte07, 3, texts.encoderFailed);
    const auto form4 = readTextRow(db, "form4_texte", language, ":spr");
    takeText(form4, 0, texts.noErrors);
    takeText(form4, 1, texts.errorListCaption);
    takeText(form4, 2, texts.errorListLabel);
    return texts;
}

// For example, with textFile "Textdatei" this gives "Textdatei (*.txt)|*.txt".
QString textFileFilter(const PracticeTexts& texts) {
    return texts.textFile + QStringLiteral(" (*.txt)|*.txt");
}

} // namespace dittaro
