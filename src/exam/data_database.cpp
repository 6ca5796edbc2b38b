// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/data_database.h"

#include "common/cp1252.h"
#include "common/database_check.h"
#include "material/exam_categories.h"

namespace dittaro {

// Lists the tables a data database must hold: two settings tables with no column demands, then
// each exam category's table, which needs textzeile, zeitfaktor and gebraucht. requireTables then
// checks the file against this list.
void checkDataDatabase(const std::filesystem::path& path) {
    std::vector<RequiredTable> tables = {{"voreinstellungen", "settings", {}},
                                         {"kochtrainer", "Koch trainer settings", {}}};
    for (const ExamCategory& category : kExamCategories) {
        tables.push_back({std::string(category.tableName),
                          cp1252ToUtf8(category.caption),
                          {"textzeile", "zeitfaktor", "gebraucht"}});
    }
    requireTables(path, "Dittaro's data database", tables);
}

} // namespace dittaro
