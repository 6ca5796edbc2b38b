// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/progress_texts.h"

#include "platform/widgets/qt_text.h"

namespace dittaro {

// Without a row, every column reads as an empty QString. Otherwise the enum value is used as the
// column number and the text is converted from CP1252.
QString ProgressTexts::operator[](ProgressText column) const {
    return row_ ? fromCp1252(row_->text(static_cast<int>(column))) : QString();
}

ProgressTexts readProgressTexts(const std::filesystem::path& dataDatabase, int language) {
    SqliteDatabase db(dataDatabase, SqliteDatabase::Mode::ReadOnly);
    return ProgressTexts(readTextRow(db, "texte_09", language));
}

} // namespace dittaro
