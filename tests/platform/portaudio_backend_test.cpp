// SPDX-License-Identifier: GPL-3.0-or-later
// The PortAudio output on a real, paced device: a private PulseAudio server with a null
// sink, started and stopped by the fixture.

#include "audio_test_support.h"
#include "engine/sequence_tone.h"
#include "platform/audio/audio_library.h"
#include "private_pulse_server.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using testing::PrivatePulseServer;
using testing::ScopedEnvironment;
using testing::waitUntil;

class PulseNullSink : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<PrivatePulseServer>("dittaro_pulse");
        if (!server_->running()) {
            GTEST_SKIP() << "pulseaudio with a null sink could not start here";
        }
        audio_ = std::make_unique<ScopedEnvironment>("DITTARO_AUDIO", "portaudio");
        ASSERT_TRUE(library.load(fs::path(DITTARO_BINARY_DIR) / "dist")) << library.error();
    }

    void TearDown() override {
        library.free();
        audio_.reset();
        server_.reset();
    }

    AudioLibrary library;

private:
    std::unique_ptr<PrivatePulseServer> server_;
    std::unique_ptr<ScopedEnvironment> audio_;
};

// A real device on a shared machine: the sound server and the sanitizers' slowdown can make a
// short tone take seconds. Only a stall that outlasts this is a fault.
constexpr std::chrono::seconds kDeviceLimit{30};

TEST_F(PulseNullSink, PlaysAListToItsEndAtTheDevicePace) {
    ASSERT_TRUE(library.init()) << "PortAudio reaches the null sink";
    std::atomic<int> pitch{800};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    std::atomic<int> ends{0};
    tone.setEndHandler([&ends] { ends.fetch_add(1); });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tone.play(library, {-400, 2400, -400})); // 400 ms
    ASSERT_TRUE(waitUntil([&] { return ends > 0; }, kDeviceLimit));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(PulseNullSink, LowLatencyReopensTheDeviceAndPlayingGoesOn) {
    ASSERT_TRUE(library.init());
    std::atomic<int> pitch{600};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {-200, 1600, -200}));
    EXPECT_TRUE(library.setBufferMs(AudioLibrary::kKeyboardBufferMs));
    ASSERT_TRUE(waitUntil([&] { return tone.ended(); }, kDeviceLimit));
    EXPECT_TRUE(library.setBufferMs(AudioLibrary::kNormalBufferMs));
    ASSERT_TRUE(tone.play(library, {-80, 80}));
    ASSERT_TRUE(waitUntil([&] { return tone.ended(); }, kDeviceLimit));
}

// The default source is the null sink's monitor: what plays is captured, and only the default
// source can be (PortAudio cannot reach the output's monitor as such).
TEST_F(PulseNullSink, CapturesTheDefaultSource) {
    ASSERT_TRUE(library.init());
    struct Captured {
        std::atomic<long> samples{0};
        std::atomic<float> loudest{0};
        static void proc(const float* data, std::uint32_t count, std::int64_t, void* user) {
            auto& self = *static_cast<Captured*>(user);
            float loudest = self.loudest.load();
            for (std::uint32_t i = 0; i < count; ++i) {
                loudest = std::max(loudest, std::abs(data[i]));
            }
            self.loudest.store(loudest);
            self.samples.fetch_add(count);
        }
    } captured;
    EXPECT_EQ(library.startCapture(DITTARO_RECORD_OUTPUT, &Captured::proc, &captured), 0);
    const int rate = library.startCapture(DITTARO_RECORD_DEFAULT, &Captured::proc, &captured);
    ASSERT_GT(rate, 0);
    std::atomic<int> pitch{800};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {-400, 4000, -400})); // 600 ms
    ASSERT_TRUE(waitUntil([&] { return tone.ended(); }, kDeviceLimit));
    EXPECT_TRUE(waitUntil([&] { return captured.loudest.load() > 0.05f; }, kDeviceLimit))
        << "the tone is heard in the monitor";
    library.stopCapture();
    const long kept = captured.samples.load();
    EXPECT_GT(kept, rate / 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(captured.samples.load(), kept) << "nothing after the capture stopped";
}

TEST(PortAudioWithoutDevice, InitFailsWhenChosenAndFallsBackWhenNot) {
    // No server in an empty runtime folder and no sound card: no output device opens.
    const fs::path empty =
        fs::temp_directory_path() / ("dittaro_nopulse_" + std::to_string(getpid()));
    fs::create_directories(empty);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty.string());
    if (fs::exists("/dev/snd")) {
        fs::remove_all(empty);
        GTEST_SKIP() << "this machine has a sound card";
    }
    AudioLibrary library;
    ASSERT_TRUE(library.load(fs::path(DITTARO_BINARY_DIR) / "dist"));
    {
        ScopedEnvironment audio("DITTARO_AUDIO", "portaudio");
        EXPECT_FALSE(library.init()) << "the failure reaches the caller";
    }
    {
        ScopedEnvironment audio("DITTARO_AUDIO", std::nullopt);
        EXPECT_TRUE(library.init()) << "without a choice the null device takes over";
        std::atomic<int> pitch{800};
        SequenceTone tone(pitch, SequenceTone::Phase::Continue);
        ASSERT_TRUE(tone.play(library, {80}));
        EXPECT_TRUE(waitUntil([&] { return tone.ended(); }));
        library.free();
    }
    fs::remove_all(empty);
}

} // namespace
} // namespace dittaro
