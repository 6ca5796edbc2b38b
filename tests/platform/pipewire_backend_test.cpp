// SPDX-License-Identifier: GPL-3.0-or-later
// The PipeWire output on a real, paced graph: a private server with a null sink whose monitor
// is the default source, started and stopped by the fixture.

#include "audio_test_support.h"
#include "engine/keyed_sidetone.h"
#include "engine/sequence_tone.h"
#include "headless_pipewire.h"
#include "platform/audio/audio_library.h"
#include "support/tone_spans.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <numbers>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessPipeWire;
using testing::ScopedEnvironment;
using testing::waitUntil;

const fs::path kProgramDirectory = fs::path(DITTARO_BINARY_DIR) / "dist";
// A real server on a shared machine under a sanitizer: only a stall this long is a fault.
constexpr std::chrono::seconds kServerLimit{30};

long long steadyNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// What a capture delivered, kept as 16-bit samples for the tone measurements.
struct Recording {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    long long firstAdcNs = 0;

    static void proc(const float* data, std::uint32_t count, std::int64_t adcNs, void* user) {
        auto& self = *static_cast<Recording*>(user);
        std::lock_guard lock(self.mutex);
        if (self.samples.empty()) {
            self.firstAdcNs = adcNs;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            self.samples.push_back(static_cast<std::int16_t>(
                std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f)));
        }
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    std::vector<std::int16_t> take() {
        std::lock_guard lock(mutex);
        return samples;
    }
};

struct Notices {
    std::mutex mutex;
    std::vector<std::pair<AudioNotice, std::uint32_t>> seen;

    AudioLibrary::NoticeHandler handler() {
        return [this](AudioNotice notice, std::uint32_t value) {
            std::lock_guard lock(mutex);
            seen.emplace_back(notice, value);
        };
    }
    int count(AudioNotice notice) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                              [&](const auto& n) { return n.first == notice; }));
    }
};

class PipeWireGraph : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<HeadlessPipeWire>();
        ASSERT_TRUE(server->running()) << server->error();
        ASSERT_TRUE(library.load(kProgramDirectory)) << library.error();
        library.setNoticeHandler(notices.handler());
    }

    void TearDown() override {
        library.stopCapture();
        library.free();
        server.reset();
    }

    int period() {
        const auto device = library.device();
        return device ? device->period : -1;
    }

    std::unique_ptr<HeadlessPipeWire> server;
    // Unset: the choice a user's system makes.
    ScopedEnvironment audio{"DITTARO_AUDIO", std::nullopt};
    Notices notices;
    AudioLibrary library;
};

TEST_F(PipeWireGraph, IsChosenWhenTheServerAnswersAndPlaysAtItsPace) {
    ASSERT_TRUE(library.init()) << library.errorText();
    const auto device = library.device();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backend, "pipewire") << library.errorText();
    EXPECT_EQ(device->rate, 48000);
    std::atomic<int> pitch{800};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tone.play(library, {-400, 2400, -400})); // 400 ms
    ASSERT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(library.device()->name, "Headless null sink") << "the sink it is linked to";
    EXPECT_EQ(notices.count(AudioNotice::Silent) + notices.count(AudioNotice::PortAudio), 0);
}

// On the keying tab the graph waits at a period that still sounds the first element within a
// few milliseconds; from the first sound on it runs at the smallest; elsewhere at a large one.
// (While nothing plays the stream rests, so a stretch of silence keeps it awake here, as the
// sidetone's first second on the tab does.)
TEST_F(PipeWireGraph, WaitsSmallKeysAtTheSmallestPeriodAndPlaysAtALargeOne) {
    ASSERT_TRUE(library.init());
    library.setKeyingLatency(true);
    std::atomic<int> pitch{800};
    SequenceTone awake(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(awake.play(library, {-8000 * 60}));
    EXPECT_TRUE(waitUntil([&] { return period() == 128; }, kServerLimit)) << period();
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {400}));
    EXPECT_TRUE(waitUntil([&] { return period() == 64; }, kServerLimit)) << period();
    library.setKeyingLatency(false);
    EXPECT_TRUE(waitUntil([&] { return period() == 1024; }, kServerLimit)) << period();
    EXPECT_EQ(notices.count(AudioNotice::LargePeriod), 0);
    awake.stop();
}

