// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history keeps each practice's local date and time as the learner lived it
// ("2024-05-01 18:30:00"), so a day stays the day it was practised even after a change of
// time zone, and periods are spans of local days ("2024-05-01").

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

using TimePoint = std::chrono::system_clock::time_point;

// "YYYY-MM-DD HH:MM:SS" in the local time zone.
std::string localDateTimeText(TimePoint time);
// "YYYY-MM-DD" of the local day.
std::string localDayText(TimePoint time);
// The moment of a local date and time (for simulated practice and tests).
TimePoint localTimePoint(int year, int month, int day, int hour = 12, int minute = 0,
                         int second = 0);

// A calendar date written "YYYY-MM-DD"; nothing for any other text or an impossible date.
std::optional<std::string> validDay(std::string_view text);
// The day `days` after the given valid day (before it for a negative count).
std::string dayAfter(std::string_view day, int days);

enum class Period { Week, Month, Year, All };

// The first day of the period that ends with `today`: the last 7, 30 or 365 days; empty for
// the whole history.
std::string periodStart(Period period, std::string_view today);

// How the plots of a period group their points: by day, by week (from Monday) or by month.
enum class Bucket { Day, Week, Month };
Bucket bucketFor(Period period);

} // namespace dittaro
