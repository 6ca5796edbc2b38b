// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_stations.h"

#include "engine/interference_texts.h"
#include "engine/morse_code.h"
#include "engine/tone_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

// "{c}" the station's own call, "{o}" another call, "{p}" a phrase, "{n}" a serial number.
constexpr std::array kCalling = {
    std::string_view("cq cq cq de {c} {c} {c} k"),
    std::string_view("cq cq de {c} {c} pse k"),
    std::string_view("cq dx cq dx de {c} {c} k"),
};
// Patterns of working stations; the first station uses them about one time in four.
constexpr std::array kWorking = {
    std::string_view("{o} de {c} {p} {p} k"),
    std::string_view("{o} de {c} r r {p} {p} {p} bk"),
    std::string_view("{o} de {c} {p} {p} {p} sk"),
    std::string_view("cq test {c} {c}"),
    std::string_view("{o} 5nn {n}"),
    std::string_view("tu {c} test"),
    std::string_view("qrz? de {c} k"),
};

// Each entry is equally likely, because below(N) maps a uniform draw to 0 .. N-1.
template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& choices, BandRandom& random) {
    return choices[static_cast<std::size_t>(random.below(static_cast<int>(N)))];
}

std::string_view pick(const std::vector<std::string_view>& choices, BandRandom& random) {
    return choices[static_cast<std::size_t>(random.below(static_cast<int>(choices.size())))];
}

// Pauses in seconds: a station's first silence is drawn from 0.1 up to its maximum, and the
// calling station's maximum is lower so it is heard early; later pauses lie between kPauseMinS and
// kPauseMaxS.
constexpr double kFirstPauseMaxS = 3;
constexpr double kCallerFirstPauseMaxS = 1.5;
constexpr double kPauseMinS = 1.5;
constexpr double kPauseMaxS = 5;

} // namespace

std::string stationCall(BandRandom& random) {
    return std::string(pick(shippedCallSigns(), random));
}

std::string stationTransmission(int index, const std::string& call, BandRandom& random) {
    // Only index 0 may call, with chance 0.75. The uniform draw happens before any pick, so for a
    // given seed the draws always come in the same order.
    const bool calling = index == 0 && random.uniform() < 0.75;
    const std::string_view pattern = calling ? pick(kCalling, random) : pick(kWorking, random);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A brace with fewer than two bytes after it is copied as text; otherwise the brace and
        // the next two bytes are replaced, and an unknown letter is replaced by nothing.
        if (pattern[i] != '{' || i + 2 >= pattern.size()) {
            text += pattern[i];
            continue;
        }
        switch (pattern[i + 1]) {
        case 'c':
            text += call;
            break;
        case 'o':
            // Each {o} draws a fresh call, while {c} repeats the station's own call.
            text += stationCall(random);
            break;
        case 'p':
            text += pick(shippedQsoPhrases(), random);
            break;
        case 'n':
            text += std::to_string(1 + random.below(999));
            break;
        }
        // Together with the loop's own step, this moves past the three bytes of the placeholder.
        i += 2;
    }
    return text;
}

std::vector<int> stationElements(const std::string& text, int unitSamples) {
    const int u = std::max(1, unitSamples);
    std::vector<int> counts;
    // Adjacent silences merge into the longest one: a character gap of -3u followed by a blank's
    // -7u becomes a single -7u.
    auto gap = [&counts](int length) {
        if (!counts.empty() && counts.back() < 0) {
            counts.back() = std::min(counts.back(), -length);
        } else {
            counts.push_back(-length);
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ') {
            gap(7 * u);
            continue;
        }
        const MorseElements& elements = plainElements(byte);
        // Dots and dashes are separated by element gaps of one unit.
        for (int e = 0; e < elements.count; ++e) {
            if (e > 0) {
                counts.push_back(-u);
            }
            counts.push_back(elements.isDash[e] ? 3 * u : u);
        }
        // A character gap is added only between two characters; before a blank the word gap takes
        // its place. With u = 100, "ab" gives 100, -100, 300, -300, then 300 and three dots, each
        // element separated by -100.
        if (elements.count > 0 && i + 1 < text.size() && text[i + 1] != ' ') {
            gap(3 * u);
        }
    }
    return counts;
}

std::vector<int> stationTraffic(int index, int unitSamples, long long lengthSamples, int sampleRate,
                                BandRandom& random) {
    // One call is used for all transmissions of this station.
    const std::string call = stationCall(random);
    const double firstPause =
        random.uniform(0.1, index == 0 ? kCallerFirstPauseMaxS : kFirstPauseMaxS);
    std::vector<int> counts{-static_cast<int>(firstPause * sampleRate)};
    long long total = -counts.front();
    // Adds transmissions until the counts pass lengthSamples by one second. Each transmission is
    // followed by a pause of 1.5 to 5 s, so the counts always end in silence.
    while (total < lengthSamples + sampleRate) {
        for (int count : stationElements(stationTransmission(index, call, random), unitSamples)) {
            counts.push_back(count);
            total += std::abs(count);
        }
        const int pause = static_cast<int>(random.uniform(kPauseMinS, kPauseMaxS) * sampleRate);
        counts.push_back(-pause);
        total += pause;
    }
    return counts;
}

