// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/recognition.h"

#include "common/cp1252.h"
#include "drills/drill_sequence.h"
#include "engine/audio_output.h"
#include "engine/morse_code.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <utility>

namespace dittaro {
namespace {

// Integer division drops the remainder, so a sample's length in nanoseconds is rounded down and a
// converted sample offset comes out slightly short.
constexpr long long kNsPerSample = 1'000'000'000LL / kStreamRate;

// Two characters count as the same when plainCode gives the same value for both; the casts to
// unsigned char keep Windows-1252 bytes above 127 from reaching it as negative values.
bool sameCharacter(char a, char b) {
    return plainCode(static_cast<unsigned char>(a)) == plainCode(static_cast<unsigned char>(b));
}

// The vector is taken by value, so sorting leaves the caller's copy alone; it must not be empty,
// which the caller checks first. For an even count it is the mean of the two middle values,
// rounded half up: {100, 200, 301, 400} gives (200 + 301 + 1) / 2 = 250.
int median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2] + 1) / 2;
}

} // namespace

// Walks the set in its own order, so the stable sort below keeps that order for equal entries; a
// character never drawn in the session gets no entry.
std::vector<CharacterReaction> reactionsByCharacter(const std::vector<RecognitionAnswer>& answers,
                                                    const std::string& characters) {
    std::vector<CharacterReaction> result;
    for (const char c : characters) {
        CharacterReaction reaction;
        reaction.character = c;
        std::vector<int> times;
        for (const RecognitionAnswer& answer : answers) {
            if (answer.character != c) {
                continue;
            }
            ++reaction.answers;
            // An answer that never came is stored with right false, so it counts as an error here
            // and adds no time.
            if (!answer.right) {
                ++reaction.errors;
            } else if (answer.reactionMs) {
                times.push_back(*answer.reactionMs);
            }
        }
        if (reaction.answers == 0) {
            continue;
        }
        reaction.measured = static_cast<int>(times.size());
        if (!times.empty()) {
            reaction.medianMs = median(times);
        }
        result.push_back(reaction);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const CharacterReaction& a, const CharacterReaction& b) {
                         // Exactly one of the two has a median: the one without it sorts first.
                         if (a.medianMs.has_value() != b.medianMs.has_value()) {
                             return !a.medianMs.has_value();
                         }
                         if (!a.medianMs) {
                             // Neither has a median: the one with more errors sorts first.
                             // Otherwise the slower median goes first, so 450 ms sorts before 300
                             // ms.
                             return a.errors > b.errors;
                         }
                         return *a.medianMs > *b.medianMs;
                     });
    return result;
}

Recognition::Recognition(const RecognitionSettings& settings, std::string characters,
                         DrillSound& sound, TimerService& timers, Post post)
    : settings_(settings), draw_(std::move(characters)), sound_(sound), timers_(timers),
      post_(std::move(post)) {}

Recognition::~Recognition() {
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
}

// Raising the generation makes a step that a fired timer has already handed to post_ see a
// different generation and do nothing, which cancelling the timer alone cannot stop.
void Recognition::cancelTimers() {
    ++generation_;
    timers_.cancel(std::exchange(timer_, 0));
}

// Only one step is pending at a time; each call replaces the one before. timer_ is cleared before
// the step runs, because the step may schedule the next one.
void Recognition::schedule(int delayMs, void (Recognition::*step)()) {
    timers_.cancel(std::exchange(timer_, 0));
    const int current = ++generation_;
    timer_ = timers_.startOneShot(delayMs, [this, current, step] {
        post_([this, current, step] {
            if (current == generation_) {
                timer_ = 0;
                (this->*step)();
            }
        });
    });
}

// Clears the answers and the draw's weights. With an empty set the session stays Ready and no
// timer is set.
void Recognition::start() {
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
    answers_.clear();
    draw_.reset();
    current_ = ' ';
    currentIndex_ = -1;
    if (draw_.characters().empty()) {
        state_ = State::Ready;
        changed();
        return;
    }
    state_ = State::Waiting;
    schedule(kStartDelayMs, &Recognition::present);
    changed();
}

// The draw receives the set's size and the number of answers so far and returns an index into the
// set. If play fails and nothing is sounding, there will be no playbackEnded, so the answer window
// opens at once.
void Recognition::present() {
    const int count = static_cast<int>(draw_.characters().size());
    currentIndex_ = draw_.draw(count, static_cast<int>(answers_.size()));
    current_ = draw_.characters()[static_cast<std::size_t>(currentIndex_)];
    replayed_ = false;
    state_ = State::Playing;
    if (!sound_.play(drillSequence(std::string(1, current_), settings_.speed).samples) &&
        !sound_.playing()) {
        state_ = State::Answering;
        schedule(kNoAnswerMs, &Recognition::noAnswer);
    }
    changed();
}

// Acts only in Playing, so a report that arrives after the learner has already answered changes
// nothing. The window is at least kNoAnswerMs: with slowMs 2000 it is max(5000, 6000) = 6000 ms.
void Recognition::playbackEnded() {
    if (state_ == State::Playing) {
        state_ = State::Answering;
        schedule(std::max(kNoAnswerMs, 3 * settings_.slowMs), &Recognition::noAnswer);
        changed();
    }
}

