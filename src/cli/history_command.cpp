// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/printable_text.h"
#include "progress/history_csv.h"
#include "progress/history_queries.h"

#include <clocale>
#include <filesystem>
#include <iostream>

namespace dittaro::cli {
namespace {

constexpr const char* kHelp =
    R"(usage: dittaro-cli history [--db PATH] [--since YYYY-MM-DD] [--csv] [--characters]
Reads the practice history (default: data/Dittaro_History.sqlite of the program directory)
and prints one line per entry: date and time, kind (listening, koch, keying), source,
speed, characters, errors and error percentage. Exits with 1 when the period holds no
entry, and when there is no history yet.
  --db PATH          the history database
  --since DATE       only the entries from that day on
  --characters       one line per character instead: the character, times sent, times
                     missed, error percentage and its most frequent confusion (k>m),
                     weakest first
  --csv              as CSV with a header row
)";

// A field that the entry lacks prints as "-".
std::string orDash(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "-";
}

// Writes one tab-separated line per entry. The speed, the errors and the percentage fall back to
// "-" when absent, and the percentage is formatted by oneDecimal with the locale's decimal point.
void printEntries(const std::vector<HistoryListEntry>& entries, std::string_view decimal,
                  std::ostream& out) {
    for (const HistoryListEntry& entry : entries) {
        out << printableText(entry.localTime) << '\t' << kindName(entry.type) << '\t'
            << sourceName(entry.type) << '\t' << orDash(entry.characterSpeed) << '\t'
            << entry.characters << '\t' << orDash(entry.errors) << '\t'
            << (entry.percent ? oneDecimal(*entry.percent, decimal) + " %" : "-") << '\n';
    }
}

void printCharacters(const std::vector<CharacterErrorRate>& rates, std::string_view decimal,
                     std::ostream& out) {
    for (const CharacterErrorRate& rate : rates) {
        // Each character is a single Windows-1252 byte. It is converted to UTF-8 and made
        // printable before output, and the confusion shows the same treatment on both sides of the
        // ">".
        const std::string character = printableText(cp1252ToUtf8(std::string(1, rate.character)));
        out << character << '\t' << rate.sent << '\t' << rate.missed << '\t'
            << oneDecimal(rate.percent, decimal) << " %\t"
            << (rate.confusedWith
                    ? character + '>' +
                          printableText(cp1252ToUtf8(std::string(1, *rate.confusedWith)))
                    : "-")
            << '\n';
    }
}

} // namespace

int runHistory(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--db", "--since"}, {"--csv", "--characters"});
    if (options.helpRequested()) {
        out << kHelp << programDirectoryHelp();
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("unexpected argument " + options.positional().front());
    }
    // since stays empty when --since is absent. A malformed date makes validDay return nothing,
    // which becomes the empty string and is rejected.
    std::string since;
    if (const auto day = options.value("--since")) {
        since = validDay(*day).value_or("");
        if (since.empty()) {
            throw UsageError("--since takes a date YYYY-MM-DD");
        }
    }
    // The default file name is the one historyDatabasePath gives, so the command reads the same
    // file as the program's own history.
    const std::filesystem::path path =
        databaseOption(options, historyDatabasePath({}).filename().string());
    // The program's own history that was never begun holds no entry yet; one named on the
    // command line must be there.
    std::error_code error;
    // The error_code overload keeps a path that cannot be examined from throwing here; such a path
    // simply counts as absent. With --db this check is skipped, so opening the named file reports
    // its own failure.
    if (!options.has("--db") && !std::filesystem::exists(path, error)) {
        std::cerr << "dittaro-cli history: no entry in the period (no history yet)\n";
        return 1;
    }
    HistoryDatabase history(path, HistoryDatabase::Access::Read);
    // The decimal point comes from the locale that main set from the environment. The CSV style is
    // chosen to match it, so the separators do not clash with decimal commas.
    const std::string decimal = std::localeconv()->decimal_point;
    const CsvStyle style = csvStyleFor(decimal);
    // --characters takes precedence over the entry list, and --csv then applies to the character
    // table instead.
    if (options.has("--characters")) {
        const auto rates = characterErrorRates(history, since, 1);
        if (rates.empty()) {
            std::cerr << "dittaro-cli history: no character in the period\n";
            return 1;
        }
        if (options.has("--csv")) {
            out << charactersCsv(rates, style);
        } else {
            printCharacters(rates, decimal, out);
        }
        return 0;
    }
    const auto entries = historyEntries(history, since);
    if (entries.empty()) {
        std::cerr << "dittaro-cli history: no entry in the period\n";
        return 1;
    }
    if (options.has("--csv")) {
        out << entriesCsv(entries, style);
    } else {
        printEntries(entries, decimal, out);
    }
    return 0;
}

} // namespace dittaro::cli
