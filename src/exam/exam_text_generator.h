// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Composes a fresh exam text from the category tables of the data database: digit and letter
// groups, call signs, a QSO text, an English short or technical text by speed class, a
// quotation sized to the time left, and letter groups for the rest of the time budget. Rows
// it uses are flagged, so that consecutive exams do not repeat them until a table runs short.

#include <filesystem>
#include <string>
#include <vector>

namespace dittaro {

struct ExamText {
    // In play order; "<" inside an entry is a pause of one second, an entry may be empty.
    std::vector<std::string> sections;
    // The same material as one line (Windows-1252), each part followed by a blank.
    std::string text;
};

// The class an exam at this playback speed (characters per minute) is composed for.
int examSpeedClass(int bpm);

// The time budget of a speed class in dot units; 0 for anything but 60, 80, 100 and 120.
int examBudget(int speedClass);

// Language 1 is German; any other selects the English tables. Draws from the program-wide
// generator (common/random.h). Any other speed class gives an empty result without opening
// the database. Throws SqliteError with the database's message when the database or a table
// cannot be used.
ExamText generateExamText(int speedClass, int language, const std::filesystem::path& database);

} // namespace dittaro
