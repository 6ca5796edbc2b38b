// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.h"

namespace dittaro {

// Opens the database read-only and reads one row per table for the given language, in the order
// the struct lists them.
MainWindowTexts readMainWindowTexts(const std::filesystem::path& database, int language) {
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    MainWindowTexts texts;
    texts.texte_01 = readTextRow(db, "texte_01", language);
    texts.texte_05 = readTextRow(db, "texte_05", language);
    texts.texte_04 = readTextRow(db, "texte_04", language);
    texts.texte_03 = readTextRow(db, "texte_03", language);
    texts.texte_02 = readTextRow(db, "texte_02", language);
    texts.texte_06 = readTextRow(db, "texte_06", language);
    texts.texte_10 = readTextRow(db, "texte_10", language);
    texts.form4_texte = readTextRow(db, "form4_texte", language, ":spr");
    // Only this read is guarded: an SqliteError from any earlier table reaches the caller, while
    // here it leaves texte_08 empty, so the band conditions item keeps its caption.
    try {
        texts.texte_08 = readTextRow(db, "texte_08", language);
    } catch (const SqliteError&) {
        // A database of an earlier version, without the band conditions' texts.
    }
    return texts;
}

} // namespace dittaro
