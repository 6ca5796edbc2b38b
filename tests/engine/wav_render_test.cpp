// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wav_file.h"
#include "engine/wav_render.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Builds the tables from amplitude and ramp, then collects every block the renderer hands to the
// callback. flush follows the last element so that any block the renderer still holds reaches out.
// Settings are written as {pitch, amplitude, rampMs}, as the tests below use them.
std::vector<std::int16_t> render(std::string_view timingText, const RenderSettings& settings) {
    const RenderTables tables = buildRenderTables(settings.amplitude, settings.rampMs);
    std::vector<std::int16_t> out;
    SampleRenderer renderer(tables, settings.pitch, [&out](std::span<const std::int16_t> block) {
        out.insert(out.end(), block.begin(), block.end());
    });
    for (long long count : renderSampleCounts(timingText)) {
        renderer.element(count);
    }
    renderer.flush();
    return out;
}

// Largest absolute value over [from, min(to, size)); by default this is the whole vector.
int peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int result = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        result = std::max(result, std::abs(static_cast<int>(s[i])));
    }
    return result;
}

// The longest run of consecutive samples at exactly +10000.
int longestCrest(const std::vector<std::int16_t>& s) {
    int longest = 0;
    int run = 0;
    for (std::int16_t v : s) {
        // Any value other than exactly 10000 resets the run, so only samples clipped at the crest
        // count.
        run = v == 10000 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(RenderTables, ToneTableIsOnePeriodBuiltFromItsFirstQuarter) {
    for (double amplitude : {1.0, 1.1}) {
        SCOPED_TRACE(amplitude);
        const RenderTables tables = buildRenderTables(amplitude, 5);
        const auto& t = tables.tone;
        // One period at 44100 Hz is 44100 entries; the extra 44101st closes the cycle back at 0.
        ASSERT_EQ(t.size(), 44101u);
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[22050], 0);
        EXPECT_EQ(t[44100], 0);
        EXPECT_EQ(t[11025], 10000);
        EXPECT_EQ(t[33075], -10000);
        // Checks every 97th entry of the first quarter against its mirror in the other three
        // quarters: reflected about 22050, negated after it, and negated and reflected about
        // 44100.
        for (int i = 1; i <= 11025; i += 97) {
            EXPECT_EQ(t[22050 - i], t[i]);
            EXPECT_EQ(t[22050 + i], -t[i]);
            EXPECT_EQ(t[44100 - i], -t[i]);
        }
        EXPECT_EQ(*std::max_element(t.begin(), t.end()), 10000);
        const long flat = std::count(t.begin(), t.end(), 10000.0);
        // The crest never exceeds 10000, but an amplitude above 1 makes more than one entry equal
        // to it, a flat top.
        EXPECT_EQ(flat > 1, amplitude > 1.0);
    }
}

TEST(RenderTables, RampLengthsAt44100) {
    // The ramp is ms × 44.1 samples cut to a whole number: 8 ms gives 352.8, which becomes 352,
    // and the table has one entry more, ending at 1.0.
    const struct { int ms, n; } cases[] = {{2, 88}, {5, 220}, {8, 352}};
    for (const auto& c : cases) {
        const RenderTables tables = buildRenderTables(1.0, c.ms);
        EXPECT_EQ(tables.rampLength, c.n);
        EXPECT_EQ(tables.ramp.size(), static_cast<std::size_t>(c.n + 1));
        EXPECT_EQ(tables.ramp.back(), 1.0);
    }
}

TEST(Render, ElementLengthsInSamples) {
    const struct {
        const char* timing;
        std::size_t samples;
    } cases[] = {{"+100", 4410}, {"-1000", 44100}, {"+100-100+300-1000", 66150},
                 {"+5", 220},  // 220.5 rounds to the even neighbour
                 {"+15", 662}, // 661.5 rounds up to the even neighbour
                 {"-0+0", 0}};
    for (const auto& c : cases) {
        // Default settings are used because element length does not depend on pitch, amplitude or
        // ramp.
        EXPECT_EQ(render(c.timing, {}).size(), c.samples) << c.timing;
    }
}

TEST(Render, PauseAfterTheRampHasClosedIsDigitalSilence) {
    const auto out = render("+100-1000", {800, 1.0, 2});
    ASSERT_EQ(out.size(), 4410u + 44100u);
    // The tone element ends at sample 4410; its 88-sample fall is counted inside the following
    // pause, which keeps its full 44100 samples.
    EXPECT_NE(peak(out, 4410, 4410 + 87), 0) << "the fall takes the first 88 samples";
    EXPECT_EQ(peak(out, 4410 + 88), 0);
}

TEST(Render, ToneStartsAtZeroAndRisesOverTheRamp) {
    const struct { int ms, n; } cases[] = {{2, 88}, {5, 220}, {8, 352}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const auto out = render("+200", {800, 1.0, c.ms});
        EXPECT_EQ(out[0], 0);
        // In the first half of the ramp the output must stay well below the 10000 crest, and after
        // the ramp it must reach nearly all of it.
        EXPECT_LT(peak(out, 0, c.n / 2), 7100);
        EXPECT_GT(peak(out, c.n, out.size()), 9990);
    }
}

TEST(Render, At800HzOnePeriodIs55Point125Samples) {
    const auto out = render("+1000", {800, 1.0, 2});
    int rising = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i - 1] < 0 && out[i] >= 0) {
            first = rising == 0 ? i : first;
            last = i;
            ++rising;
        }
    }
    // 1000 ms is 44100 samples, 800 periods of 44100 / 800 = 55.125 samples; the first period
    // begins at sample 0 with no negative sample before it, so only 799 rising crossings are seen.
    EXPECT_EQ(rising, 799); // the first period starts at sample 0
    EXPECT_NEAR(static_cast<double>(last - first) / (rising - 1), 55.125, 0.01);
}

