// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/practice_texts.h"

#include "common/text_row.h"
#include "platform/widgets/qt_text.h"

namespace dittaro {
namespace {

// A row without the column (an older database) leaves the German text.
void take(const std::optional<TextRow>& row, int column, QString& text) {
    if (row && !row->text(column).empty()) {
        text = fromCp1252(row->text(column));
    }
}

} // namespace

PracticeTexts readPracticeTexts(const std::filesystem::path& database, int language) {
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
    take(texte01, 16, texts.wordCountMessage);
    take(texte01, kMarkingTooLongColumn, texts.markingTooLong);
    const auto texte06 = readTextRow(db, "texte_06", language);
    const auto texte07 = readTextRow(db, "texte_07", language);
    texts.fileMessages = fileMessages([&](const char* table, int column) -> std::string {
        const std::optional<TextRow>& row =
            std::string_view(table) == "texte_01" ? texte01 : texte07;
        return row ? row->text(column) : std::string();
    });
    take(texte06, 15, texts.textFile);
    take(texte06, 28, texts.audioTooLong);
    take(texte06, 29, texts.encoderProblem);
    take(texte07, 1, texts.audioWritten);
    take(texte07, 2, texts.randomTextsWritten);
    take(texte07, 3, texts.encoderFailed);
    const auto form4 = readTextRow(db, "form4_texte", language, ":spr");
    take(form4, 0, texts.noErrors);
    take(form4, 1, texts.errorListCaption);
    take(form4, 2, texts.errorListLabel);
    return texts;
}

QString textFileFilter(const PracticeTexts& texts) {
    return texts.textFile + QStringLiteral(" (*.txt)|*.txt");
}

} // namespace dittaro
