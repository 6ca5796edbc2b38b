// SPDX-License-Identifier: GPL-3.0-or-later
// Band conditions measured on the rendered audio, as a listener's analyser would see them.

#include "band_measure.h"
#include "engine/band_conditions.h"
#include "engine/band_fist.h"
#include "engine/band_mixer.h"
#include "engine/band_stations.h"
#include "engine/playback_tone.h"
#include "engine/tone_tables.h"
#include "engine/wav_file.h"
#include "engine/wav_render.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <unistd.h>

namespace dittaro {
namespace {

using testing::densityAt;
using testing::keyedStretches;
using testing::Stretch;

// Renders practice through the band simulation and measures the samples as a spectrum analyser
// would: noise level and passband, fading depth, other stations' pitches, peak levels and the
// fist's timing. render() follows the export's path: the timing text becomes sample counts, the
// counts pass through keyedForBand, and a SampleRenderer writes through onTheBand into a vector.
// Seeds decide every random part, so the same settings and seed give identical samples. The last
// tests check presets, limits, history text and whole WAV files. Analyser segments are kSegment
// samples long.
constexpr std::size_t kSegment = 4096; // 93 ms at 44100: 10.8 Hz resolution

// The export's samples, without the file.
std::vector<std::int16_t> render(std::string_view timing, const RenderSettings& settings) {
    // The plain counts feed shortestTone(), while the tones rendered are the counts after
    // keyedForBand.
    const std::vector<long long> plain = renderSampleCounts(timing);
    const std::vector<long long> counts = keyedForBand(settings, plain);
    const RenderTables tables = buildRenderTables(settings.amplitude, settings.rampMs);
    std::vector<std::int16_t> out;
    SampleRenderer renderer(tables, settings.pitch,
                            onTheBand(settings, shortestTone(plain), counts,
                                      [&out](std::span<const std::int16_t> block) {
                                          out.insert(out.end(), block.begin(), block.end());
                                      }));
    for (long long count : counts) {
        renderer.element(count);
    }
    renderer.flush();
    return out;
}

// Default seed 1 and pitch 800 Hz; each test passes its own seed for repeatable sound.
RenderSettings onBand(const BandConditions& band, std::uint64_t seed = 1, int pitch = 800) {
    RenderSettings settings(pitch, 1.0, 5);
    settings.band = band;
    settings.bandSeed = seed;
    return settings;
}

// Returns start followed by times copies of part; with times of 0 or less only start is returned.
std::string repeated(const std::string& start, const std::string& part, int times) {
    std::string text = start;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Long tones and long silences: room for whole analyser segments in both.
const std::string kLongElements = repeated("-1000", "+600-1400", 10) + "-500";

BandConditions noiseOnly(double snrDb, int bandwidthHz) {
    BandConditions c;
    c.noise = true;
    c.snrDb = snrDb;
    c.bandwidthHz = bandwidthHz;
    return c;
}

// Averages the density at 7 points spread evenly from low to high, both ends included. For 200 to
// 2600 Hz the points are 400 Hz apart.
double meanDensity(const std::vector<std::int16_t>& samples, double low, double high,
                   const std::vector<Stretch>& stretches) {
    double sum = 0;
    constexpr int kPoints = 7;
    for (int k = 0; k < kPoints; ++k) {
        sum += densityAt(samples, kRenderRate, low + (high - low) * k / (kPoints - 1), stretches,
                         kSegment);
    }
    return sum / kPoints;
}

TEST(BandNoise, SignalToNoiseRatioAndPassbandAsSet) {
    struct Case {
        double snrDb;
        int bandwidthHz;
        int pitch;
        double low, high; // the passband's half-power edges
    };
    // Narrow bands centre on the pitch, as 250 Hz at 600 Hz gives 475 to 725. 500 Hz at 400 Hz
    // would reach down to 150, so its edges are 200 to 700. 2400 Hz spans 200 to 2600 at any
    // pitch.
    const Case cases[] = {
        {-15, 2400, 800, 200, 2600}, {-5, 250, 600, 475, 725}, {3, 500, 800, 550, 1050},
        {10, 2400, 1200, 200, 2600}, {20, 500, 400, 200, 700}, {30, 250, 1000, 875, 1125},
    };
    const std::vector<long long> counts = renderSampleCounts(kLongElements);
    // Key-down stretches of the plain timing, where the wanted tone is measured.
    const std::vector<Stretch> keyDown = keyedStretches(counts, 220).down;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.snrDb) + " dB in " + std::to_string(c.bandwidthHz) +
                     " Hz at " + std::to_string(c.pitch) + " Hz");
        const RenderSettings settings = onBand(noiseOnly(c.snrDb, c.bandwidthHz), 7, c.pitch);
        // The same band with every tone keyed up, and away from where it fades in and out.
        const auto mixed = render(kLongElements, settings);
        // keyedUp renders the same band with no tone, so mixed minus bandAlone leaves the wanted
        // signal.
        const auto bandAlone = render(testing::keyedUp(kLongElements), settings);
        // Both renders must have equal length for the sample-wise comparison.
        ASSERT_EQ(mixed.size(), bandAlone.size());
        // The first and last tenth of a second are left out of the noise measurements.
        const std::vector<Stretch> quiet{{kRenderRate / 10, bandAlone.size() - kRenderRate / 10}};

