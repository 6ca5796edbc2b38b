// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history as CSV (UTF-8, a header row): for the command line the columns of its listing,
// and for the export the whole entries. With a decimal comma the fields are separated by
// semicolons, as spreadsheets in such locales expect.

#include "progress/history_queries.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

struct CsvStyle {
    char separator = ',';
    std::string decimalSeparator = ".";
};

CsvStyle csvStyleFor(std::string_view decimalSeparator);

// A number to one decimal with the given separator ("12.5").
std::string oneDecimal(double value, std::string_view decimalSeparator);

// date_time, kind, source, speed, characters, errors, error_percent.
std::string entriesCsv(const std::vector<HistoryListEntry>& entries, const CsvStyle& style);
// character, sent, missed, error_percent, confusion ("k>m").
std::string charactersCsv(const std::vector<CharacterErrorRate>& rates, const CsvStyle& style);
// Every column of every entry, lines ended by CR LF.
std::string historyExportCsv(const std::vector<HistoryListEntry>& entries, const CsvStyle& style);

// The export: the history of the period written to `file` by the safe writer (FileError on
// failure).
void exportHistoryCsv(HistoryDatabase& db, std::string_view since,
                      const std::filesystem::path& file, const CsvStyle& style);

} // namespace dittaro
