// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/playback_sequence.h"

#include "common/numeric.h"
#include "engine/element_sequence.h"
#include "engine/tmorse2.h"

#include <algorithm>
#include <cstdlib>

namespace dittaro {
namespace {

// A silence of 6000 ms or more never counts as a word gap, and -6000 also marks that no gap was
// found, which the stretch below tests as gap >= -5999.
constexpr int kLongestGapMs = 6000;
// Caps the shortest tone: when no inner tone is shorter, hold becomes 600.
constexpr int kLongestShortToneMs = 300;

// Converts milliseconds to samples at 8000 per second, keeping the sign: -125 ms gives -1000
// samples and 60 ms gives 480.
int samplesOf(int ms) {
    return static_cast<int>(nearest(ms / 1000.0 * 8000));
}

// Clamps in long long before narrowing to int, so that any token plays for at most one minute
// either way.
int limited(long long ms) {
    return static_cast<int>(std::clamp<long long>(ms, -kLongestElementMs, kLongestElementMs));
}

// Out-of-range factors are clamped, not rejected: 20 plays as 15 and 0 as 5.
int validFactor(int factor) {
    return std::clamp(factor, 5, 15);
}

} // namespace

// Only the first count entries of both lists are used, and of each timing entry only its first
// token, or 0 when it has none.
std::optional<PlaybackSequence> sequenceFromLists(const std::vector<std::string>& timingList,
                                                  const std::vector<int>& sampleList,
                                                  int speedBpm) {
    const std::size_t count = std::min(timingList.size(), sampleList.size());
    // The speed check also keeps the divisions below from dividing by zero.
    if (count <= 2 || speedBpm <= 0) {
        return std::nullopt;
    }
    PlaybackSequence sequence;
    sequence.samples.assign(sampleList.begin(), sampleList.begin() + count);
    sequence.ms.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<int> token = parseTimingText(timingList[i]);
        sequence.ms.push_back(token.empty() ? 0 : limited(token.front()));
    }
    sequence.progressMaximum = static_cast<int>(count);
    // At 60 characters per minute, hold is 200 and word is -41000 / 60 = -683, truncated toward
    // zero.
    sequence.hold = 12000 / speedBpm;
    sequence.word = -41000 / speedBpm;
    return sequence;
}

std::optional<PlaybackSequence> sequenceFromLists(const TMorse2& generator) {
    std::optional<PlaybackSequence> sequence =
        sequenceFromLists(generator.timingList(), generator.sampleList(), generator.speed());
    if (sequence) {
        sequence->exam = generator.holdsExamText();
    }
    return sequence;
}

PlaybackSequence sequenceFromTimingText(std::string_view timingText) {
    PlaybackSequence sequence;
    sequence.ms = parseTimingText(timingText);
    sequence.samples.reserve(sequence.ms.size());
    for (int& ms : sequence.ms) {
        ms = limited(ms);
        sequence.samples.push_back(samplesOf(ms));
    }
    const int last = sequence.last();
    // Both searches leave out the first and the last token, so leading and closing silences do not
    // set the thresholds.
    int shortestTone = kLongestShortToneMs;
    for (int i = 1; i < last; ++i) {
        if (sequence.ms[i] > 0) {
            shortestTone = std::min(shortestTone, sequence.ms[i]);
        }
    }
    // Example: with shortest tone 60 and inner silences -60, -180 and -420, -60 is not below -120,
    // and the largest qualifying value, -180, becomes gap.
    int gap = -kLongestGapMs;
    for (int i = 1; i < last; ++i) {
        const int v = sequence.ms[i];
        if (v > -kLongestGapMs && v < -2 * shortestTone) {
            gap = std::max(gap, v);
        }
    }
    // When no gap qualified, gap stays -6000 and the closing silence is left alone; otherwise a
    // gap of -180 turns it into -360.
    if (gap >= -(kLongestGapMs - 1) && last >= 0 && sequence.ms[last] < 0) {
        sequence.ms[last] = 2 * gap;
        sequence.samples[last] = samplesOf(2 * gap);
    }
    // A gap of -180 gives word -216 and hold 120; with no gap found, word is -7200.
    sequence.word = gap * 12 / 10;
    sequence.hold = 2 * shortestTone;
    // Unlike the list builders, progressMaximum here is the last index, not the count.
    sequence.progressMaximum = last;
    return sequence;
}

long long playedTotalMs(std::string_view timingText) {
    long long total = 0;
    for (const int ms : parseTimingText(timingText)) {
        total += std::abs(limited(ms));
    }
    return total;
}

std::optional<PlaybackSequence> replayFromTimingText(std::string_view timingText, int factor) {
    const int p = validFactor(factor);
    PlaybackSequence sequence;
    sequence.ms = parseTimingText(timingText);
    if (sequence.ms.empty()) {
        return std::nullopt;
    }
    sequence.samples.reserve(sequence.ms.size());
    for (int& ms : sequence.ms) {
        // Integer division truncates: 60 ms gives 40 at factor 15 and 75 at factor 8, and the
        // samples follow from the scaled value.
        ms = limited(ms) * 10 / p;
        sequence.samples.push_back(samplesOf(ms));
    }
    sequence.hold = 1;
    sequence.progressMaximum = sequence.last();
    return sequence;
}

// Unlike replayFromTimingText, the samples are scaled from the given list, clamped to one minute
// at 8000 per second, and both values are rounded with nearest: 480 samples at factor 12 give 400.
std::optional<PlaybackSequence> replayFromLists(const std::vector<std::string>& timingList,
                                                const std::vector<int>& sampleList, int factor) {
    const int p = validFactor(factor);
    const std::size_t count = std::min(timingList.size(), sampleList.size());
    if (count < 3) {
        return std::nullopt;
    }
    PlaybackSequence sequence;
    sequence.ms.reserve(count);
    sequence.samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<int> token = parseTimingText(timingList[i]);
        const int ms = token.empty() ? 0 : limited(token.front());
        sequence.ms.push_back(static_cast<int>(nearest(ms * 10.0 / p)));
        const long long samples =
            std::clamp<long long>(sampleList[i], -kLongestElementMs * 8LL, kLongestElementMs * 8LL);
        sequence.samples.push_back(static_cast<int>(nearest(samples * 10.0 / p)));
    }
    sequence.hold = 1;
    sequence.progressMaximum = static_cast<int>(count);
    return sequence;
}

} // namespace dittaro
