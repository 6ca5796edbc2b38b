// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_marking_sheet.h"

#include "common/text.h"
#include "exam/exam_marking.h"
#include "exam/result_file.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace dittaro {
namespace {

// The number of milliseconds in a day, used to turn a day fraction into milliseconds.
constexpr long long kMillisecondsPerDay = 86'400'000;
// 1 January 10000 in days since 30 December 1899.
constexpr double kEndOfDates = 2'958'466;

// The time of day of a day count as Delphi's decoding does it: the fraction's absolute
// value, to the nearest millisecond.
long long millisecondsOfDay(double days) {
    double whole = 0;
    // modf splits off the whole days, and fabs makes a negative fraction positive. For example,
    // 0.5 gives 43,200,000 ms, and -0.25 gives 21,600,000 ms.
    const double fraction = std::fabs(std::modf(days, &whole));
    return std::llround(fraction * kMillisecondsPerDay);
}

std::string twoDigits(int value) {
    char text[16];
    // "%02d" pads each field to two digits. Years go through std::to_string instead and keep all
    // their digits.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string clockText(long long milliseconds) {
    // The modulo folds a count of exactly 86,400,000 ms (a fraction rounded up to a full day) to
    // 00:00:00.
    const long long seconds = milliseconds / 1000 % 86'400;
    return twoDigits(static_cast<int>(seconds / 3600)) + ":" +
           twoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
           twoDigits(static_cast<int>(seconds % 60));
}

std::string clockText(const CivilDateTime& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// After timeStamp returns, days and time are either both set or both empty. shown falls back to
// the raw line when they are empty.
struct TimeStampTexts {
    std::string shown;
    std::optional<double> days;
    std::optional<CivilDateTime> time;
};

TimeStampTexts timeStamp(const std::string& line) {
    TimeStampTexts texts{line, parseTimeStamp(line), std::nullopt};
    if (texts.days) {
        texts.time = civilDateTime(*texts.days);
    }
    // days is cleared when the value is out of range, so that a test of days alone means the stamp
    // also decoded.
    if (!texts.time) {
        texts.days.reset();
        return texts;
    }
    const CivilDateTime& t = *texts.time;
    // The day and month are zero-padded, and the year is written in full, as in 05.03.2021
    // 14:07:09.
    texts.shown = twoDigits(t.day) + "." + twoDigits(t.month) + "." + std::to_string(t.year) + " " +
                  clockText(t);
    return texts;
}

} // namespace

std::optional<CivilDateTime> civilDateTime(double days) {
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(days >= 0 && days < kEndOfDates)) {
        return std::nullopt;
    }
    using namespace std::chrono;
    long long milliseconds = millisecondsOfDay(days);
    long long dayNumber = static_cast<long long>(std::floor(days));
    // A fraction that rounds up to a whole day belongs to the next day.
    dayNumber += milliseconds / kMillisecondsPerDay;
    milliseconds %= kMillisecondsPerDay;
    // Day 0 is 30 December 1899, so day 2 is 1 January 1900.
    const year_month_day date{sys_days{year{1899} / December / 30} + std::chrono::days{dayNumber}};
    const long long seconds = milliseconds / 1000;
    return CivilDateTime{static_cast<int>(date.year()),
                         static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())),
                         static_cast<int>(seconds / 3600),
                         static_cast<int>(seconds / 60 % 60),
                         static_cast<int>(seconds % 60)};
}

std::string durationText(double from, double to) {
    // Only the fraction of the difference counts, and its sign is dropped: 1.25 days gives
    // "06:00:00", and -0.25 gives "06:00:00" as well.
    return clockText(millisecondsOfDay(to - from));
}

std::string resultBaseName(std::string_view fileName) {
    // Only '/' separates folders here. Everything from the first dot is cut, so "a/b.c.txt" gives
    // "b".
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos) {
        fileName.remove_prefix(slash + 1);
    }
    return std::string(fileName.substr(0, fileName.find('.')));
}

std::optional<MarkingSheet> markingSheet(const std::vector<std::string>& lines,
                                         const MonthAbbreviations& months) {
    // Every field index used below is smaller than kResultLineCount, so this single check guards
    // all of them.
    if (lines.size() < kResultLineCount) {
        return std::nullopt;
    }
    MarkingSheet sheet;
    sheet.candidate = lines[kResultFirstName] + " " + lines[kResultLastName];
    sheet.callSign = lines[kResultCallSign];
    sheet.speed = lines[kResultSpeed];

    const TimeStampTexts start = timeStamp(lines[kResultStartTime]);
    const TimeStampTexts end = timeStamp(lines[kResultEndTime]);
    const TimeStampTexts save = timeStamp(lines[kResultSaveTime]);
    sheet.startTime = start.shown;
    sheet.endTime = end.shown;
    sheet.saveTime = save.shown;
    if (start.time) {
        const CivilDateTime& t = *start.time;
        sheet.startDate =
            std::to_string(t.day) + ". " + months[t.month - 1] + " " + std::to_string(t.year);
        sheet.startClock = clockText(t);
    }
    if (end.time) {
        sheet.endClock = clockText(*end.time);
    }
    if (save.time) {
        sheet.saveClock = clockText(*save.time);
    }
    // The durations need all three stamps decoded; if any one fails, both duration texts stay
    // empty.
    if (start.days && end.days && save.days) {
        sheet.playingTime = durationText(*start.days, *end.days);
        sheet.timeToSaving = durationText(*end.days, *save.days);
    }
    // Both texts are trimmed first and then lowered.
    sheet.examText = lowerCaseCp1252(trimmed(lines[kResultExamText]));
    sheet.typedText = lowerCaseCp1252(trimmed(lines[kResultTypedText]));
    return sheet;
}

} // namespace dittaro
