// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/stream_mixer.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace dittaro::audio {
namespace {

// A stream that gives a constant value, optionally only so many samples before its end,
// and at most `chunk` samples per call.
struct Source {
    std::int16_t value = 0;
    long remaining = -1; // -1: endless
    // SIZE_MAX puts no limit on each call; 0 makes every call hand back zero bytes.
    std::size_t chunk = SIZE_MAX;
    int calls = 0;
    StreamMixer* mixer = nullptr;
    // Zero turns this off. The handle is only checked against 0, and stop() is called on the
    // handle passed in.
    DITTARO_HSTREAM stopOnCall = 0; // stops this stream from inside its second call

    // length and the return value are in bytes and samples are 16-bit, so a call fills at most
    // length / 2 samples and returns twice the number it wrote.
    static std::uint32_t proc(DITTARO_HSTREAM handle, void* buffer, std::uint32_t length,
                              void* user) {
        auto& self = *static_cast<Source*>(user);
        ++self.calls;
        // The stream is stopped from inside the callback, yet this call still goes on to fill and
        // return its samples.
        if (self.stopOnCall != 0 && self.calls == 2) {
            self.mixer->stop(handle);
        }
        if (self.remaining == 0) {
            // Only an exact 0 ends the stream. The endless value -1 never counts down.
            return DITTARO_STREAMPROC_END;
        }
        // For example, a 10-sample block (length 20) with chunk 3 and 5 samples remaining gives
        // count 3, leaving 2 for the next call.
        std::size_t count = std::min<std::size_t>(length / 2, self.chunk);
        if (self.remaining > 0) {
            count = std::min<std::size_t>(count, static_cast<std::size_t>(self.remaining));
            self.remaining -= static_cast<long>(count);
        }
        std::fill_n(static_cast<std::int16_t*>(buffer), count, self.value);
        return static_cast<std::uint32_t>(2 * count);
    }
};

std::vector<std::int16_t> mix(StreamMixer& mixer, std::size_t count) {
    // Pre-filled with 0x1234, so any sample that render leaves unwritten shows up; each expected 0
    // proves that silence was written.
    std::vector<std::int16_t> out(count, 0x1234);
    mixer.render(out.data(), count);
    return out;
}

TEST(StreamMixer, SumsPlayingStreamsWithSaturation) {
    const struct {
        std::int16_t a, b, mixed;
    } cases[] = {
        {1000, 2000, 3000}, {30000, 10000, 32767}, {-30000, -10000, -32768}, {20000, -20000, 0}};
    for (const auto& c : cases) {
        StreamMixer mixer;
        Source a{c.a}, b{c.b};
        const DITTARO_HSTREAM ha = mixer.create(&Source::proc, &a);
        const DITTARO_HSTREAM hb = mixer.create(&Source::proc, &b);
        ASSERT_NE(ha, hb);
        mixer.play(ha, true);
        mixer.play(hb, true);
        EXPECT_EQ(mix(mixer, 4), std::vector<std::int16_t>(4, c.mixed)) << c.a << " + " << c.b;
    }
}

TEST(StreamMixer, OnlyPlayingStreamsArePulled) {
    StreamMixer mixer;
    Source source{500};
    const DITTARO_HSTREAM handle = mixer.create(&Source::proc, &source);
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_STOPPED) << "created stopped";
    EXPECT_EQ(mix(mixer, 3), std::vector<std::int16_t>(3, 0));

    EXPECT_TRUE(mixer.play(handle, true));
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_PLAYING);
    EXPECT_EQ(mix(mixer, 3), std::vector<std::int16_t>(3, 500));
    EXPECT_TRUE(mixer.pause(handle));
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_PAUSED);
    // The number of calls is noted before rendering while paused, and it must not grow: a paused
    // stream is not asked for samples.
    const int callsWhilePaused = source.calls;
    EXPECT_EQ(mix(mixer, 3), std::vector<std::int16_t>(3, 0));
    EXPECT_EQ(source.calls, callsWhilePaused);
    // Passing false resumes a paused stream, as opposed to the true used when starting.
    EXPECT_TRUE(mixer.play(handle, false)) << "resume";
    EXPECT_EQ(mix(mixer, 3), std::vector<std::int16_t>(3, 500));
    EXPECT_TRUE(mixer.stop(handle));
    EXPECT_FALSE(mixer.pause(handle)) << "a stopped stream cannot pause";
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_STOPPED);
    EXPECT_EQ(mix(mixer, 3), std::vector<std::int16_t>(3, 0));
    EXPECT_TRUE(mixer.play(handle, true)) << "a stopped stream plays again";
}

