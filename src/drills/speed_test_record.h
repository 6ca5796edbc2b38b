// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A finished speed test run in the practice history, and the personal top list of the best
// runs read back from there.

#include "drills/speed_test.h"
#include "progress/history_database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

// The run's entry: the calls' characters and errors with the confusions, the peak speed as its
// speed, and the score. Nothing for a run without calls.
std::optional<HistoryEntry> speedTestEntry(const SpeedTest& test, TimePoint started,
                                           TimePoint ended);

struct TopListRun {
    std::int64_t entry = 0;
    std::string localTime; // "YYYY-MM-DD HH:MM:SS"
    SpeedTestScore score;
};

inline constexpr int kTopListRuns = 10;

// The best runs, the highest score first (the earlier of two equal ones first); a run without
// points is no place in the list. Throws
// HistoryError as the history does.
std::vector<TopListRun> speedTestTopList(HistoryDatabase& history, int count = kTopListRuns);

} // namespace dittaro
