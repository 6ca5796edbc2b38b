// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Simulated practice written into a history, through the same builders the windows use.
//
// A week ending on `today` (day 0 is six days before, day 6 is today):
// - every day at 18:00 a "Zeichen Start" practice of five groups "kmrsu" (25 characters) at
//   60 + 10 x day BpM, playing 5 minutes; in the first (day mod 3) groups k was copied as m,
//   so its errors run 0 1 2 0 1 2 0;
// - on days 0, 2, 4 and 6 from 19:00 a ten-minute Koch trainer session (speeds 70..110, so
//   90 BpM) at level 3 + day / 2 rising by one: ten answers for f, one of them j;
// - on days 1, 3 and 5 a straight-key recording at 60 BpM of a perfect fist, stopped at 20:00:
//   "a e n" with dots of 100 ms, dashes of 300 ms, element, letter and word gaps of 100, 300
//   and 700 ms.
// Over the week: 175 characters with 6 errors in listening, k sent 35 times and missed 6
// times (always as m), m r s u 35 times each without a miss, f 40 times with 4 misses as j.

#include "progress/history_database.h"

#include <cstdint>
#include <string>

namespace dittaro::test {

inline constexpr const char* kPerfectFist = "-200+100-100+300-300+100-700+300-100+100-200";
inline constexpr int kPerfectFistMs = 2500;

// Writes the week and returns the first day ("YYYY-MM-DD").
std::string writeSimulatedWeek(HistoryDatabase& history, const std::string& today);

// The drills of the "Training" menu in the week ending on `today` (day 0 six days before),
// each at 17:00 unless said:
// - call-sign speed tests on day 0 (score 400, peak 150 BpM; again at 17:30 with score 520,
//   peak 140) and day 2 (score 610, peak 170): ten calls, 50 characters, 5 missed, 3 minutes;
// - instant recognition on day 1 (e 10 right answers at a median of 300 ms, k 8 at 700 ms,
//   q 5 at 900 ms) and day 3 (e 10 at 800 ms, k 12 at 500 ms, q 5 at 1100 ms): 40 answers at
//   150 BpM, 4 wrong, 5 minutes;
// - the echo trainer on day 2 at 18:00: 20 characters played at 100 BpM, sent at 90 BpM,
//   2 missed, 4 minutes.
void writeSimulatedDrills(HistoryDatabase& history, const std::string& today);

// Days of daily practice ending on `today`, two entries a day: a listening practice every
// day (25 to 40 characters of the Koch order, a few errors and confusions), and on alternate
// days a Koch trainer session or a straight-key recording. Returns the number of entries
// written.
int writeSimulatedDays(HistoryDatabase& history, const std::string& today, int days,
                       std::uint64_t seed);

} // namespace dittaro::test