// The smallest period wakes the whole graph every 1.3 ms: after a quiet stretch it gives way
// to the waiting one, and the next sound takes it up again, without a notice.
TEST_F(PipeWireGraph, TheSmallestPeriodWaitsAgainAfterAQuietStretch) {
    ASSERT_TRUE(library.init());
    library.setKeyingLatency(true);
    std::atomic<int> pitch{800};
    SequenceTone awake(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(awake.play(library, {-8000 * 120}));
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {400}));
    ASSERT_TRUE(waitUntil([&] { return period() == 64; }, kServerLimit)) << period();
    EXPECT_TRUE(waitUntil([&] { return period() == 128; }, std::chrono::seconds(60))) << period();
    ASSERT_TRUE(tone.play(library, {400}));
    EXPECT_TRUE(waitUntil([&] { return period() == 64; }, kServerLimit)) << period();
    EXPECT_EQ(notices.count(AudioNotice::LargePeriod), 0);
    awake.stop();
}

// The state the server gives the program's output node ("running", "idle", ...), or "" while
// it has none.
std::string outputNodeState() {
    const auto dump = HeadlessPipeWire::tool("pw-dump");
    const std::size_t name = dump ? dump->find("\"node.name\": \"dittaro\"") : std::string::npos;
    if (name == std::string::npos) {
        return "";
    }
    // The node's state stands in its info, before its properties.
    const std::string key = "\"state\": \"";
    const std::size_t state = dump->rfind(key, name);
    if (state == std::string::npos) {
        return "";
    }
    const std::size_t from = state + key.size();
    return dump->substr(from, dump->find('"', from) - from);
}

