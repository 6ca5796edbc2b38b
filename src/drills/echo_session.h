// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an echo session gathers answer by answer: the words asked and what was keyed, with the
// key's times, for its figures at the end: the speed the learner sent at, the accuracy, and
// the fist (dot length, dash-to-dot ratio, gaps) over all answers.

#include "drills/echo_comparison.h"
#include "progress/history_entry.h"

#include <optional>
#include <string>
#include <vector>

namespace dittaro {

// The key's changes during one answer, in ns of the keying's clock.
struct KeyChange {
    bool down = false;
    long long atNs = 0;
};

struct EchoAnswer {
    std::string word;
    EchoComparison comparison;
    std::vector<KeyChange> key;
};

struct EchoSummary {
    int words = 0;      // words finished (right, or given up after the last attempt)
    int wordsRight = 0; // right at the first attempt
    int answers = 0;
    int rightAnswers = 0;
    std::optional<double> accuracyPercent;
    // The speed of the right answers: their length in dot units over the time from the first
    // key-down to the last key-up, in BpM (WpM = BpM / 5).
    std::optional<double> sentSpeed;
    std::optional<FistMeasures> fist;
};

class EchoSession {
public:
    void answered(EchoAnswer answer);
    void wordDone(bool rightFirstTime);

    // `decoderBpm`: the speed the decoder read at, which tells dots from dashes.
    EchoSummary summary(int decoderBpm) const;
    // The key of every answer as one timing text, the answers apart by a rest.
    std::string timingText() const;

    // The session's history entry; nothing when no answer was given.
    std::optional<HistoryEntry> entry(TimePoint started, TimePoint ended, int playedSpeed,
                                      int decoderBpm, bool straightKey) const;

    const std::vector<EchoAnswer>& answers() const { return answers_; }

private:
    std::vector<EchoAnswer> answers_;
    int words_ = 0;
    int wordsRight_ = 0;
};

} // namespace dittaro
