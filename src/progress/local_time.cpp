// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/local_time.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace dittaro {
namespace {

// localtime_r is the POSIX reentrant form; it fills the caller's tm, so no static buffer is shared
// between threads.
std::tm localParts(TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Sixteen bytes hold "YYYY-MM-DD" and its terminator; %04d keeps a four-digit year.
std::string dayText(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<int> number(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole view must be consumed, so trailing characters or an out-of-range value give
    // nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::chrono::year_month_day> parsedDay(std::string_view text) {
    // Only the exact shape of ten characters with dashes at positions 4 and 7 is accepted.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    // Each slice holds only digits after the loop above, so number yields a value for each of
    // them.
    const std::chrono::year_month_day date{std::chrono::year(*number(text.substr(0, 4))),
                                           std::chrono::month(*number(text.substr(5, 2))),
                                           std::chrono::day(*number(text.substr(8, 2)))};
    // ok() rejects dates that do not exist, such as a 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

} // namespace

std::string localDateTimeText(TimePoint time) {
    const std::tm parts = localParts(time);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The first ten characters of "YYYY-MM-DD HH:MM:SS" are the date.
std::string localDayText(TimePoint time) {
    return localDateTimeText(time).substr(0, 10);
}

TimePoint localTimePoint(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies to that local time.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

std::optional<std::string> validDay(std::string_view text) {
    const auto date = parsedDay(text);
    if (!date) {
        return std::nullopt;
    }
    return dayText(*date);
}

// Text that is not a valid day comes back unchanged; otherwise the arithmetic goes through
// sys_days, so "2024-03-01" with -1 gives "2024-02-29".
std::string dayAfter(std::string_view day, int days) {
    const auto date = parsedDay(day);
    if (!date) {
        return std::string(day);
    }
    return dayText(std::chrono::sys_days(*date) + std::chrono::days(days));
}

// Today is part of the period, so the offset is one less than its length: -6 gives 7 days.
std::string periodStart(Period period, std::string_view today) {
    switch (period) {
    case Period::Week:
        return dayAfter(today, -6);
    case Period::Month:
        return dayAfter(today, -29);
    case Period::Year:
        return dayAfter(today, -364);
    case Period::All:
        break;
    }
    return "";
}

// Week and Month plot by day, Year by week, and the whole history by month.
Bucket bucketFor(Period period) {
    switch (period) {
    case Period::Year:
        return Bucket::Week;
    case Period::All:
        return Bucket::Month;
    default:
        return Bucket::Day;
    }
}

} // namespace dittaro
