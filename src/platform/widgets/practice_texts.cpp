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
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    const auto texte01 = readTextRow(db, "texte_01", language);
    take(texte01, 16, texts.wordCountMessage);
    take(texte01, kMarkingTooLongColumn, texts.markingTooLong);
    if (texte01) {
        texts.fileMessages = fileMessages([&texte01](int column) { return texte01->text(column); });
    }
    const auto texte06 = readTextRow(db, "texte_06", language);
    take(texte06, 15, texts.textFile);
    take(texte06, 28, texts.audioTooLong);
    take(texte06, 29, texts.encoderProblem);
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