// The sink's monitor recorded by the server's own tool, apart from the library: while the
// library captures, its output does not rest.
class MonitorRecorder {
public:
    explicit MonitorRecorder(fs::path file) : file_(std::move(file)) {
        const std::vector<std::string> args = {"pw-record",
                                               "-P",
                                               "{ stream.capture.sink = true }",
                                               "--target",
                                               "dittaro-null-sink",
                                               "--rate",
                                               "48000",
                                               "--channels",
                                               "1",
                                               "--format",
                                               "s16",
                                               file_.string()};
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "pw-record", nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
    }
    ~MonitorRecorder() { stop(); }
    bool running() const { return pid_ > 0; }
    // The samples recorded so far (the file's header is rewritten only at the end).
    std::size_t size() const {
        std::error_code error;
        const auto bytes = fs::file_size(file_, error);
        return error || bytes < 44 ? 0 : (bytes - 44) / 2;
    }
    std::vector<std::int16_t> stopAndTake() {
        stop();
        std::ifstream in(file_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::size_t data = bytes.find("data");
        std::vector<std::int16_t> samples;
        if (data != std::string::npos) {
            samples.resize((bytes.size() - data - 8) / 2);
            std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
        }
        return samples;
    }

private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    fs::path file_;
    pid_t pid_ = -1;
};

// Keyed elements as the graph's output carries them (captured from the sink's monitor): each
// as long as its table length and all one latency after their events; and after a rest, when
// the graph no longer wakes the resting stream and the first element wakes it, each as long
// again (the capture keeps the graph running, so the stream wakes at its next cycle, later
// than the latency). At the large period, where a loaded machine drops no period.
TEST_F(PipeWireGraph, KeyedSidetoneSoundsEachElementItsLengthOnTheDeviceClock) {
    ASSERT_TRUE(library.init());
    library.setKeyingLatency(false); // as a test before may have left it
    MonitorRecorder recording(fs::path(server->folder()) / "monitor.wav");
    ASSERT_TRUE(recording.running());
    SoundSettings sound;
    sound.volume = 20;
    KeyedSidetone sidetone(library, sound, &steadyNs);
    ASSERT_TRUE(sidetone.prepare());
    sidetone.activate();
    // Keyed first within the sidetone's first second, before it rests.
    ASSERT_TRUE(waitUntil([&] { return recording.size() > 4800; }, kServerLimit));
    // Dots and dashes of 200 BpM and a straight key's odd lengths, keyed ahead of time as the
    // keyer does.
    const std::vector<std::pair<int, int>> tones = {{0, 30}, {60, 150}, {180, 210}, {450, 497}};
    const auto keyTones = [&] {
        const std::size_t before = recording.size();
        const long long start = steadyNs() + 50'000'000;
        for (const auto& [on, off] : tones) {
            sidetone.toneOn(start + on * 1'000'000LL);
            sidetone.toneOff(start + off * 1'000'000LL);
        }
        EXPECT_TRUE(waitUntil([&] { return recording.size() > before + 48000; }, kServerLimit));
        return before;
    };
    std::vector<std::size_t> starts = {keyTones()};
    ASSERT_TRUE(
        waitUntil([&] { return sidetone.resting() && outputNodeState() == "idle"; }, kServerLimit))
        << outputNodeState();
    starts.push_back(keyTones());
    sidetone.deactivate();

    const auto samples = recording.stopAndTake();
    for (std::size_t group = 0; group < starts.size(); ++group) {
        SCOPED_TRACE(group == 0 ? "keyed at once" : "keyed after a rest");
        const auto from = samples.begin() + static_cast<long>(starts[group]);
        const auto to = group + 1 < starts.size()
                            ? samples.begin() + static_cast<long>(starts[group + 1])
                            : samples.end();
        const std::vector<std::int16_t> heard(from, to);
        // The graph's channel mixing sets the level; the tone's own peak is the reference.
        int peak = 0;
        for (const std::int16_t sample : heard) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        ASSERT_GT(peak, 1000) << "the tone is heard";
        const auto spans = test::toneSpans(heard, peak, 48000 / 800);
        ASSERT_EQ(spans.size(), tones.size());
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const double heardMs = (spans[i].second - spans[i].first) / 48.0;
            EXPECT_NEAR(heardMs, tones[i].second - tones[i].first, 1.0) << "tone " << i;
            // After a late wake the latency shrinks back in the gaps, a little in each.
            if (group == 0) {
                const double startMs = (spans[i].first - spans[0].first) / 48.0;
                EXPECT_NEAR(startMs, tones[i].first, 1.0) << "tone " << i;
            }
        }
    }
}

// The sidetone's latency is one period, the graph's delay, the resampler's reach and a
// margin: small at the smallest period (which its first dots ask for), and larger again with
// the large one. (The stream rests when not keyed, so dots are keyed for a while at each
// period.)
TEST_F(PipeWireGraph, TheSidetoneLatencyFollowsThePeriod) {
    ASSERT_TRUE(library.init());
    SoundSettings sound;
    KeyedSidetone sidetone(library, sound, &steadyNs);
    ASSERT_TRUE(sidetone.prepare());
    const auto keyDots = [&sidetone](int count) {
        const long long start = steadyNs() + 20'000'000;
        for (int i = 0; i < count; ++i) {
            sidetone.toneOn(start + i * 60'000'000LL);
            sidetone.toneOff(start + i * 60'000'000LL + 30'000'000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 * count + 100));
    };
    library.setKeyingLatency(true);
    sidetone.activate();
    EXPECT_TRUE(waitUntil(
        [&] {
            keyDots(20);
            return period() == 64 && sidetone.latencyNs() < 10'000'000;
        },
        kServerLimit))
        << period() << " " << sidetone.latencyNs();
    library.setKeyingLatency(false);
    ASSERT_TRUE(waitUntil([&] { return period() == 1024; }, kServerLimit));
    EXPECT_TRUE(waitUntil(
        [&] {
            keyDots(5);
            return sidetone.latencyNs() > 21'333'333;
        },
        kServerLimit))
        << sidetone.latencyNs();
    sidetone.deactivate();
}

