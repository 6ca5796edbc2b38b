// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_test_support.h"
#include "engine/sequence_tone.h"
#include "engine/sidetone.h"
#include "platform/audio/audio_library.h"

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::waitUntil;

// The library is loaded from the dist folder under the build directory named by
// DITTARO_BINARY_DIR, which the build has to define for this file to compile.
const fs::path kProgramDirectory = fs::path(DITTARO_BINARY_DIR) / "dist";

// Every test in this fixture starts with the library already loaded; a failed load stops the test
// in SetUp, before its body can make calls on an unloaded library.
class AudioLibraryTest : public ::testing::Test {
protected:
    // ASSERT in SetUp keeps the test body from running, and streaming error() puts the loader's
    // reason into the failure message.
    void SetUp() override { ASSERT_TRUE(library.load(kProgramDirectory)) << library.error(); }

    // The process id in the name keeps concurrent runs of this binary from sharing files in the
    // common temp folder; each test removes its own file when done.
    fs::path scratch(const std::string& name) const {
        return fs::temp_directory_path() /
               ("audio_library_test_" + std::to_string(getpid()) + "_" + name);
    }

    AudioLibrary library;
};

// Counts its calls and fills with a constant.
struct CountingStream {
    // Atomic because proc is called from outside the test's thread while the test polls calls
    // through waitUntil.
    std::atomic<int> calls{0};
    // Has the stream callback shape, with user pointing at the CountingStream handed to
    // createStream. It writes length/2 samples of 100, and clearing the low bit of the return
    // value reports whole 16-bit samples only: a 161-byte request returns 160.
    static std::uint32_t proc(StreamHandle, void* buffer, std::uint32_t length, void* user) {
        auto& self = *static_cast<CountingStream*>(user);
        self.calls.fetch_add(1);
        std::fill_n(static_cast<std::int16_t*>(buffer), length / 2, std::int16_t{100});
        return length & ~1u;
    }
};

TEST_F(AudioLibraryTest, LoadsFromTheProgramDirectoryWithInterfaceVersion24) {
    EXPECT_TRUE(library.loaded());
    // version() keeps the interface version in its upper 16 bits, compared here as 0x0204; the
    // lower 16 bits are not checked.
    EXPECT_EQ(library.version() >> 16, 0x0204u);
    EXPECT_TRUE(library.versionMatches());
}

// The program resolves the library's entry points by their own names; nothing else leaves
// the library (no C++ template instances, no names of the closed library it stands in for),
// and the compilers' version notes are stripped.
TEST_F(AudioLibraryTest, ExportsOnlyItsEntryPointsUnderItsOwnPrefix) {
    const fs::path file = kProgramDirectory / AudioLibrary::kFileName;
    // Runs a shell command through popen and returns pclose's status together with everything it
    // printed; if popen fails, the status is -1 and the output is empty.
    const auto run = [](const std::string& command) {
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        char chunk[512];
        while (pipe != nullptr && fgets(chunk, sizeof chunk, pipe) != nullptr) {
            output += chunk;
        }
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        return std::make_pair(status, output);
    };
    // nm prints one name per line, covering only the defined dynamic symbols; the single quotes
    // keep a path with spaces as one argument.
    const auto [status, symbols] =
        run("nm -D --defined-only --format=just-symbols '" + file.string() + "'");
    ASSERT_EQ(status, 0);
    std::istringstream lines(symbols);
    int count = 0;
    // rfind(prefix, 0) only matches at position 0, so this is a prefix test on each exported name.
    for (std::string symbol; std::getline(lines, symbol); ++count) {
        EXPECT_EQ(symbol.rfind("dittaro_audio_", 0), 0U) << symbol;
    }
    // The count pins the export list at exactly 15 names, so adding or removing an entry point
    // needs this number updated.
    EXPECT_EQ(count, 15) << symbols;
    // A .comment section is where compilers leave their notes; its name must not appear in
    // readelf's section list.
    EXPECT_EQ(run("readelf -S '" + file.string() + "'").second.find(".comment"), std::string::npos);
}

