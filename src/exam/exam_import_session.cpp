// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_import_session.h"

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "exam/exam_import_password.h"
#include "material/exam_categories.h"

namespace dittaro {
namespace {

// Far beyond the shipped files (a few hundred kilobytes each).
constexpr std::size_t kLongestExamTextFile = 16u << 20;

} // namespace

// An empty password is turned away before any database connection is opened. The administrator's
// record is read anew on every attempt, so a password stored while the window is open counts at
// once. examImportPasswordAccepted gets that record whether it is present or not.
std::optional<std::array<std::int64_t, 8>> ExamImportSession::unlock(std::string_view password) {
    if (password.empty()) {
        return std::nullopt;
    }
    SqliteDatabase db(database_);
    if (!examImportPasswordAccepted(password, expectedDigest_, localExamImportPasswordRecord(db))) {
        return std::nullopt;
    }
    unlocked_ = true;
    return prepareExamTables(db);
}

std::optional<std::size_t> ExamImportSession::importFile(std::size_t category,
                                                         const std::filesystem::path& file) {
    // A locked session and a category index past the end of kExamCategories are both refused
    // before the file is read.
    if (!unlocked_ || category >= kExamCategories.size()) {
        return std::nullopt;
    }
    // The length check comes before the database is opened, so a file that is too short leaves the
    // category's table as it was.
    const std::vector<std::string> lines = splitLines(readTextFile(file, kLongestExamTextFile));
    if (lines.size() < kMinimumExamTextLines) {
        return std::nullopt;
    }
    SqliteDatabase db(database_);
    importExamText(db, kExamCategories[category].tableName, lines);
    return lines.size();
}

} // namespace dittaro
