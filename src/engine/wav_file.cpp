// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wav_file.h"

#include "common/safe_file_writer.h"
#include "engine/wav_header.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dittaro {

RenderOutcome renderWavFile(const std::filesystem::path& target, std::string_view timingText,
                            const RenderSettings& settings, const RenderProgress& progress) {
    RenderOutcome outcome;
    const std::vector<long long> plain = renderSampleCounts(timingText);
    const std::vector<long long> counts = keyedForBand(settings, plain);
    if (counts.empty()) {
        return outcome;
    }
    long long total = 0;
    for (long long count : counts) {
        total += std::llabs(count);
        if (total > (static_cast<long long>(UINT32_MAX) - 36) / 2) {
            outcome.status = RenderStatus::TooLong;
            return outcome;
        }
    }
    try {
        // The sizes are known before the samples, so the file is written front to back and
        // a pipe can take it as well.
        SafeFileWriter file(target);
        const RenderTables tables = buildRenderTables(settings.amplitude, settings.rampMs);
        const int maximum = static_cast<int>(std::min<std::size_t>(counts.size() - 1, INT_MAX));
        if (progress) {
            progress(0, maximum);
        }
        const auto header = wavHeader(kRenderRate, static_cast<std::uint32_t>(total * 2));
        file.write({reinterpret_cast<const char*>(header.data()), header.size()});
        std::vector<std::uint8_t> bytes;
        SampleRenderer::Sink write = [&](std::span<const std::int16_t> block) {
            bytes.resize(block.size_bytes());
            for (std::size_t i = 0; i < block.size(); ++i) {
                putLittleEndian(&bytes[2 * i], static_cast<std::uint16_t>(block[i]), 2);
            }
            file.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        };
        SampleRenderer renderer(tables, settings.pitch,
                                onTheBand(settings, shortestTone(plain), counts, std::move(write)));
        const std::size_t step = std::max<std::size_t>(1, counts.size() / 5);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            renderer.element(counts[i]);
            if (progress && (i + 1) % step == 0) {
                progress(static_cast<int>(std::min<std::size_t>(i, INT_MAX)), maximum);
            }
        }
        renderer.flush();
        file.commit();
    } catch (const FileError& error) {
        outcome.status = RenderStatus::WriteFailed;
        outcome.reason = error.reason();
        outcome.error = error;
        return outcome;
    }
    outcome.status = RenderStatus::Written;
    outcome.samples = total;
    return outcome;
}

} // namespace dittaro