TEST(StreamMixer, EndedStreamGivesItsLastSamplesAndIsReleased) {
    StreamMixer mixer;
    // Five samples, then END. In an 8-sample block the first call fills 5 and the next returns
    // END, so the last 3 are silence.
    Source source{700, 5};
    const DITTARO_HSTREAM handle = mixer.create(&Source::proc, &source);
    mixer.play(handle, true);
    EXPECT_EQ(mix(mixer, 8), (std::vector<std::int16_t>{700, 700, 700, 700, 700, 0, 0, 0}));
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_STOPPED);
    // After its end the stream is released, so play and stop fail as they do for an unknown
    // handle, and render no longer calls it.
    EXPECT_FALSE(mixer.play(handle, true));
    EXPECT_FALSE(mixer.stop(handle));
    const int calls = source.calls;
    mix(mixer, 8);
    EXPECT_EQ(source.calls, calls);
}

TEST(StreamMixer, ShortAnswersAreAskedAgainUntilTheBlockIsFull) {
    StreamMixer mixer;
    // With 3 samples per call, a 10-sample block needs calls of 3, 3, 3 and 1, which gives the 4
    // calls checked below.
    Source source{100, -1, 3};
    const DITTARO_HSTREAM handle = mixer.create(&Source::proc, &source);
    mixer.play(handle, true);
    EXPECT_EQ(mix(mixer, 10), std::vector<std::int16_t>(10, 100));
    EXPECT_EQ(source.calls, 4);
}

TEST(StreamMixer, StreamThatGivesNothingLeavesSilence) {
    StreamMixer mixer;
    // chunk 0 returns zero bytes. The mixer asks once, does not ask again in the same block, and
    // leaves the stream playing.
    Source source{100, -1, 0};
    const DITTARO_HSTREAM handle = mixer.create(&Source::proc, &source);
    mixer.play(handle, true);
    EXPECT_EQ(mix(mixer, 4), std::vector<std::int16_t>(4, 0));
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_PLAYING);
}

TEST(StreamMixer, CallbackMayStopItsOwnStream) {
    StreamMixer mixer;
    // Two samples per call into a 6-sample block. The first call gives 2, the second stops the
    // stream but still gives 2, and nothing fills the last two.
    Source source{100, -1, 2};
    source.mixer = &mixer;
    const DITTARO_HSTREAM handle = mixer.create(&Source::proc, &source);
    source.stopOnCall = handle;
    mixer.play(handle, true);
    // The second call stops the stream but still delivers its two samples.
    EXPECT_EQ(mix(mixer, 6), (std::vector<std::int16_t>{100, 100, 100, 100, 0, 0}));
    EXPECT_EQ(mixer.activity(handle), DITTARO_ACTIVE_STOPPED);
}

// The library refuses Init, SetConfig and Free from inside a callback; every other thread,
// and the device thread between blocks, must still be let through.
TEST(StreamMixer, KnowsItIsMixingOnlyOnTheRenderingThreadInsideTheCallbacks) {
    struct Probe {
        StreamMixer* mixer = nullptr;
        bool insideOnOwnThread = false;
        // Starts true, so the check fails if the probing thread never stores its answer.
        bool insideSeenFromOtherThread = true;
        static std::uint32_t proc(DITTARO_HSTREAM, void*, std::uint32_t, void* user) {
            auto& self = *static_cast<Probe*>(user);
            self.insideOnOwnThread = self.mixer->mixingOnThisThread();
            std::thread other(
                [&self] { self.insideSeenFromOtherThread = self.mixer->mixingOnThisThread(); });
            other.join();
            // Ending after the first call is enough for both probes, which have already run by
            // then.
            return DITTARO_STREAMPROC_END;
        }
    };
    StreamMixer mixer;
    Probe probe{&mixer};
    mixer.play(mixer.create(&Probe::proc, &probe), true);
    // Checked before, during and after render, so the flag holds only within the rendering call
    // and only on its thread.
    EXPECT_FALSE(mixer.mixingOnThisThread());
    mix(mixer, 4);
    EXPECT_TRUE(probe.insideOnOwnThread);
    EXPECT_FALSE(probe.insideSeenFromOtherThread);
    EXPECT_FALSE(mixer.mixingOnThisThread()) << "after the block";
}

TEST(StreamMixer, NoStreamWithoutCallbackAndUnknownHandlesDoNothing) {
    StreamMixer mixer;
    // A null callback gives handle 0. Handle 77 was never created, so every call on it fails and
    // it reports stopped.
    EXPECT_EQ(mixer.create(nullptr, nullptr), 0u);
    EXPECT_FALSE(mixer.play(77, true));
    EXPECT_FALSE(mixer.stop(77));
    EXPECT_FALSE(mixer.pause(77));
    EXPECT_EQ(mixer.activity(77), DITTARO_ACTIVE_STOPPED);
}

} // namespace
} // namespace dittaro::audio