// A key while the character is still sounding is accepted; it stops the sound.
void Recognition::keyPressed(char key, long long atNs) {
    if (state_ != State::Playing && state_ != State::Answering) {
        return;
    }
    RecognitionAnswer answer;
    answer.character = current_;
    answer.typed = key;
    answer.right = sameCharacter(key, current_);
    const long long heardStart = sound_.heardStartNs();
    // A heard start of 0 means the sound had not begun, and a replayed character is not timed; in
    // both cases reactionMs stays empty. lastToneEnd, a sample count, becomes nanoseconds after
    // the heard start.
    if (!replayed_ && heardStart != 0) {
        const long long end = heardStart + sound_.lastToneEnd() * kNsPerSample;
        // The division truncates: a key 250.7 ms after the end gives 250. A key before the end
        // gives a negative value, which is clamped to 0.
        const long long ms = (atNs - end) / 1'000'000;
        answer.reactionMs = static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
    }
    // An answer without a measured time is slow only when the character was replayed.
    answer.slow = replayed_ || (answer.reactionMs && *answer.reactionMs > settings_.slowMs);
    if (sound_.playing()) {
        sound_.stop();
    }
    // The character typed by mistake, lowercased and found in the set, is also weighted up, since
    // it was mistaken for the one played.
    if (!answer.right) {
        const auto typed = draw_.characters().find(
            static_cast<char>(lowerCp1252(static_cast<unsigned char>(key))));
        if (typed != std::string::npos) {
            draw_.raise(static_cast<int>(typed));
        }
    }
    answered(answer);
}

// Records a miss with typed '\0' and counts it as slow; it does nothing if the state has already
// left Answering.
void Recognition::noAnswer() {
    if (state_ != State::Answering) {
        return;
    }
    RecognitionAnswer answer;
    answer.character = current_;
    answer.slow = true;
    answered(answer);
}

// Only a right answer that was not slow lowers the character's weight; every other answer raises
// it. The session ends after settings_.characters answers; otherwise the next character comes
// after gapMs.
void Recognition::answered(RecognitionAnswer answer) {
    if (answer.right && !answer.slow) {
        draw_.lower(currentIndex_);
    } else {
        draw_.raise(currentIndex_);
    }
    answers_.push_back(answer);
    if (static_cast<int>(answers_.size()) >= settings_.characters) {
        finish();
        return;
    }
    state_ = State::Waiting;
    schedule(settings_.gapMs, &Recognition::present);
    changed();
}

// Allowed only in Answering, not while the character is sounding. Cancelling the timer and raising
// the generation stop the pending timeout; playbackEnded starts a new one.
bool Recognition::replay() {
    if (state_ != State::Answering) {
        return false;
    }
    replayed_ = true;
    timers_.cancel(std::exchange(timer_, 0));
    ++generation_;
    state_ = State::Playing;
    if (!sound_.play(drillSequence(std::string(1, current_), settings_.speed).samples) &&
        !sound_.playing()) {
        state_ = State::Answering;
    }
    changed();
    return true;
}

// Does nothing when not running, so onFinished runs at most once per session, after onChanged.
void Recognition::finish() {
    if (!running()) {
        return;
    }
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
    state_ = State::Finished;
    changed();
    if (onFinished) {
        onFinished();
    }
}

void Recognition::changed() {
    if (onChanged) {
        onChanged();
    }
}

std::optional<HistoryEntry> Recognition::entry(TimePoint started, TimePoint ended) const {
    if (answers_.empty()) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.type = PracticeType::Recognition;
    entry.started = started;
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
    // A negative duration (ended before started) is stored as 0, and one too long for an int is
    // stored as INT_MAX.
    entry.durationMs = static_cast<int>(std::clamp<long long>(duration, 0, INT_MAX));
    entry.characterSpeed = entry.effectiveSpeed = settings_.speed;
    entry.ratio = 3.0;
    CharacterTally tally;
    int errors = 0;
    for (const RecognitionAnswer& answer : answers_) {
        tally.sent(answer.character);
        if (!answer.right) {
            ++errors;
            tally.missed(answer.character);
            // A missed answer has typed '\0' and is recorded as a confusion with kNoCharacter; a
            // typed character is lowercased first.
            tally.confused(answer.character, answer.typed == '\0'
                                                 ? kNoCharacter
                                                 : static_cast<char>(lowerCp1252(
                                                       static_cast<unsigned char>(answer.typed))));
        }
    }
    entry.characters = static_cast<int>(answers_.size());
    entry.errors = errors;
    entry.characterCounts = tally.counts();
    entry.confusions = tally.confusions();
    // Only characters with a median enter reactionTimes, and these are then sorted by their byte
    // as unsigned, so Windows-1252 characters above 127 come after ASCII.
    for (const CharacterReaction& reaction : reactionsByCharacter(answers_, characters())) {
        if (reaction.medianMs) {
            entry.reactionTimes.push_back(
                {reaction.character, reaction.measured, *reaction.medianMs});
        }
    }
    std::sort(entry.reactionTimes.begin(), entry.reactionTimes.end(),
              [](const ReactionTime& a, const ReactionTime& b) {
                  return static_cast<unsigned char>(a.character) <
                         static_cast<unsigned char>(b.character);
              });
    return entry;
}

} // namespace dittaro
