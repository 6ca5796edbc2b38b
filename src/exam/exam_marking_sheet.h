// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the examiner's window shows of an opened result file: the candidate, the speed, the
// three time stamps with their clock and date texts, the two durations and both texts.
// Windows-1252.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// The abbreviated month names of the regional settings, January first.
using MonthAbbreviations = std::array<std::string, 12>;

struct CivilDateTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A local date-time in days since 30 December 1899, to the whole second. Nothing for a value
// outside the years 1899 to 9999, which no result holds.
std::optional<CivilDateTime> civilDateTime(double days);

// "hh:mm:ss" of the time between two date-times, a day or more wrapping round.
std::string durationText(double from, double to);

// The file name without its folder and without everything from its first ".".
std::string resultBaseName(std::string_view fileName);

struct MarkingSheet {
    std::string candidate; // first name, a blank, last name
    std::string callSign;
    std::string speed; // characters per minute, as the file has it
    // "dd.MM.yyyy hh:mm:ss", or the line as it stands when it is no time stamp.
    std::string startTime;
    std::string endTime;
    std::string saveTime;
    // Empty for a time stamp that is no number.
    std::string startDate;  // "d. MMM yyyy"
    std::string startClock; // "hh:mm:ss"
    std::string endClock;
    std::string saveClock;
    // Empty unless all three time stamps are numbers.
    std::string playingTime;  // end - start
    std::string timeToSaving; // save - end
    // Lower-cased and trimmed.
    std::string examText;
    std::string typedText;
};

// Nothing for fewer than nine lines: not a result file.
std::optional<MarkingSheet> markingSheet(const std::vector<std::string>& lines,
                                         const MonthAbbreviations& months);

} // namespace dittaro