int stationPitch(const Passband& passband, int wantedPitchHz, const std::vector<int>& taken,
                 BandRandom& random) {
    const double width = passband.width();
    // The range keeps 15% of the width from each passband edge and stays within 600 Hz of the
    // wanted pitch. With a 300 to 900 Hz passband and 600 Hz wanted, the range is 390 to 810 Hz
    // and clear is 72 Hz, so a pitch must avoid 528 to 672 Hz and keep 36 Hz from each taken
    // pitch.
    const double low = std::max(passband.low + 0.15 * width, wantedPitchHz - 600.0);
    const double high = std::min(passband.high - 0.15 * width, wantedPitchHz + 600.0);
    const double clear = std::clamp(0.12 * width, 30.0, 150.0);
    int pitch = static_cast<int>(std::lround(high));
    // At most 64 tries; when no draw is clear, the last one is kept, so even a crowded passband
    // gets a pitch.
    for (int attempt = 0; attempt < 64; ++attempt) {
        pitch = static_cast<int>(std::lround(random.uniform(low, high)));
        bool free = std::abs(pitch - wantedPitchHz) >= clear;
        for (int other : taken) {
            free = free && std::abs(pitch - other) >= clear / 2;
        }
        if (free) {
            break;
        }
    }
    return pitch;
}

StationTables buildStationTables(int sampleRate, int rampMs) {
    StationTables tables;
    // Entry i holds the sine at i/sampleRate of a period, so a phase advanced by pitchHz entries
    // per sample sounds at pitchHz Hz.
    tables.tone.resize(static_cast<std::size_t>(sampleRate) + 1);
    for (int i = 0; i <= sampleRate; ++i) {
        tables.tone[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(i * 2 * std::numbers::pi / sampleRate));
    }
    tables.rampLength = rampLength(rampMs, sampleRate);
    tables.ramp = buildRampTable<float>(tables.rampLength);
    return tables;
}

// The pitch is clamped below the period, so a single subtraction is enough to wrap the phase in
// toneSample and add.
Station::Station(std::vector<int> counts, int pitchHz, float amplitude, Fading fading,
                 const StationTables& tables, int sampleRate)
    : counts_(std::move(counts)), pitch_(std::clamp(pitchHz, 0, sampleRate - 1)),
      amplitude_(amplitude), fading_(fading), tone_(tables.tone.data()), ramp_(tables.ramp.data()),
      rampLength_(tables.rampLength), period_(sampleRate) {
    // Empty traffic becomes one second of silence, so add always has an element to step to.
    if (counts_.empty()) {
        counts_.push_back(-sampleRate);
    }
    remaining_ = counts_.front();
}

float Station::toneSample(float level) {
    const float value = tone_[phase_] * level;
    phase_ += pitch_;
    if (phase_ >= period_) {
        phase_ -= period_;
    }
    return value;
}

// Each pass handles one of three cases: the fully open tone, the closed silence, or one sample of
// the ramp. counts_ is read in a cycle.
void Station::add(float* out, std::size_t count, const GainRamp& gain, int place) {
    const float amplitude = amplitude_;
    std::size_t i = 0;
    while (i < count) {
        if (remaining_ == 0) {
            // At the end of the counts the position wraps to 0, so the traffic repeats.
            position_ = position_ + 1 < counts_.size() ? position_ + 1 : 0;
            remaining_ = counts_[position_];
            continue;
        }
        if (remaining_ > 0 && envelope_ == rampLength_) {
            // Fully open: the tone alone, with the state held in locals for the loop.
            const auto run = std::min<std::size_t>(static_cast<std::size_t>(remaining_), count - i);
            const float* tone = tone_;
            int phase = phase_;
            // The gain is computed inline as start plus step times the sample's distance from
            // gain.base, and place + i counts that distance for sample i.
            const int first = place - gain.base;
            for (std::size_t k = 0; k < run; ++k, ++i) {
                const float level =
                    amplitude *
                    (gain.start + gain.step * static_cast<float>(first + static_cast<int>(i)));
                out[i] += tone[phase] * level;
                phase += pitch_;
                if (phase >= period_) {
                    phase -= period_;
                }
            }
            phase_ = phase;
            remaining_ -= static_cast<int>(run);
        } else if (remaining_ < 0 && envelope_ == 0) {
            // Closed: nothing to add; the phase waits.
            const auto run =
                std::min<std::size_t>(static_cast<std::size_t>(-remaining_), count - i);
            i += run;
            remaining_ += static_cast<int>(run);
        } else {
            // Each tone sample opens the envelope by one step and each silence sample closes it by
            // one. A tone shorter than rampLength_ never opens fully, and its silence closes from
            // wherever the ramp stopped.
            if (remaining_ > 0) {
                --remaining_;
                ++envelope_;
            } else {
                ++remaining_;
                --envelope_;
            }
            // The phase advances only while the envelope is open, so it waits across closed
            // samples just as in the closed branch.
            if (envelope_ > 0) {
                out[i] +=
                    toneSample(amplitude * ramp_[envelope_] * gain.at(place + static_cast<int>(i)));
            }
            ++i;
        }
    }
}

} // namespace dittaro
