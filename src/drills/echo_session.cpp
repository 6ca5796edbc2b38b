// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/echo_session.h"

#include "drills/drill_sequence.h"
#include "progress/keying_entry.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace dittaro {
namespace {

// Longer than any gap the fist is measured on: the answers stay apart.
constexpr const char* kRest = "-60000";

// Rounds to the nearest ms, with halves going up for non-negative times: 1'499'999 ns gives 1 and
// 1'500'000 gives 2.
long long toMs(long long ns) {
    return (ns + 500'000) / 1'000'000;
}

// The key-downs and the pauses between them, from the first key-down to the last key-up.
std::string keyedTokens(const std::vector<KeyChange>& key) {
    std::string text;
    // Text length right after the latest key-up, so a trailing pause or a key-down never released
    // is cut off.
    std::size_t complete = 0; // up to the last key-up
    bool down = false;
    long long since = 0;
    for (const KeyChange& change : key) {
        // A change to the state the key already has is skipped. So is a key-up before any
        // key-down, since down starts false.
        if (change.down == down) {
            continue;
        }
        // Each length is the difference of rounded times, at least 1 ms. The first key-down writes
        // nothing, as no pause is timed before it. Example: down at 0, up at 60.4 ms, down at
        // 120.6 ms and up at 300 ms give "+60-61+179".
        const long long ms = std::max(toMs(change.atNs) - toMs(since), 1LL);
        if (!change.down) {
            text += "+" + std::to_string(ms);
            complete = text.size();
        } else if (!text.empty()) {
            text += "-" + std::to_string(ms);
        }
        down = change.down;
        since = change.atNs;
    }
    return text.substr(0, complete);
}

// From the first key-down to the last key-up, in ms; 0 without both.
long long keyedMs(const std::vector<KeyChange>& key) {
    const auto first =
        std::find_if(key.begin(), key.end(), [](const KeyChange& c) { return c.down; });
    const auto last =
        std::find_if(key.rbegin(), key.rend(), [](const KeyChange& c) { return !c.down; });
    // Zero also when the last key-up does not come after the first key-down.
    if (first == key.end() || last == key.rend() || last->atNs <= first->atNs) {
        return 0;
    }
    return toMs(last->atNs) - toMs(first->atNs);
}

} // namespace

void EchoSession::answered(EchoAnswer answer) {
    answers_.push_back(std::move(answer));
}

void EchoSession::wordDone(bool rightFirstTime) {
    ++words_;
    if (rightFirstTime) {
        ++wordsRight_;
    }
}

// Answers without one full key-down and key-up add nothing. Two answers "+60" and "+180" give
// "-60000+60-60000+180-60000", and a session with no keying gives an empty text.
std::string EchoSession::timingText() const {
    std::string text;
    for (const EchoAnswer& answer : answers_) {
        const std::string tokens = keyedTokens(answer.key);
        if (!tokens.empty()) {
            text += kRest + tokens;
        }
    }
    return text.empty() ? text : text + kRest;
}

// Accuracy counts every attempt, not every word. Sent speed uses only right answers with a
// measured keying time: "AB" is 17 units, so 17 units over 1020 ms give 17 × 6000 / 1020 = 100
// BpM. The fist is measured over all answers, right or not.
EchoSummary EchoSession::summary(int decoderBpm) const {
    EchoSummary s;
    s.words = words_;
    s.wordsRight = wordsRight_;
    long long units = 0;
    long long ms = 0;
    for (const EchoAnswer& answer : answers_) {
        ++s.answers;
        if (!answer.comparison.right) {
            continue;
        }
        ++s.rightAnswers;
        if (const long long keyed = keyedMs(answer.key); keyed > 0) {
            units += textUnits(answer.word);
            ms += keyed;
        }
    }
    if (s.answers > 0) {
        s.accuracyPercent = 100.0 * s.rightAnswers / s.answers;
    }
    if (ms > 0) {
        s.sentSpeed = units * 6000.0 / static_cast<double>(ms);
    }
    s.fist = measureFist(timingText(), decoderBpm);
    return s;
}

std::optional<HistoryEntry> EchoSession::entry(TimePoint started, TimePoint ended, int playedSpeed,
                                               int decoderBpm, bool straightKey) const {
    if (answers_.empty()) {
        return std::nullopt;
    }
    const EchoSummary s = summary(decoderBpm);
    HistoryEntry entry;
    entry.type = PracticeType::EchoTrainer;
    entry.started = started;
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
    // Clamped so that an end before the start records 0 and a very long session cannot overflow
    // the int.
    entry.durationMs = static_cast<int>(std::clamp<long long>(duration, 0, INT_MAX));
    entry.characterSpeed = playedSpeed;
    if (s.sentSpeed) {
        // Rounded half up, so 99.5 BpM is stored as 100.
        entry.effectiveSpeed = static_cast<int>(*s.sentSpeed + 0.5);
    }
    CharacterTally tally;
    int characters = 0;
    int errors = 0;
    int elements = 0;
    for (const EchoAnswer& answer : answers_) {
        // Counted per answer, so a word answered three times counts its characters three times;
        // errors likewise add up over attempts.
        characters += static_cast<int>(answer.word.size());
        errors += answer.comparison.errors;
        for (const KeyChange& change : answer.key) {
            // Each key-down entry counts as one keyed element.
            elements += change.down ? 1 : 0;
        }
        for (const EchoColumn& column : answer.comparison.columns) {
            if (column.step != CopyStep::Extra) {
                tally.sent(column.asked);
            }
            // A bracketed sign, or the empty keyed text of a Missing column, is recorded as
            // kNoCharacter rather than as one of its characters.
            const char keyed = column.keyed.size() == 1 ? column.keyed[0] : kNoCharacter;
            switch (column.step) {
            case CopyStep::Match:
                break;
            case CopyStep::Substitution:
                tally.missed(column.asked);
                tally.confused(column.asked, keyed);
                break;
            case CopyStep::Missing:
                tally.missed(column.asked);
                tally.confused(column.asked, kNoCharacter);
                break;
            case CopyStep::Extra:
                tally.confused(kNoCharacter, keyed);
                break;
            }
        }
    }
    entry.characters = characters;
    entry.errors = errors;
    entry.characterCounts = tally.counts();
    entry.confusions = tally.confusions();
    // The fist is kept only for a straight key; the element count is always kept.
    entry.keying = KeyingDetails{elements, straightKey ? s.fist : std::nullopt};
    return entry;
}

} // namespace dittaro