// Without a loaded library, each wrapper returns its failure value, false or 0, and error() holds
// the reason.
TEST(AudioLibraryMissing, IsReportedAndEveryCallFailsQuietly) {
    AudioLibrary library;
    EXPECT_FALSE(library.load("/nonexistent/dittaro"));
    EXPECT_FALSE(library.error().empty());
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.version(), 0u);
    EXPECT_FALSE(library.versionMatches());
    EXPECT_FALSE(library.init());
    // A stream handle of 0 is the failure value throughout these tests.
    EXPECT_EQ(library.createStream(&CountingStream::proc, nullptr), 0u);
    // Handle 1 was never created; play must refuse it because nothing is loaded.
    EXPECT_FALSE(library.play(1, true));
}

TEST_F(AudioLibraryTest, OutputIsChosenByTheEnvironment) {
    const fs::path capture = scratch("choice.wav");
    const struct {
        std::string choice;
        bool opens;
        std::string error; // what the reason says when it does not
    } cases[] = {{"null", true, ""},
                 {"capture:" + capture.string(), true, ""},
                 {"capture:/nonexistent/folder/x.wav", false,
                  "the capture file /nonexistent/folder/x.wav cannot be created: No such file or "
                  "directory"},
                 {"capture:", false, "capture:"},
                 {"", false, "DITTARO_AUDIO is set but empty"},
                 {"loudspeaker", false, "loudspeaker"}};
    // Each case sets the variable for one init and frees afterwards, so an output opened by one
    // case is never seen by the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ScopedEnvironment audio("DITTARO_AUDIO", c.choice);
        EXPECT_EQ(library.init(), c.opens);
        // createStream succeeds only when init opened an output, so whether it returns a handle
        // follows c.opens.
        EXPECT_EQ(library.createStream(&CountingStream::proc, nullptr) != 0, c.opens);
        if (!c.opens) {
            // The reason is matched as a substring: for "capture:" the text only has to contain
            // "capture:" somewhere in errorText().
            EXPECT_NE(library.errorText().find(c.error), std::string::npos) << library.errorText();
        }
        library.free();
        // free must leave the library uninitialized even after a failed init.
        EXPECT_FALSE(library.initialized());
    }
    // The capture is written through the safe writer: whole under its name once it ends.
    EXPECT_TRUE(fs::exists(capture));
    // The safe writer's temporary sibling would start with a dot followed by the capture's file
    // name; none may be left in the temp folder once free has run.
    for (const auto& entry : fs::directory_iterator(capture.parent_path())) {
        EXPECT_FALSE(
            entry.path().filename().string().starts_with("." + capture.filename().string()))
            << entry.path();
    }
    fs::remove(capture);
}

TEST_F(AudioLibraryTest, StreamsAreOnlyCreatedForAnOpenOutput) {
    CountingStream stream;
    // Before init there is no output, so even a valid callback yields handle 0.
    EXPECT_EQ(library.createStream(&CountingStream::proc, &stream), 0u);
    ASSERT_TRUE(library.init());
    const StreamHandle handle = library.createStream(&CountingStream::proc, &stream);
    EXPECT_NE(handle, 0u);
    // Both buffer lengths defined by the library are accepted while an output is open and holds a
    // stream.
    EXPECT_TRUE(library.setBufferMs(AudioLibrary::kKeyboardBufferMs));
    EXPECT_TRUE(library.setBufferMs(AudioLibrary::kNormalBufferMs));
    library.free();
    // After free, the old handle no longer reports active.
    EXPECT_FALSE(library.isActive(handle));
    ASSERT_TRUE(library.init()) << "the output opens again after a release";
    // A handle created before free is not valid on the reopened output.
    EXPECT_FALSE(library.play(handle, true)) << "streams do not outlive a release";
}

