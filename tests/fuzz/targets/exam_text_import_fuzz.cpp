// SPDX-License-Identifier: GPL-3.0-or-later
// The exam-text import into an in-memory data database: a category byte, then the file.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "exam/exam_text_import.h"
#include "fuzz/fuzz_input.h"
#include "material/exam_categories.h"

#include <cstddef>
#include <cstdint>

// Feeds any bytes to the exam-text import: the first byte picks a category table, and the rest is
// decoded as a text file, split into lines and imported into a new in-memory database whose exam
// tables were prepared first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t category = input.byte();
    const std::string bytes(input.remaining());

    dittaro::SqliteDatabase db(":memory:", dittaro::SqliteDatabase::Mode::ReadWriteCreate);
    dittaro::prepareExamTables(db);
    // The modulo lets every byte value pick some existing category.
    const auto& table = dittaro::kExamCategories[category % dittaro::kExamCategories.size()];
    dittaro::importExamText(db, table.tableName,
                            dittaro::splitLines(dittaro::decodeTextFile(bytes)));
    // Preparation runs a second time, now on tables that already exist and hold the imported rows.
    dittaro::prepareExamTables(db);
    return 0;
}