TEST(Render, OvertonesHoldTheCrestAtTheFlatTop) {
    const struct {
        double amplitude;
        bool flat;
    } cases[] = {{1.0, false}, {1.1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amplitude);
        const auto out = render("+500", {800, c.amplitude, 5});
        EXPECT_EQ(peak(out), 10000);
        // The flat top spans about 14 % of a period: 7 or 8 samples at 800 Hz.
        EXPECT_EQ(longestCrest(out) >= 6, c.flat) << longestCrest(out);
        // Without overtones the crest is hit by at most one sample in a row; with them the run is
        // bounded at 9.
        EXPECT_LE(longestCrest(out), c.flat ? 9 : 1);
    }
}

TEST(Render, ToneAfterAFullSilenceBeginsAtTheZeroCrossingAgain) {
    const auto first = render("+100", {750, 1.0, 5});
    // At 750 Hz a period is 58.8 samples, so 4410 samples are exactly 75 periods, but the
    // 2205-sample pause is 37.5; a phase running through the pause would start the second tone
    // inverted, so equality shows the phase was reset.
    const auto both = render("+100-50+100", {750, 1.0, 5});
    ASSERT_EQ(both.size(), 4410u * 2 + 2205u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin() + 4410 + 2205));
}

TEST(Render, SilenceShorterThanTheFallKeepsThePhaseRunning) {
    // 2 ms of silence with an 8 ms ramp: the envelope never closes.
    const auto first = render("+100", {750, 1.0, 8});
    const auto both = render("+100-2+100", {750, 1.0, 8});
    ASSERT_EQ(both.size(), 4410u * 2 + 88u);
    EXPECT_NE(peak(both, 4410, 4410 + 88), 0);
    // 88 samples are about 1.5 periods at 750 Hz, so a phase that kept running gives a second tone
    // that differs from the first.
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + 400, both.begin() + 4410 + 88));
}

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and test name keep concurrent runs and separate tests out of each other's
        // folders; the folder is emptied both before and after each test.
        folder = fs::temp_directory_path() /
                 ("wav_file_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::vector<unsigned char> bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::uint32_t word(const std::vector<unsigned char>& b, std::size_t at) {
        // b[at + 3] is widened to 32 bits before the shift by 24, because shifting a promoted int
        // holding 128 or more by 24 would overflow.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
               static_cast<std::uint32_t>(b[at + 3]) << 24;
    }
    // Lists the folder so tests can show that no temporary or partial file remains.
    std::vector<fs::path> entries() const {
        return {fs::directory_iterator(folder), fs::directory_iterator()};
    }

    fs::path folder;
};

TEST_F(WavFileTest, HeaderCarriesTheSizesAndTheFormat) {
    const struct {
        const char* timing;
        std::uint32_t samples;
    } cases[] = {{"+100", 4410}, {"-1000+100-100", 52920}, {"+0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing);
        const fs::path file = folder / "x.wav";
        const RenderOutcome outcome = renderWavFile(file, c.timing, {});
        ASSERT_EQ(outcome.status, RenderStatus::Written);
        EXPECT_EQ(outcome.samples, c.samples);
        const auto b = bytes(file);
        ASSERT_EQ(b.size(), 44 + 2 * c.samples);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size is data bytes plus the 36 header bytes that follow this field, and the
        // byte rate of 88200 is 44100 × 2.
        EXPECT_EQ(word(b, 4), 2 * c.samples + 36);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(word(b, 16), 16u);
        EXPECT_EQ(word(b, 20), 1u | 1u << 16); // PCM, mono
        EXPECT_EQ(word(b, 24), 44100u);
        EXPECT_EQ(word(b, 28), 88200u);
        EXPECT_EQ(word(b, 32), 2u | 16u << 16); // frame bytes, bits
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        EXPECT_EQ(word(b, 40), 2 * c.samples);
    }
}

TEST_F(WavFileTest, SamplesAreTheRenderedOnesLittleEndian) {
    const fs::path file = folder / "x.wav";
    ASSERT_EQ(renderWavFile(file, "+20-10", {600, 1.1, 2}).status, RenderStatus::Written);
    const auto b = bytes(file);
    const auto expected = render("+20-10", {600, 1.1, 2});
    ASSERT_EQ(b.size(), 44 + 2 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Each sample is two bytes, low byte first, from offset 44, and it must match what
        // render() produces for the same timing and settings.
        ASSERT_EQ(static_cast<std::int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8), expected[i]) << i;
    }
}