TEST_F(AudioLibraryTest, StopAndPauseHoldTheCallbackBackUntilPlay) {
    ASSERT_TRUE(library.init());
    CountingStream stream;
    const StreamHandle handle = library.createStream(&CountingStream::proc, &stream);
    // New streams are created stopped; isActive turns true only after play.
    EXPECT_FALSE(library.isActive(handle)) << "a new stream waits for play";
    ASSERT_TRUE(library.play(handle, true));
    EXPECT_TRUE(library.isActive(handle));
    // More than five callbacks show the output is really pulling data, not just accepting the play
    // call.
    ASSERT_TRUE(waitUntil([&] { return stream.calls > 5; }));

    // The same hold-and-resume check runs first for stop and then for pause, through a pointer to
    // a member function with the signature bool(StreamHandle).
    for (bool (AudioLibrary::*hold)(StreamHandle) : {&AudioLibrary::stop, &AudioLibrary::pause}) {
        ASSERT_TRUE((library.*hold)(handle));
        EXPECT_FALSE(library.isActive(handle));
        // The count is taken once the hold has returned, and it must not change during the next 30
        // ms.
        const int calls = stream.calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(stream.calls, calls);
        // After either kind of hold, play(handle, false) must bring the callback back, shown by
        // more than five new calls.
        ASSERT_TRUE(library.play(handle, false));
        ASSERT_TRUE(waitUntil([&] { return stream.calls > calls + 5; }));
    }
    library.free();
}

class ToneOnTheDevice : public AudioLibraryTest {
protected:
    // Default settings; tests read fields such as pitch from it and change them directly.
    SoundSettings settings;
};