TEST_F(PipeWireGraph, CapturesWhatTheOutputPlays) {
    ASSERT_TRUE(library.init());
    Recording recording;
    ASSERT_EQ(library.startCapture(DITTARO_RECORD_OUTPUT, &Recording::proc, &recording), 48000);
    EXPECT_EQ(library.startCapture(DITTARO_RECORD_DEFAULT, &Recording::proc, &recording), 0)
        << "one capture at a time";
    std::atomic<int> pitch{1000};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {4000})); // 500 ms
    ASSERT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    // While the program listens its output does not rest (the graph's changes could cut
    // pieces out of what it hears); afterwards it does.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(outputNodeState(), "running");
    library.stopCapture();
    EXPECT_TRUE(waitUntil([] { return outputNodeState() == "idle"; }, kServerLimit))
        << outputNodeState();
    const std::size_t kept = recording.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recording.size(), kept) << "no samples after the capture stopped";
    const auto samples = recording.take();
    const auto loudest = std::max_element(samples.begin(), samples.end());
    ASSERT_NE(loudest, samples.end());
    ASSERT_GT(*loudest, 1000);
    // The pitch in the middle of the tone: 1000 Hz crosses zero 100 times in 50 ms.
    const auto loud = [&](std::int16_t v) { return std::abs(v) * 2 > *loudest; };
    const long first = std::find_if(samples.begin(), samples.end(), loud) - samples.begin();
    const long last = samples.rend() - std::find_if(samples.rbegin(), samples.rend(), loud);
    ASSERT_GT(last - first, 48000 / 5) << "the tone sounds for most of its 500 ms";
    const long middle = (first + last) / 2;
    int crossings = 0;
    for (long i = middle - 1200; i < middle + 1200; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    EXPECT_NEAR(crossings, 100, 2);
}

// The server stopped and started again while a tone plays: the tone still ends, and the
// user hears once that the output went away and once that it is back.
TEST_F(PipeWireGraph, OutlivesTheServerRestartingWhilePlaying) {
    ASSERT_TRUE(library.init());
    std::atomic<int> pitch{800};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    ASSERT_TRUE(tone.play(library, {-800, 16000, -800})); // 2.2 s
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(server->restart());
    EXPECT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    EXPECT_TRUE(
        waitUntil([&] { return notices.count(AudioNotice::OutputBack) == 1; }, kServerLimit));
    EXPECT_EQ(notices.count(AudioNotice::OutputLost), 1);
    // Sound goes on through the new server.
    ASSERT_TRUE(tone.play(library, {-400, 800}));
    EXPECT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    EXPECT_EQ(library.device()->backend, "pipewire");
}

// The sink removed (and no other to move to) while a tone plays, or while the stream rests and
// the next tone wakes it: the tone ends on the stand-in clock, and the user hears once that
// the output went away; a new sink takes the stream over.
class PipeWireSinkRemoved : public PipeWireGraph, public ::testing::WithParamInterface<bool> {};