        const double width = c.high - c.low;
        // Measured over the middle 70 % of the passband; for 200 to 2600 Hz that is 560 to 2240
        // Hz.
        const double inBand =
            meanDensity(bandAlone, c.low + 0.15 * width, c.high - 0.15 * width, quiet);
        // The wanted power over key-down stretches, set against the noise's in-band density, must
        // give the SNR that was set, within 0.5 dB.
        const double snr =
            testing::measuredSnrDb(testing::wantedPower(mixed, bandAlone, keyDown), inBand);
        EXPECT_NEAR(snr, c.snrDb, 0.5);

        // The noise fills the passband up to its edges ...
        EXPECT_GT(densityAt(bandAlone, kRenderRate, c.low + 0.08 * width, quiet, kSegment),
                  inBand / 2);
        EXPECT_GT(densityAt(bandAlone, kRenderRate, c.high - 0.08 * width, quiet, kSegment),
                  inBand / 2);
        // ... and beyond them lies at least 40 dB lower.
        const double margin = std::max(60.0, 0.15 * width);
        for (double f : {c.low - margin, c.high + margin, c.high + 3 * margin, 6000.0, 15000.0}) {
            // Points at or below 20 Hz are skipped, such as 200 − 360 for the wide band.
            if (f > 20) {
                EXPECT_LT(densityAt(bandAlone, kRenderRate, f, quiet, kSegment), inBand * 1e-4)
                    << f << " Hz";
            }
        }
    }
}

TEST(BandFading, DepthShowsInTheEnvelopeWhichNeverSteps) {
    // 100 ms of silence, a 30 s tone and 500 ms of silence, which is 15 fading periods of 2 s.
    const std::string tone = "-100+30000-500";
    for (double depth : {0.3, 0.7, 1.0}) {
        SCOPED_TRACE(depth);
        BandConditions c;
        c.qsbDepth = depth;
        c.qsbPeriodS = 2;
        const auto mixed = render(tone, onBand(c, 3));
        // RMS over windows of 441 samples: 8 whole periods of 800 Hz.
        constexpr std::size_t window = 441;
        const std::size_t first = kRenderRate / 2; // past the ramp and the band's fade-in
        double lowest = 1e30;
        double highest = 0;
        // Windows step by 441 samples up to 30 s. The depth is 1 − lowest/highest, so RMS moving
        // between 0.3 and 1.0 gives 0.7.
        for (std::size_t start = first; start + window <= 30 * kRenderRate; start += window) {
            const double rms =
                std::sqrt(testing::meanPower(mixed, {Stretch{start, start + window}}));
            lowest = std::min(lowest, rms);
            highest = std::max(highest, rms);
        }
        EXPECT_NEAR(1 - lowest / highest, depth, 0.06);

        // A click would step further than the tone itself ever moves in one sample.
        const double steepest = 2 * std::numbers::pi * 800 / kRenderRate * testing::peakOf(mixed);
        int largestStep = 0;
        // Starting at first, which is past sample 0, so mixed[i - 1] exists.
        for (std::size_t i = first; i < mixed.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(mixed[i] - mixed[i - 1]));
        }
        EXPECT_LE(largestStep, steepest * 1.02);
    }
}

