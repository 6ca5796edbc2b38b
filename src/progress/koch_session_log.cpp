// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/koch_session_log.h"

#include "common/cp1252.h"

#include <algorithm>
#include <chrono>

namespace dittaro {

void KochSessionLog::answered(char expected, char typed, bool correct, bool onBand) {
    ++attempts_;
    heardOnBand_ = heardOnBand_ || onBand;
    if (!correct) {
        ++errors_;
    }
    // Before the first character sounded there is nothing it could be counted for.
    if (expected == ' ') {
        return;
    }
    tally_.sent(expected);
    if (!correct) {
        tally_.missed(expected);
        tally_.confused(expected,
                        static_cast<char>(lowerCp1252(static_cast<unsigned char>(typed))));
    }
}

std::optional<HistoryEntry> KochSessionLog::finish(TimePoint closedAt, int level) const {
    if (attempts_ == 0) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.type = PracticeType::KochTrainer;
    entry.started = start_.openedAt;
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(closedAt - start_.openedAt).count();
    entry.durationMs = static_cast<int>(std::max<long long>(duration, 0));
    // The trainer varies its speed within the range: the middle stands for the session.
    entry.characterSpeed = entry.effectiveSpeed = (start_.lowestSpeed + start_.highestSpeed) / 2;
    entry.ratio = start_.ratio;
    // A session heard on the band in part counts as heard on it, as a listening practice does
    // for the band it was last played on.
    if (heardOnBand_) {
        entry.bandConditions = start_.band;
    }
    entry.characters = attempts_;
    entry.errors = errors_;
    entry.levelStart = start_.level;
    entry.levelEnd = level;
    entry.characterCounts = tally_.counts();
    entry.confusions = tally_.confusions();
    return entry;
}

} // namespace dittaro
