// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a drill window records its sessions, and reads the speed test's top list back.

#include "drills/speed_test_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

class DrillHistory {
public:
    virtual ~DrillHistory() = default;

    // Writes the entry whole, or not at all; returns its number. Throws HistoryError.
    virtual std::int64_t record(const HistoryEntry& entry) = 0;
    // The best runs, highest score first. Throws HistoryError.
    virtual std::vector<TopListRun> topList(int count) = 0;
    // The damaged history set aside on the way since the last call, as the name it was given.
    virtual std::optional<std::string> takeSetAside() = 0;
};

// The practice history of a file, opened for each use.
class DrillHistoryFile : public DrillHistory {
public:
    explicit DrillHistoryFile(std::filesystem::path file) : file_(std::move(file)) {}

    std::int64_t record(const HistoryEntry& entry) override;
    std::vector<TopListRun> topList(int count) override;
    std::optional<std::string> takeSetAside() override;

private:
    HistoryDatabase& open();

    std::filesystem::path file_;
    std::optional<HistoryDatabase> history_;
    std::optional<std::string> setAside_;
};

} // namespace dittaro