TEST(BandStations, EachIsHeardAtItsOwnPitchInsideThePassband) {
    // 20000 ms of silence, so everything heard is the band.
    const std::string silence = "-20000";
    for (int width : {250, 500, 2400}) {
        for (int stations : {1, 4}) {
            SCOPED_TRACE(std::to_string(stations) + " in " + std::to_string(width) + " Hz");
            BandConditions c;
            c.qrmStations = stations;
            c.bandwidthHz = width;
            const auto mixed = render(silence, onBand(c, 11));
            // A mixer built with the same conditions and seed 11 reports the pitches that the
            // render used.
            const BandMixer mixer(c, 11, {kRenderRate, 800, 5, false, 0, 20 * kRenderRate});
            const std::vector<int> pitches = mixer.stationPitches();
            ASSERT_EQ(pitches.size(), static_cast<std::size_t>(stations));

            const Passband band = receiverPassband(800, width);
            const std::vector<Stretch> all{{0, mixed.size()}};
            const double atWanted = densityAt(mixed, kRenderRate, 800, all, kSegment);
            for (int pitch : pitches) {
                EXPECT_GT(pitch, band.low);
                EXPECT_LT(pitch, band.high);
                // Each station stays at least 25 Hz from the wanted 800 Hz and shows 100 times the
                // density found at 800 Hz.
                EXPECT_GE(std::abs(pitch - 800), 25);
                EXPECT_GT(densityAt(mixed, kRenderRate, pitch, all, kSegment), 100 * atWanted)
                    << pitch << " Hz";
            }
        }
    }
}

