// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_preview.h"

#include "engine/band_fist.h"
#include "engine/band_mixer.h"
#include "engine/element_sequence.h"
#include "engine/tmorse.h"

#include <cstdlib>

namespace dittaro {

std::vector<int> bandPreviewSamples(int speedBpm) {
    TMorse morse;
    morse.setSpeedFromBpm(speedBpm);
    morse.setFarnsworth(false);
    morse.setText("cq de dittaro");
    morse.convert();
    // The timing text comes back as signed durations in milliseconds, tone positive and silence
    // negative; the loop turns each into samples, so at 8000 per second a 60 ms dot becomes 480
    // samples.
    std::vector<int> text = parseTimingText(morse.timingText());
    for (int& count : text) {
        count *= kStreamRate / 1000; // from milliseconds
    }
    // With no tone in the text the dot is 0, the loop below never runs, and the preview is ten
    // seconds of silence.
    const long long dot = shortestTone(text);

    constexpr long long kTotal = kBandPreviewSeconds * 8000LL;
    std::vector<int> samples;
    long long length = 0;
    // Where the last whole character ended: a silence longer than two dots lies behind it.
    std::size_t wholeCharacters = 0;
    long long wholeLength = 0;
    // Repeats the text until the next element would pass kTotal, so no element is ever cut short.
    while (dot > 0) {
        bool full = false;
        for (int count : text) {
            if (length + std::abs(count) > kTotal) {
                full = true;
                break;
            }
            samples.push_back(count);
            length += std::abs(count);
            // Element gaps are one dot long and character and word gaps three and seven, so only a
            // gap after a complete character passes this test.
            if (count < -2 * dot) {
                wholeCharacters = samples.size();
                wholeLength = length;
            }
        }
        if (full) {
            break;
        }
    }
    // Drops any partial character after the last such gap, then pads with silence to exactly
    // kTotal: with kTotal 80000 and wholeLength 77600 it appends -2400.
    samples.resize(wholeCharacters);
    if (wholeLength < kTotal) {
        samples.push_back(static_cast<int>(wholeLength - kTotal));
    }
    return samples;
}

bool BandPreview::play(const BandConditions& conditions, std::uint64_t seed,
                       const PreviewSound& sound) {
    // Ends a running preview first, so tone_ can be handed new samples.
    stop();
    std::vector<int> samples = bandPreviewSamples(sound.speedBpm);
    // The dot length is taken from the even keying, before the fist reshapes the elements.
    const long long dot = shortestTone(samples);
    const BandConditions band = withinBandLimits(conditions);
    const Fist fist{band.jitter, band.dashWeight};
    // The same seed gives the same fist keying on each play.
    if (fist.active()) {
        samples = keyedByFist(samples, fist, seed);
    }
    // tone_ reads its pitch from pitch_, so the pitch is stored before the tone is prepared.
    pitch_.store(sound.pitchHz, std::memory_order_relaxed);
    tone_.prepare(sound.hardnessMs, sound.overtones, sound.volume);
    const BandSetup setup{kStreamRate,     sound.pitchHz, sound.hardnessMs,
                          sound.overtones, dot,           kBandPreviewSeconds * 8000LL};
    return tone_.play(audio_, std::move(samples), bandMixerFor(band, seed, setup));
}

} // namespace dittaro
