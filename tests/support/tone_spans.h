// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a keyed tone sounds in 8000 Hz samples: the spans between the half-amplitude points
// of its envelope, in samples. The envelope is the largest magnitude within one period of
// the tone around each sample; that widens a span by up to half a period at each end, which
// is taken off again, so a span is true to about a quarter of a period per end.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace dittaro::test {

// The samples of a capture file: 16-bit mono after the 44-byte WAV header.
inline std::vector<std::int16_t> captureSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    }
    return samples;
}

inline std::vector<std::pair<long, long>> toneSpans(const std::vector<std::int16_t>& samples,
                                                    int fullAmplitude, int period = 10) {
    const long n = static_cast<long>(samples.size());
    const long half = period / 2;
    std::vector<std::pair<long, long>> spans;
    bool in = false;
    long start = 0;
    for (long i = 0; i < n; ++i) {
        int envelope = 0;
        for (long j = std::max(0L, i - half); j < std::min(n, i + half); ++j) {
            envelope = std::max(envelope, std::abs(static_cast<int>(samples[j])));
        }
        const bool loud = envelope * 2 > fullAmplitude;
        if (loud && !in) {
            start = i + half / 2;
        } else if (!loud && in) {
            spans.emplace_back(start, i - half / 2);
        }
        in = loud;
    }
    return spans;
}

} // namespace dittaro::test