TEST_F(WavFileTest, ExistingFileIsReplacedAfresh) {
    const fs::path file = folder / "x.wav";
    std::ofstream(file) << std::string(500000, 'x');
    ASSERT_EQ(renderWavFile(file, "+100", {}).status, RenderStatus::Written);
    // 44 + 4410 × 2 = 8852 bytes: nothing of the old 500000 bytes remains, and no stray file sits
    // beside it.
    EXPECT_EQ(fs::file_size(file), 44u + 8820u);
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(WavFileTest, NoTokensWritesNothing) {
    // None of these yields a token: empty text, letters, a space after the sign, or a number with
    // no sign.
    for (const char* timing : {"", "abc", "+ 100", "100"}) {
        EXPECT_EQ(renderWavFile(folder / "x.wav", timing, {}).status, RenderStatus::NoTokens)
            << timing;
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(WavFileTest, PracticeBeyondWhatAWavFileCountsIsRefused) {
    // 2147483647 ms would be 9.5e10 samples.
    const RenderOutcome outcome = renderWavFile(folder / "x.wav", "+100-2147483647", {});
    // At 2 bytes each, that many samples would not fit the 32-bit size fields, and the render is
    // refused before any file is created.
    EXPECT_EQ(outcome.status, RenderStatus::TooLong);
    EXPECT_TRUE(entries().empty());
}

TEST_F(WavFileTest, UnwritableTargetFailsWithAReasonAndLeavesNoFile) {
    fs::create_directory(folder / "taken.wav");
    const fs::path targets[] = {folder / "missing" / "x.wav", folder / "taken.wav",
                                fs::path("/proc/x.wav")};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target);
        const RenderOutcome outcome = renderWavFile(target, "+100-100", {});
        EXPECT_EQ(outcome.status, RenderStatus::WriteFailed);
        EXPECT_FALSE(outcome.reason.empty());
    }
    // Only the directory is left, and it is still a directory.
    EXPECT_EQ(entries(), std::vector<fs::path>{folder / "taken.wav"});
    EXPECT_TRUE(fs::is_directory(folder / "taken.wav"));
}

TEST_F(WavFileTest, WriteFailingHalfwayKeepsThePreviousFileAndLeavesNoPart) {
    const fs::path file = folder / "x.wav";
    std::ofstream(file) << "previous";
    // Files of this process may grow to 64 KiB only; the write beyond fails.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 65536;
    // With SIGXFSZ ignored, going past the limit makes the write fail instead of ending the
    // process; the limit and the handler are restored right after the render.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // 1000 ms is 88200 data bytes, far past the 65536 allowed.
    const RenderOutcome outcome = renderWavFile(file, "+1000", {});
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(outcome.status, RenderStatus::WriteFailed);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(entries(), std::vector<fs::path>{file});
    // Eight bytes, the word "previous", so the target was left untouched, and entries() shows that
    // no partial file is left.
    EXPECT_EQ(fs::file_size(file), 8u);
}

// The expected lists show one call with 0 before any element, then one call every max(1, count /
// 5) elements, giving the index of the element just finished: for 12 elements 12 / 5 = 2, so the
// calls report 1, 3, 5, 7, 9 and 11. maximum is always count minus one.
TEST_F(WavFileTest, ProgressMovesInFifthsOfTheElements) {
    const struct {
        std::string timing;
        int maximum;
        std::vector<int> positions;
    } cases[] = {
        {"+1-1+1-1+1-1+1-1+1-1", 9, {0, 1, 3, 5, 7, 9}},
        {"+1-1+1-1+1-1+1-1+1-1+1-1", 11, {0, 1, 3, 5, 7, 9, 11}},
        {"+1-1+1", 2, {0, 0, 1, 2}}, // fewer than five: after every element
        {"+1", 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing);
        std::vector<int> positions;
        renderWavFile(folder / "x.wav", c.timing, {}, [&](int position, int maximum) {
            EXPECT_EQ(maximum, c.maximum);
            positions.push_back(position);
        });
        EXPECT_EQ(positions, c.positions);
    }
}

} // namespace
} // namespace dittaro
