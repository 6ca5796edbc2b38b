// SPDX-License-Identifier: GPL-3.0-or-later
// The token reader of timing texts against the pattern it stands for, and everything that
// reads tokens: the decoder, the playback and replay arrays, the totals and the graph. The
// first byte picks the decoder speed and the replay factor.

#include "common/regex.h"
#include "engine/element_sequence.h"
#include "engine/playback_sequence.h"
#include "fuzz/fuzz_input.h"
#include "keying/timing_decoder.h"
#include "keying/timing_graph.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t settings = input.byte();
    const std::string_view text = input.remaining();

    static const dittaro::Regex token(R"([\+\-](\d+))");
    const std::vector<dittaro::RegexMatch> matches = token.findAll(text);
    std::size_t index = 0;
    dittaro::forEachTimingToken(text, [&](char sign, std::string_view digits) {
        if (index >= matches.size() || text[matches[index].offset] != sign ||
            matches[index].groups[1] != digits) {
            std::abort();
        }
        ++index;
    });
    if (index != matches.size()) {
        std::abort();
    }

    const std::vector<int> values = dittaro::parseTimingText(text);
    const int bpm = 40 + settings % 53 * 5;
    const int factor = 5 + settings % 11;
    dittaro::lowerCaseLetters(dittaro::decodeTimingText(text, bpm));
    if (dittaro::timingTextTotalMs(text) < 0) {
        std::abort();
    }
    const dittaro::PlaybackSequence played = dittaro::sequenceFromTimingText(text);
    const auto replayed = dittaro::replayFromTimingText(text, factor);
    if (played.ms.size() != values.size() || played.samples.size() != values.size() ||
        replayed.has_value() != !values.empty()) {
        std::abort();
    }
    for (const int ms : played.ms) {
        if (ms < -dittaro::kLongestElementMs || ms > dittaro::kLongestElementMs) {
            std::abort();
        }
    }
    dittaro::TimingGraph graph;
    for (const int ms : values) {
        // The sampler measures at most 3000 ms; the reader never yields INT_MIN.
        const int measured = std::min(std::abs(ms), 3000);
        if (ms < 0) {
            graph.pauseEnded(measured, bpm);
        } else {
            graph.markEnded(measured, bpm);
        }
    }
    if (graph.length() < 1 || graph.length() > 999) {
        std::abort();
    }
    dittaro::graphBars(graph.shown(graph.length()), 200 + settings, 100 + settings);
    return 0;
}
