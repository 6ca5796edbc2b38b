// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/drill_history.h"

namespace dittaro {

HistoryDatabase& DrillHistoryFile::open() {
    // The history is opened on first use and kept open for this object's later calls.
    if (!history_) {
        history_.emplace(file_, HistoryDatabase::Access::Record);
    }
    return *history_;
}

std::int64_t DrillHistoryFile::record(const HistoryEntry& entry) {
    HistoryDatabase& history = open();
    const std::int64_t id = history.record(entry);
    // Only the file name of a set-aside history is kept, and a later one replaces an earlier one
    // that has not yet been taken.
    if (auto setAside = history.takeSetAside()) {
        setAside_ = setAside->keptAs.filename().string();
    }
    return id;
}

std::vector<TopListRun> DrillHistoryFile::topList(int count) {
    HistoryDatabase& history = open();
    std::vector<TopListRun> runs = speedTestTopList(history, count);
    if (auto setAside = history.takeSetAside()) {
        setAside_ = setAside->keptAs.filename().string();
    }
    return runs;
}

std::optional<std::string> DrillHistoryFile::takeSetAside() {
    // Returns the name and clears it, so each set-aside is reported once.
    return std::exchange(setAside_, std::nullopt);
}

} // namespace dittaro
