// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/speed_test_record.h"

#include "progress/copy_alignment.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace dittaro {

// Nothing for a run without results. The speed fields are set only once some call has been
// answered right; before that they keep HistoryEntry's defaults.
std::optional<HistoryEntry> speedTestEntry(const SpeedTest& test, TimePoint started,
                                           TimePoint ended) {
    const std::vector<CallResult>& results = test.results();
    if (results.empty()) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.type = PracticeType::CallSignTest;
    entry.started = started;
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
    entry.durationMs = static_cast<int>(std::clamp<long long>(duration, 0, INT_MAX));
    if (test.peakSpeed() > 0) {
        entry.characterSpeed = entry.effectiveSpeed = test.peakSpeed();
    }
    entry.ratio = 3.0;
    CharacterTally tally;
    int rightCalls = 0;
    for (const CallResult& result : results) {
        // Characters are the calls' lengths and errors the sum of their edit distances, so a run
        // of only right answers records errors as 0 rather than leaving them empty.
        entry.characters += static_cast<int>(result.call.size());
        entry.errors = entry.errors.value_or(0) + result.errors;
        rightCalls += result.right ? 1 : 0;
        for (const char c : result.call) {
            tally.sent(c);
        }
        const auto aligned = alignCopy(result.call, result.answer);
        // Without an alignment the call's characters still count as sent, but it records no misses
        // or confusions.
        if (!aligned) {
            continue;
        }
        for (const AlignedCharacter& step : *aligned) {
            // A changed or left-out character counts as missed for the character sent. Every step
            // that is not a match, extra characters included, is recorded as a confusion.
            if (step.step == CopyStep::Substitution || step.step == CopyStep::Missing) {
                tally.missed(step.sent);
            }
            if (step.step != CopyStep::Match) {
                tally.confused(step.sent, step.copied);
            }
        }
    }
    entry.characterCounts = tally.counts();
    entry.confusions = tally.confusions();
    entry.speedTest = SpeedTestScore{test.score(), test.peakSpeed(),
                                     static_cast<int>(results.size()), rightCalls};
    return entry;
}

std::vector<TopListRun> speedTestTopList(HistoryDatabase& history, int count) {
    return history.read([count](SqliteDatabase& db) {
        std::vector<TopListRun> runs;
        // A history without the speed_tests table gives an empty list instead of a failing query.
        if (db.queryInteger("SELECT count(*) FROM sqlite_master WHERE name = 'speed_tests'")
                .value_or(0) == 0) {
            return runs; // a history of an earlier version, read as it is
        }
        // Runs with a score of 0 are left out. Equal scores are ordered by the earlier start, then
        // by id, so the order stays fixed between reads.
        SqliteStatement select = db.prepare(
            "SELECT e.id, e.local_time, s.score, s.peak_speed, s.calls, s.right_calls FROM "
            "speed_tests s JOIN entries e ON e.id = s.entry_id WHERE s.score > 0 ORDER BY "
            "s.score DESC, "
            "e.started_at, e.id LIMIT :count");
        select.bind(":count", count);
        while (select.step()) {
            TopListRun run;
            run.entry = select.columnInt(0);
            run.localTime = select.columnText(1);
            // The columns fill SpeedTestScore in the same order speedTestEntry builds it: score,
            // peak speed, calls, right calls.
            run.score = {
                static_cast<int>(select.columnInt(2)), static_cast<int>(select.columnInt(3)),
                static_cast<int>(select.columnInt(4)), static_cast<int>(select.columnInt(5))};
            runs.push_back(run);
        }
        return runs;
    });
}

} // namespace dittaro
