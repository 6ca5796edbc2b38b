// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of one opening of the exam-text import window: locked until a password is
// accepted, then imports of category files into the data database.

#include "exam/exam_text_import.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

class ExamImportSession {
public:
    ExamImportSession(std::filesystem::path database, std::string expectedDigest)
        : database_(std::move(database)), expectedDigest_(std::move(expectedDigest)) {}

    bool unlocked() const { return unlocked_; }

    // A wrong or empty password: nothing. The right one unlocks, creates the missing category
    // tables and gives their row counts. Database failures throw SqliteError.
    std::optional<std::array<std::int64_t, 8>> unlock(std::string_view password);

    // Replaces the category's table (index into kExamCategories) by the file's lines and
    // gives their number; nothing when the file is too short. Only once unlocked. Throws
    // SqliteError or std::runtime_error (unreadable file), leaving the table as it was.
    std::optional<std::size_t> importFile(std::size_t category, const std::filesystem::path& file);

private:
    std::filesystem::path database_;
    std::string expectedDigest_;
    bool unlocked_ = false;
};

} // namespace dittaro