TEST_P(PipeWireSinkRemoved, TheToneEndsAndANewSinkTakesOver) {
    const bool whileResting = GetParam();
    ASSERT_TRUE(library.init());
    std::atomic<int> pitch{800};
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    if (whileResting) {
        ASSERT_TRUE(waitUntil([] { return outputNodeState() == "idle"; }, kServerLimit))
            << outputNodeState();
        ASSERT_TRUE(HeadlessPipeWire::tool("pw-cli destroy dittaro-null-sink"));
        ASSERT_TRUE(tone.play(library, {-800, 8000, -800}));
    } else {
        ASSERT_TRUE(tone.play(library, {-800, 8000, -800})); // 1.2 s
        ASSERT_TRUE(HeadlessPipeWire::tool("pw-cli destroy dittaro-null-sink"));
    }
    EXPECT_TRUE(
        waitUntil([&] { return notices.count(AudioNotice::OutputLost) == 1; }, kServerLimit));
    EXPECT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    ASSERT_TRUE(HeadlessPipeWire::tool(
        "pw-cli create-node adapter '{ factory.name = support.null-audio-sink "
        "node.name = second-sink media.class = Audio/Sink node.driver = true "
        "object.linger = true audio.position = [ FL FR ] }'"));
    EXPECT_TRUE(
        waitUntil([&] { return notices.count(AudioNotice::OutputBack) == 1; }, kServerLimit));
    ASSERT_TRUE(tone.play(library, {-400, 800}));
    EXPECT_TRUE(waitUntil([&] { return tone.ended(); }, kServerLimit));
    EXPECT_EQ(notices.count(AudioNotice::OutputLost), 1);
}

INSTANTIATE_TEST_SUITE_P(PipeWireGraph, PipeWireSinkRemoved, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "WhileResting" : "WhilePlaying";
                         });

// A graph held at a large period (here by the server's settings) grants no small one: the
// user hears so once, with the period it runs at.
TEST_F(PipeWireGraph, SaysOnceThatTheGraphRefusesTheSmallPeriod) {
    ASSERT_TRUE(HeadlessPipeWire::tool("pw-metadata -n settings 0 clock.force-quantum 2048"));
    ASSERT_TRUE(library.init());
    library.setKeyingLatency(true);
    ASSERT_TRUE(
        waitUntil([&] { return notices.count(AudioNotice::LargePeriod) == 1; }, kServerLimit));
    EXPECT_EQ(period(), 2048);
    library.setKeyingLatency(false);
    library.setKeyingLatency(true);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::lock_guard lock(notices.mutex);
    ASSERT_EQ(notices.seen.size(), 1U);
    EXPECT_EQ(notices.seen[0].second, 2048U * 1'000'000U / 48000U) << "its length in us";
}

// Without a server the explicit choice fails with its reason; the automatic one falls back,
// and says so only where a server should have answered.
TEST(PipeWireWithoutServer, FailsWhenChosenAndFallsBackOtherwise) {
    const fs::path runtime =
        fs::temp_directory_path() / ("dittaro_nopipewire_" + std::to_string(getpid()));
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.string());
    ScopedEnvironment remote("PIPEWIRE_REMOTE", std::nullopt);
    ScopedEnvironment pulse("PULSE_SERVER", std::nullopt);
    if (fs::exists("/dev/snd")) {
        fs::remove_all(runtime);
        GTEST_SKIP() << "this machine has a sound card";
    }
    AudioLibrary library;
    ASSERT_TRUE(library.load(kProgramDirectory));
    Notices notices;
    library.setNoticeHandler(notices.handler());
    {
        ScopedEnvironment audio("DITTARO_AUDIO", "pipewire");
        EXPECT_FALSE(library.init());
        EXPECT_NE(library.errorText().find("does not answer"), std::string::npos)
            << library.errorText();
    }
    const struct {
        bool staleSocket;
        int pipeWireNotices;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staleSocket ? "a server that should answer" : "no server expected");
        if (c.staleSocket) {
            std::ofstream(runtime / "pipewire-0") << "";
        }
        notices.seen.clear();
        ScopedEnvironment audio("DITTARO_AUDIO", std::nullopt);
        ASSERT_TRUE(library.init());
        const auto device = library.device();
        ASSERT_TRUE(device);
        EXPECT_NE(device->backend, "pipewire");
        // Without a sound card PortAudio opens nothing either: silence, and the user is told.
        EXPECT_EQ(notices.count(AudioNotice::Silent) + notices.count(AudioNotice::PortAudio),
                  device->backend == "null" ? 1 : c.pipeWireNotices);
        library.free();
    }
    fs::remove_all(runtime);
}

} // namespace
} // namespace dittaro