TEST_F(ToneOnTheDevice, NullDevicePlaysAListToItsEndInRealTime) {
    ASSERT_TRUE(library.init());
    SequenceTone tone(settings.pitch, SequenceTone::Phase::Continue);
    std::atomic<int> ends{0};
    // The end handler may run off the test thread, so the count is atomic.
    tone.setEndHandler([&ends] { ends.fetch_add(1); });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tone.play(library, {-400, 800, -400})); // 200 ms
    ASSERT_TRUE(waitUntil([&] { return ends > 0; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(tone.ended());
    // 180 ms leaves 20 ms of slack below the list's 200 ms; a null device that drained the stream
    // without pacing it would end much sooner.
    EXPECT_GE(elapsed, std::chrono::milliseconds(180)) << "pulled at the real-time pace";
    // A new list is accepted once the previous one has ended, and its own end raises the count to
    // two.
    ASSERT_TRUE(tone.play(library, {-80, 80})) << "the next list plays after the end";
    ASSERT_TRUE(waitUntil([&] { return ends > 1; }));
    library.free();
}

TEST_F(ToneOnTheDevice, CaptureDeviceRecordsWhatTheGeneratorProduced) {
    const fs::path capture = scratch("capture.wav");
    const std::vector<int> list{-80, 400, -240, 1200, -400};
    std::vector<std::int16_t> expected;
    {
        // The same list pulled directly, without a device.
        struct Direct : AudioOutput {
            // Direct only stores the callback and its user pointer, so the test can pull samples
            // itself with no device and no timing involved.
            StreamProc proc = nullptr;
            void* user = nullptr;
            StreamHandle createStream(StreamProc p, void* u) override {
                proc = p;
                user = u;
                // Handle 1 is the value the pull loop below passes back to proc.
                return 1;
            }
            bool play(StreamHandle, bool) override { return true; }
            bool stop(StreamHandle) override { return true; }
            bool pause(StreamHandle) override { return true; }
            bool isActive(StreamHandle) override { return false; }
        } direct;
        // ResetAtPlay and the same prepare arguments in both blocks are what let the direct pull
        // and the capture produce the same samples.
        SequenceTone tone(settings.pitch, SequenceTone::Phase::ResetAtPlay);
        tone.prepare(5, true, 7);
        ASSERT_TRUE(tone.play(direct, list));
        std::int16_t block[160];
        std::uint32_t bytes = 0;
        // Pulls 320-byte blocks (160 samples) until proc returns kStreamEnd; only bytes/2 samples
        // are kept, so a short last block keeps its true length.
        while ((bytes = direct.proc(1, block, sizeof block, direct.user)) != kStreamEnd) {
            expected.insert(expected.end(), block, block + bytes / 2);
        }
    }
    {
        ScopedEnvironment audio("DITTARO_AUDIO", "capture:" + capture.string());
        ASSERT_TRUE(library.init());
        SequenceTone tone(settings.pitch, SequenceTone::Phase::ResetAtPlay);
        tone.prepare(5, true, 7);
        // The waits before play and after the end give the capture silence on both sides of the
        // tone; the check at the end relies on the leading part.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(tone.play(library, list));
        ASSERT_TRUE(waitUntil([&] { return tone.ended(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        library.free();
    }
    const testing::WavFile wav = testing::readWav(capture);
    fs::remove(capture);
    EXPECT_EQ(wav.rate, 8000u);
    EXPECT_EQ(wav.channels, 1u);
    // The data size in the header must match the samples actually read: two bytes each.
    EXPECT_EQ(wav.dataSize, 2 * wav.samples.size());
    // The device and the direct pull can start with different numbers of zero samples, so both are
    // compared from their first non-zero sample.
    const auto firstSound = [](const std::vector<std::int16_t>& s) {
        return std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
    };
    const auto captured = firstSound(wav.samples);
    const std::vector<std::int16_t>::const_iterator generated = firstSound(expected);
    ASSERT_NE(captured, wav.samples.end());
    const auto length = expected.cend() - generated;
    // The capture must hold at least the rest of the generated samples, so std::equal does not
    // read past its end.
    ASSERT_GE(wav.samples.end() - captured, length);
    EXPECT_TRUE(std::equal(generated, expected.cend(), captured));
    // 80 samples at 8000 Hz are 10 ms, within the 20 ms slept before play.
    EXPECT_GE(captured - wav.samples.begin(), 80) << "the capture starts before the tone";
}

TEST_F(ToneOnTheDevice, CaptureKeepsTheTimeBetweenTwoPlaybacks) {
    const fs::path capture = scratch("gap.wav");
    {
        ScopedEnvironment audio("DITTARO_AUDIO", "capture:" + capture.string());
        ASSERT_TRUE(library.init());
        SequenceTone tone(settings.pitch, SequenceTone::Phase::Continue);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(tone.play(library, {400}));
            ASSERT_TRUE(waitUntil([&] { return tone.ended(); }));
            if (i == 0) {
                // Only the first round waits 300 ms; the capture must record that time as silence
                // rather than joining the two tones.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        }
        library.free();
    }
    const std::vector<std::int16_t> samples = testing::readWav(capture).samples;
    fs::remove(capture);
    // The longest silence between the first and the last sound sample.
    const auto first = std::find_if(samples.begin(), samples.end(), [](auto v) { return v != 0; });
    // last is a reverse iterator; last.base() points one past the last non-zero sample, so the
    // loop covers everything from the first sound to the last.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto v) { return v != 0; });
    ASSERT_NE(first, samples.end());
    long gap = 0;
    long run = 0;
    for (auto it = first; it != last.base(); ++it) {
        // run counts consecutive zeros and goes back to 0 on any sound sample; gap keeps the
        // longest run seen.
        run = *it == 0 ? run + 1 : 0;
        gap = std::max(gap, run);
    }
    // 8 * 270 = 2160 samples, 270 ms at 8000 Hz, which leaves 30 ms below the 300 ms sleep for
    // timing jitter.
    EXPECT_GE(gap, 8 * 270);
}

TEST_F(ToneOnTheDevice, SidetoneKeyedWhilePitchAndVolumeMove) {
    ASSERT_TRUE(library.init());
    Sidetone sidetone(library, settings);
    ASSERT_TRUE(sidetone.prepare());
    SoundTest soundTest(sidetone);
    // Twenty 2 ms key presses, with pitch stepping up from 400 by 40 and volume from 0 to 19 while
    // keyed, check that running() follows start and stop even as the settings change underneath.
    for (int i = 0; i < 20; ++i) {
        sidetone.start();
        EXPECT_TRUE(sidetone.running());
        settings.pitch = 400 + 40 * i;
        settings.volume = i;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sidetone.stop();
        EXPECT_FALSE(sidetone.running());
    }
    // With the sound test ticked, the sidetone must be running within 10 ms; it is unticked before
    // the sidetone is prepared again.
    soundTest.setTicked(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(sidetone.running());
    soundTest.setTicked(false);
    // Preparing again after overtones are switched on must succeed on the still open output.
    settings.overtones = true;
    EXPECT_TRUE(sidetone.prepare());
    library.free();
}

} // namespace
} // namespace dittaro
