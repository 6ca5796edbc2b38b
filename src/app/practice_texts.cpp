// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/practice_texts.h"

#include "app/language.h"
#include "platform/widgets/qt_text.h"

namespace dittaro {
namespace {

// The text is replaced only when the row exists and its column is non-empty. A missing language
// row or an empty cell keeps the German default.
void take(const std::optional<TextRow>& row, int column, QString& text) {
    if (row && !row->text(column).empty()) {
        text = fromCp1252(row->text(column));
    }
}

} // namespace

PracticeTexts readPracticeTexts(const std::filesystem::path& database, int language) {
    // The defaults are brace-initialised in the member order of PracticeTexts, so this list must
    // keep the same order as the struct's fields.
    PracticeTexts texts{
        QStringLiteral("Text und Mitschrift haben nicht gleich viele Wörter/Gruppen."),
        QStringLiteral("Textdatei"),
        QStringLiteral("Keine Fehler"),
        QStringLiteral("Fehlerliste"),
        QStringLiteral("Fehler"),
        QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden."),
        QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden."),
        QStringLiteral("Die Übung ist zu lang für eine Audiodatei."),
        QStringLiteral("Der Encoder „%1“ konnte nicht ausgeführt werden."),
    };
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    take(readTextRow(db, "texte_01", language), 16, texts.wordCountMessage);
    // The texte_06 row is read once and used for five texts.
    const auto texte06 = readTextRow(db, "texte_06", language);
    take(texte06, 15, texts.textFile);
    take(texte06, 27, texts.writeProblem);
    take(texte06, 28, texts.readProblem);
    take(texte06, 30, texts.audioTooLong);
    take(texte06, 31, texts.encoderProblem);
    const auto form4 = readTextRow(db, "form4_texte", language, ":spr");
    take(form4, 0, texts.noErrors);
    take(form4, 1, texts.errorListCaption);
    take(form4, 2, texts.errorListLabel);
    return texts;
}

QString textFileFilter(const PracticeTexts& texts) {
    // For example, a textFile of "Textdatei" gives "Textdatei (*.txt)|*.txt".
    return texts.textFile + QStringLiteral(" (*.txt)|*.txt");
}

} // namespace dittaro
