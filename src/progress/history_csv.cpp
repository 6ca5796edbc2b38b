// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_csv.h"

#include "common/cp1252.h"
#include "common/safe_file_writer.h"

#include <charconv>

namespace dittaro {
namespace {

// Appends one row to a shared string: every field but the first is preceded by the separator, and
// end() closes the row. It is meant to be used as a chained temporary.
class CsvLine {
public:
    CsvLine(const CsvStyle& style, std::string& out) : style_(style), out_(out) {}

    CsvLine& text(std::string_view value) {
        next();
        // A field is quoted only when it holds a quote, CR, LF or the separator, and inner quotes
        // are doubled. For example, say "hi" becomes "say ""hi""". An empty value gives an empty
        // field.
        if (value.find_first_of(std::string("\"\r\n") + style_.separator) == std::string::npos) {
            out_ += value;
            return *this;
        }
        out_ += '"';
        for (char c : value) {
            out_ += c;
            if (c == '"') {
                out_ += '"';
            }
        }
        out_ += '"';
        return *this;
    }
    // A missing value gives an empty field, so the columns after it stay in place.
    CsvLine& number(std::optional<int> value) {
        return text(value ? std::to_string(*value) : std::string());
    }
    CsvLine& decimal(std::optional<double> value) {
        return text(value ? oneDecimal(*value, style_.decimalSeparator) : std::string());
    }
    void end(std::string_view lineEnd = "\n") { out_ += lineEnd; }

private:
    void next() {
        if (!first_) {
            out_ += style_.separator;
        }
        first_ = false;
    }

    // Both are references, so the style and the output string must outlive the line.
    const CsvStyle& style_;
    std::string& out_;
    bool first_ = true;
};

// The tally keeps Windows-1252 bytes; the file gets each character as UTF-8.
std::string characterUtf8(char c) {
    return cp1252ToUtf8(std::string(1, c));
}

// Header names go through text() and are quoted by the same rule as the values.
void header(std::string& out, const CsvStyle& style, std::initializer_list<std::string_view> names,
            std::string_view lineEnd = "\n") {
    CsvLine line(style, out);
    for (std::string_view name : names) {
        line.text(name);
    }
    line.end(lineEnd);
}

} // namespace

CsvStyle csvStyleFor(std::string_view decimalSeparator) {
    // A comma as the decimal separator makes the field separator a semicolon, so decimals need no
    // quoting. Any other decimal separator, such as ".", gives a comma.
    return {decimalSeparator == "," ? ';' : ',', std::string(decimalSeparator)};
}

std::string oneDecimal(double value, std::string_view decimalSeparator) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // Fixed notation with one digit after the point: 12.345 with "," gives "12,3". A value too
    // large for the buffer, such as 1e100, makes to_chars fail, and the text is empty.
    std::string text(buffer, error == std::errc() ? end : buffer);
    const std::size_t point = text.find('.');
    // Fixed notation has at most one '.', and values such as inf or nan have none, so they are
    // left as they are.
    if (point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
    return text;
}

std::string entriesCsv(const std::vector<HistoryListEntry>& entries, const CsvStyle& style) {
    std::string out;
    header(out, style,
           {"date_time", "kind", "source", "speed", "characters", "errors", "error_percent"});
    for (const HistoryListEntry& entry : entries) {
        CsvLine(style, out)
            .text(entry.localTime)
            .text(kindName(entry.type))
            .text(sourceName(entry.type))
            .number(entry.characterSpeed)
            .number(entry.characters)
            .number(entry.errors)
            .decimal(entry.percent)
            .end();
    }
    return out;
}

std::string charactersCsv(const std::vector<CharacterErrorRate>& rates, const CsvStyle& style) {
    std::string out;
    header(out, style, {"character", "sent", "missed", "error_percent", "confusion"});
    for (const CharacterErrorRate& rate : rates) {
        CsvLine(style, out)
            .text(characterUtf8(rate.character))
            .number(rate.sent)
            .number(rate.missed)
            .decimal(rate.percent)
            .text(rate.confusedWith
                      ? characterUtf8(rate.character) + '>' + characterUtf8(*rate.confusedWith)
                      : std::string())
            .end();
    }
    return out;
}

std::string historyExportCsv(const std::vector<HistoryListEntry>& entries, const CsvStyle& style) {
    std::string out;
    // Unlike the two lists above, the full export ends its header and every row with "\r\n".
    header(out, style,
           {"date_time", "kind", "source", "duration_s", "character_speed", "effective_speed",
            "ratio", "band_conditions", "characters", "errors", "error_percent", "level_start",
            "level_end", "elements", "dot_ms", "dash_dot_ratio", "element_gap_percent",
            "letter_gap_percent", "word_gap_percent"},
           "\r\n");
    for (const HistoryListEntry& entry : entries) {
        CsvLine(style, out)
            .text(entry.localTime)
            .text(kindName(entry.type))
            .text(sourceName(entry.type))
            .decimal(entry.durationMs ? std::optional<double>(*entry.durationMs / 1000.0)
                                      : std::nullopt)
            .number(entry.characterSpeed)
            .number(entry.effectiveSpeed)
            .decimal(entry.ratio)
            .text(entry.bandConditions.value_or(""))
            .number(entry.characters)
            .number(entry.errors)
            .decimal(entry.percent)
            .number(entry.levelStart)
            .number(entry.levelEnd)
            .number(entry.elements)
            .decimal(entry.fist.dotMs)
            .decimal(entry.fist.dashDotRatio)
            .decimal(entry.fist.elementGapPercent)
            .decimal(entry.fist.letterGapPercent)
            .decimal(entry.fist.wordGapPercent)
            .end("\r\n");
    }
    return out;
}

void exportHistoryCsv(HistoryDatabase& db, std::string_view since,
                      const std::filesystem::path& file, const CsvStyle& style) {
    // The whole text is built in memory first and then handed to writeFileSafely in a single call.
    writeFileSafely(file, historyExportCsv(historyEntries(db, since), style));
}

} // namespace dittaro