TEST(BandStations, SendCallSignsAndPhrasesTheFirstCallingCq) {
    // Seed 5 on the station stream makes the call and all 40 transmissions repeatable.
    BandRandom random(5, BandStream::Station);
    const std::string call = stationCall(random);
    EXPECT_FALSE(call.empty());
    int calling = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string text = stationTransmission(0, call, random);
        EXPECT_NE(text.find(call), std::string::npos) << text;
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
        // rfind at position 0 tests whether the text starts with "cq"; more than half of the 40
        // must.
        calling += text.rfind("cq", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(calling, 20);
    // A dot, a dash and the gaps of "a e": .- (3 units gap) . with a word gap.
    EXPECT_EQ(stationElements("a e", 10), (std::vector<int>{10, -10, 30, -70, 10}));
}

TEST(BandDeterminism, TheSeedAloneDecidesTheSound) {
    const BandConditions poor = bandPreset(BandPreset::Poor);
    const std::string practice = repeated("-1000", "+100-100+300-300", 20) + "-500";
    const auto first = render(practice, onBand(poor, 42));
    // The same seed gives the same samples, and another seed gives different ones.
    EXPECT_EQ(render(practice, onBand(poor, 42)), first);
    EXPECT_NE(render(practice, onBand(poor, 43)), first);

    // However the blocks are cut.
    const std::vector<std::int16_t> wanted = render(practice, RenderSettings());
    const BandSetup setup{kRenderRate, 800, 5, false, 4410, static_cast<long long>(wanted.size())};
    std::vector<std::int16_t> whole(wanted.size());
    // Mixed in one call as the reference. The loop must give the same samples when cut into blocks
    // of 1, 17 or 1000, so no state may depend on where blocks end.
    BandMixer(poor, 9, setup).mix(wanted.data(), 10000, whole.data(), wanted.size(), 10000);
    for (std::size_t block : {1u, 17u, 1000u}) {
        BandMixer mixer(poor, 9, setup);
        std::vector<std::int16_t> cut(wanted.size());
        for (std::size_t at = 0; at < wanted.size(); at += block) {
            const std::size_t n = std::min(block, wanted.size() - at);
            mixer.mix(wanted.data() + at, 10000, cut.data() + at, n, 10000);
        }
        EXPECT_EQ(cut, whole) << block;
    }
}

TEST(BandLevels, NothingSwitchedOnEverReachesFullScale) {
    BandConditions loudest;
    loudest.noise = true;
    loudest.snrDb = -15;
    loudest.bandwidthHz = 2400;
    loudest.qsbDepth = 1;
    loudest.qsbPeriodS = 1;
    loudest.qrmStations = 4;
    loudest.qrmLevelDb = 6;
    loudest.qrnPerMinute = 120;
    loudest.qrnLevelDb = 20;
    loudest.jitter = 0.25;
    loudest.dashWeight = 1.2;
    const std::string practice = repeated("-1000", "+100-100+300-300", 60) + "-500";
    for (const BandConditions& c : {loudest, bandPreset(BandPreset::Contest), noiseOnly(30, 250)}) {
        for (bool overtones : {false, true}) {
            RenderSettings settings = onBand(c, 5);
            // Each of the three conditions is rendered at amplitude 1.0 and 1.1, and every peak
            // must stay below 32767.
            settings.amplitude = overtones ? 1.1 : 1.0;
            const auto mixed = render(practice, settings);
            EXPECT_LT(testing::peakOf(mixed), 32767);
        }
        // Live, at full volume.
        PlaybackTone tone;
        tone.prepare(5, true);
        // 400 elements of 800 without spread. Negating every second one turns the list into
        // alternating tones and gaps.
        const std::vector<int> elements = keyedByFist(std::vector<int>(400, 800), {0, 1}, 0);
        std::vector<int> alternating(elements);
        for (std::size_t i = 1; i < alternating.size(); i += 2) {
            alternating[i] = -alternating[i];
        }
        tone.generator().start(alternating);
        std::vector<std::int16_t> out(8000 * 40);
        const std::size_t n = tone.generator().fill(out.data(), out.size(), 800, 20);
        // The live mix runs at 8000 samples per second, in place, over the samples fill produced.
        BandMixer mixer(c, 5, {8000, 800, 5, true, 800, static_cast<long long>(n)});
        mixer.mix(out.data(), 20000, out.data(), n, 20000);
        EXPECT_LT(testing::peakOf(out), 32767);
    }
    // Where the band fits, the wanted signal keeps its level.
    BandMixer mild(noiseOnly(20, 500), 1, {kRenderRate, 800, 5, false, 4410, kRenderRate});
    // With mild noise the headroom factor is exactly 1.0, so the wanted level is not scaled.
    EXPECT_EQ(mild.headroom(10000), 1.0);
}

TEST(BandFist, WithoutSpreadTheTimingIsTheTables) {
    const std::vector<long long> counts = renderSampleCounts(kLongElements + "+4410-4410+13230");
    // Zero spread with weight 1 returns the counts unchanged, and noise alone does not touch the
    // timing.
    EXPECT_EQ(keyedByFist(counts, {0, 1}, 9), counts);
    BandConditions noise = noiseOnly(10, 500);
    EXPECT_EQ(keyedForBand(onBand(noise), counts), counts);
}

TEST(BandFist, SpreadKeepsTheMeanLengthsAndWeightingTheRhythm) {
    // 2000 dots and dashes at 60 BpM (dot 4410 samples), each with its element gap.
    std::vector<long long> counts{-44100};
    for (int i = 0; i < 1000; ++i) {
        counts.insert(counts.end(), {4410, -4410, 13230, -4410});
    }
    for (double jitter : {0.05, 0.25}) {
        SCOPED_TRACE(jitter);
        const auto keyed = keyedByFist(counts, {jitter, 1}, 3);
        ASSERT_EQ(keyed.size(), counts.size());
        EXPECT_EQ(keyed[0], counts[0]) << "the first tone comes when it would without the fist";
        double dots = 0, dashes = 0, gaps = 0, spread = 0;
        // Each group starts at index 1 + 4k: the dot is at i, the dash at i + 2 and the gaps at i
        // + 1 and i + 3. Gaps are negative, hence the subtraction.
        for (std::size_t i = 1; i < keyed.size(); i += 4) {
            dots += keyed[i];
            dashes += keyed[i + 2];
            gaps -= keyed[i + 1] + keyed[i + 3];
            spread += std::pow(keyed[i] - 4410.0, 2);
        }
        // Within three standard errors of the mean.
        const double error = 3 * jitter * 4410;
        EXPECT_NEAR(dots / 1000, 4410, error / std::sqrt(1000));
        EXPECT_NEAR(dashes / 1000, 13230, error / std::sqrt(1000));
        EXPECT_NEAR(gaps / 2000, 4410, error / std::sqrt(2000));
        // The dots' RMS deviation from 4410 must match the jitter's share of the dot within 10 %.
        EXPECT_NEAR(std::sqrt(spread / 1000), jitter * 4410, jitter * 4410 * 0.1);
    }
    for (double weight : {0.8, 1.2}) {
        SCOPED_TRACE(weight);
        const auto keyed = keyedByFist(counts, {0, weight}, 3);
        EXPECT_EQ(keyed[1], 4410);
        // Weight 0.8 gives a dash of 10584 samples. The gap after it is then 17640 − 10584 = 7056
        // samples, so dash plus gap keep their total length.
        EXPECT_EQ(keyed[3], std::llround(13230 * weight));
        // The gap after the dash gives or takes what the dash took or gave.
        EXPECT_EQ(keyed[3] - keyed[4], 13230 + 4410);
    }
}

TEST(BandConditions, PresetsAndLimits) {
    // The default conditions are the Ideal preset and switch nothing on.
    EXPECT_EQ(BandConditions{}, bandPreset(BandPreset::Ideal));
    EXPECT_FALSE(BandConditions{}.active());
    for (BandPreset preset : kBandPresets) {
        const BandConditions c = bandPreset(preset);
        // Each preset is recognised from its values and found again by its name, and the limits
        // leave it unchanged.
        EXPECT_EQ(matchingBandPreset(c), preset);
        EXPECT_EQ(bandPresetNamed(bandPresetName(preset)), preset);
        EXPECT_EQ(withinBandLimits(c), c) << bandPresetName(preset);
        EXPECT_EQ(c.active(), preset != BandPreset::Ideal);
    }
    const BandConditions poor = bandPreset(BandPreset::Poor);
    EXPECT_TRUE(poor.noise && poor.qsbDepth > 0 && poor.qrmStations > 0);

    BandConditions wild;
    wild.snrDb = -99;
    wild.bandwidthHz = 3000;
    wild.qsbDepth = std::nan("");
    wild.qrmStations = 9;
    wild.jitter = 1;
    wild.dashWeight = 0;
    // Out-of-range values are clamped to the nearest limit and a NaN depth becomes 0; the result
    // matches no preset.
    const BandConditions tamed = withinBandLimits(wild);
    EXPECT_EQ(tamed.snrDb, -15);
    EXPECT_EQ(tamed.bandwidthHz, 2400);
    EXPECT_EQ(tamed.qsbDepth, 0);
    EXPECT_EQ(tamed.qrmStations, 4);
    EXPECT_EQ(tamed.jitter, 0.25);
    EXPECT_EQ(tamed.dashWeight, 0.8);
    EXPECT_FALSE(matchingBandPreset(tamed));
}

// The presets as the help pages and the command line's manual describe them: every value, the
// levels of the other stations and of the static too.
TEST(BandConditions, PresetsHoldTheDocumentedValues) {
    struct Row {
        BandPreset preset;
        bool noise;
        double snr;
        int bandwidth;
        double qsbDepth, qsbPeriod;
        int qrm;
        double qrmLevel, qrn, qrnLevel, jitter, weight;
    };
    // Columns follow Row's order; the Good preset, for instance, has no other stations and no
    // spread.
    const Row rows[] = {
        {BandPreset::Good, true, 20, 2400, 0.2, 12, 0, 0, 0, 6, 0, 1.0},
        {BandPreset::Fair, true, 10, 500, 0.4, 8, 1, -6, 2, 3, 0.05, 1.0},
        {BandPreset::Poor, true, 3, 500, 0.7, 6, 1, 0, 6, 6, 0.10, 1.1},
        {BandPreset::Contest, true, 10, 500, 0.3, 10, 4, 6, 0, 6, 0, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(bandPresetName(row.preset));
        BandConditions expected;
        expected.noise = row.noise;
        expected.snrDb = row.snr;
        expected.bandwidthHz = row.bandwidth;
        expected.qsbDepth = row.qsbDepth;
        expected.qsbPeriodS = row.qsbPeriod;
        expected.qrmStations = row.qrm;
        expected.qrmLevelDb = row.qrmLevel;
        expected.qrnPerMinute = row.qrn;
        expected.qrnLevelDb = row.qrnLevel;
        expected.jitter = row.jitter;
        expected.dashWeight = row.weight;
        EXPECT_EQ(bandPreset(row.preset), expected);
    }
    EXPECT_EQ(bandPresetNamed("schlecht"), std::nullopt) << "the names are the command line's";
}

TEST(BandConditions, TheHistoryNotesThePresetOrCustomWithTheSnr) {
    BandConditions custom = bandPreset(BandPreset::Poor);
    custom.snrDb = -2.5;
    BandConditions fistOnly;
    fistOnly.jitter = 0.1;
    BandConditions quietPreset = bandPreset(BandPreset::Good);
    quietPreset.noise = false; // the SNR stays set, but there is no noise to give it
    const struct {
        BandConditions conditions;
        std::optional<std::string> text;
    } cases[] = {
        {BandConditions{}, std::nullopt},
        {bandPreset(BandPreset::Good), "good;snr=20"},
        {bandPreset(BandPreset::Poor), "poor;snr=3"},
        {bandPreset(BandPreset::Contest), "contest;snr=10"},
        {custom, "custom;snr=-2.5"},
        {fistOnly, "custom"},
        {quietPreset, "custom"},
    };
    // Ideal gives no text. An unchanged preset gives its name and SNR, and a changed one gives
    // "custom" with the SNR. With noise off, or with only the fist set, no SNR is written.
    for (const auto& c : cases) {
        EXPECT_EQ(bandHistoryText(c.conditions), c.text) << c.text.value_or("(none)");
    }
}

TEST(BandExport, TheSamePracticeExportsTheSameFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("band_export_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const RenderSettings poor = onBand(bandPreset(BandPreset::Poor), 77);
    const std::string practice = repeated("-1000", "+100-100+300-300", 20) + "-500";
    ASSERT_EQ(renderWavFile(folder / "a.wav", practice, poor).status, RenderStatus::Written);
    ASSERT_EQ(renderWavFile(folder / "b.wav", practice, poor).status, RenderStatus::Written);
    ASSERT_EQ(renderWavFile(folder / "clean.wav", practice, RenderSettings()).status,
              RenderStatus::Written);
    // Two exports with seed 77 match byte for byte, and the band makes them differ from the clean
    // export.
    EXPECT_EQ(bytes(folder / "a.wav"), bytes(folder / "b.wav"));
    EXPECT_NE(bytes(folder / "a.wav"), bytes(folder / "clean.wav"));
    // The fist changes the lengths, and the header counts what was written.
    const std::string a = bytes(folder / "a.wav");
    // Bytes 40 to 43 hold the data size, little-endian. It must equal the file size minus the
    // 44-byte header.
    EXPECT_EQ(a.size() - 44, static_cast<unsigned char>(a[40]) |
                                 static_cast<unsigned char>(a[41]) << 8 |
                                 static_cast<unsigned char>(a[42]) << 16 |
                                 static_cast<std::size_t>(static_cast<unsigned char>(a[43])) << 24);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace dittaro
