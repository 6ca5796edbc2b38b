// SPDX-License-Identifier: GPL-3.0-or-later
// The recording of the keying tab and the timing graph, on the manual clock.

#include "keying_rig.h"

namespace dittaro::test {
namespace {

// Counts the graph's notifications besides what the rig's output keeps.
class GraphOutput : public RecordingOutput {
public:
    // Each call counts once; grown_ only ever goes from false to true, so it records whether any
    // notification so far reported growth.
    void graphChanged(bool grown) override {
        ++changes;
        grown_ = grown_ || grown;
    }
    void straightKeyWentDown() override { ++downs; }
    int changes = 0;
    int downs = 0;
    bool grown_ = false;
};

// Members are built in declaration order, so the session is built after the timers and output it
// is given.
struct StraightRig {
    ManualTimerService timers;
    GraphOutput output;
    KeyingSession session{timers, output};

    // softwareKeyer false selects the straight key; the default 100 BpM makes a 60 ms dot.
    explicit StraightRig(KeyingMode mode, int bpm = 100) {
        KeyingSettings settings;
        settings.softwareKeyer = false;
        settings.decoderBpm = bpm;
        settings.mode = mode;
        session.enterTab(settings);
    }
    // Both times are absolute on the manual clock and must not lie before nowMs(). For example,
    // key(5000, 5060) from 0 advances 5000 ms, presses, advances 60 ms and releases.
    void key(int downMs, int upMs) {
        timers.advance(static_cast<int>(downMs - timers.nowMs()));
        session.straightKey(true);
        timers.advance(static_cast<int>(upMs - timers.nowMs()));
        session.straightKey(false);
    }
};

// Trace: the 5000 ms wait is stored as -200, then +60, the 120 - 60 = 60 ms gap, +180, and the 500
// ms trailing wait as -200.
TEST(Recording, LeadingWaitBecomes200MsAndATrailingPauseFollows) {
    StraightRig rig(KeyingMode::Normal);
    rig.session.startRecording();
    rig.key(5000, 5060);
    rig.key(5120, 5300);
    rig.timers.advance(500);
    EXPECT_EQ(rig.session.stopRecording(), "-200+60-60+180-200");
    EXPECT_FALSE(rig.session.recording());
}

TEST(Recording, StopWithoutKeyingLeavesNothing) {
    StraightRig rig(KeyingMode::Normal);
    rig.session.startRecording();
    EXPECT_TRUE(rig.session.recording());
    rig.timers.advance(3000);
    EXPECT_EQ(rig.session.stopRecording(), "");
}

// At 100 BpM: the 1000 ms opening pause leaves slot 0 empty but marked as a boundary; the 60 ms
// dot gives 24, the 60 ms gap gives -24 and the 300 ms dash is cut to 98. That is five slots,
// reported with two notifications.
TEST(Recording, GraphModeDrawsEachElementAndPause) {
    StraightRig rig(KeyingMode::Graph);
    rig.key(1000, 1060); // after 1000 ms of pause: a boundary
    rig.key(1120, 1420); // a dash limited to 98 %
    rig.timers.advance(10);
    const auto shown = rig.session.graphShown(32);
    EXPECT_EQ(shown[0].value, 0); // 1000 ms: beyond 98 %, left empty
    EXPECT_TRUE(shown[0].boundary);
    EXPECT_EQ(shown[1].value, 24);
    EXPECT_EQ(shown[2].value, -24);
    EXPECT_EQ(shown[3].value, 98);
    EXPECT_EQ(rig.session.graphLength(), 5);
    EXPECT_EQ(rig.output.changes, 2);
    EXPECT_EQ(rig.output.downs, 2);
    EXPECT_FALSE(rig.output.grown_);
    rig.session.clearGraph(false);
    EXPECT_EQ(rig.session.graphLength(), 1);
    EXPECT_EQ(rig.session.graphShown(32)[1].value, 0);
}

TEST(Recording, OtherModesLeaveTheGraphAlone) {
    StraightRig rig(KeyingMode::Decoding);
    rig.key(100, 160);
    rig.timers.advance(10);
    EXPECT_EQ(rig.session.graphLength(), 1);
    EXPECT_EQ(rig.output.changes, 0);
}

// The pause is 30 ms before the suspension plus 40 ms after it, so 70; the 500 ms in between is
// not counted.
TEST(Recording, ReplaySuspendsTheSamplerAndItResumesWithoutReset) {
    StraightRig rig(KeyingMode::Normal);
    rig.session.startRecording();
    rig.key(100, 160);
    rig.timers.advance(30);
    rig.session.suspendSampler();
    // Not measured while suspended: the pause counts on from where it stood.
    rig.timers.advance(500);
    rig.session.resumeSampler();
    rig.key(rig.timers.nowMs() + 40, rig.timers.nowMs() + 100);
    rig.timers.advance(10);
    EXPECT_EQ(rig.session.stopRecording(), "-200+60-70+60-200");
}

// At 60 BpM a pause or mark is counted up to 3000 ms. Once that is reached, no timer is left
// scheduled.
TEST(Recording, TheSamplerRestsWhileNothingIsToBeTimedAndStaysExact) {
    const struct {
        KeyingMode mode;
        const char* decoded;
    } cases[] = {{KeyingMode::Normal, ""}, {KeyingMode::Decoding, "r "}, {KeyingMode::Graph, ""}};
    for (const auto& c : cases) {
        StraightRig rig(c.mode, 60);
        rig.session.startRecording();
        rig.timers.advance(2999);
        EXPECT_EQ(rig.timers.scheduled(), 1u) << "the pause is still counted";
        rig.timers.advance(2);
        EXPECT_EQ(rig.timers.scheduled(), 0u) << "saturated: nothing left to time";
        // A dot after the rest, a key held beyond the limit, a dot: . - . at 60 BpM.
        rig.key(10000, 10060);
        rig.timers.advance(100);
        rig.session.straightKey(true);
        rig.timers.advance(3100);
        EXPECT_EQ(rig.timers.scheduled(), 0u) << "held past the limit";
        rig.timers.advance(1240);
        rig.session.straightKey(false);
        rig.key(14600, 14660);
        EXPECT_EQ(rig.timers.scheduled(), 1u);
        rig.timers.advance(3001);
        EXPECT_EQ(rig.timers.scheduled(), 0u);
        // The key went down at 10160 and up at 14500, so it was held 4340 ms but is recorded as
        // +3000.
        EXPECT_EQ(rig.session.stopRecording(), "-200+60-100+3000-100+60-200");
        EXPECT_EQ(rig.output.text, c.decoded);
    }
}

} // namespace
} // namespace dittaro::test
