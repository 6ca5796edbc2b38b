// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of Morse from sound that need no thread: the ring between the input and the
// decoder, the text as the decoder revises it, what decode --live prints, and the keying
// session taking what was heard into its recording and graph.

#include "keying/heard_transcript.h"
#include "keying/live_text_printer.h"
#include "keying/sample_ring.h"
#include "keying_rig.h"

#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <vector>

namespace dittaro::test {
namespace {

TEST(SampleRing, HandsOverInOrderAcrossTheWrapAndCountsWhatFindsNoRoom) {
    SampleRing ring(6); // room for 8
    std::vector<float> in(5);
    std::vector<float> out(8);
    float next = 0;
    float expected = 0;
    // Many rounds carry the positions around the ring several times.
    for (int round = 0; round < 20; ++round) {
        std::iota(in.begin(), in.end(), next);
        ASSERT_EQ(ring.write(in), 5u);
        next += 5;
        const std::size_t n = ring.read(std::span<float>(out.data(), 3 + round % 3));
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(out[i], expected++);
        }
        while (const std::size_t m = ring.read(out)) {
            for (std::size_t i = 0; i < m; ++i) {
                ASSERT_EQ(out[i], expected++);
            }
        }
    }
    EXPECT_EQ(ring.dropped(), 0u);
    // Full: what does not fit is dropped and counted, what fits stays whole.
    std::iota(in.begin(), in.end(), 0.0f);
    EXPECT_EQ(ring.write(in), 5u);
    EXPECT_EQ(ring.write(in), 3u);
    EXPECT_EQ(ring.dropped(), 2u);
    EXPECT_EQ(ring.read(out), 8u);
    EXPECT_EQ(out[7], 2.0f);
}

TEST(HeardTranscript, KeepsTheTextAsRevisedAndTheTimingAsARecording) {
    HeardTranscript heard;
    heard.keyDown(2500);
    heard.keyUp(60);
    heard.keyDown(60);
    heard.keyUp(180);
    for (const char* piece : {" ", "e", "t", " ", "a"}) {
        heard.decoded(piece);
    }
    heard.withdraw(3); // "t", " ", "a"
    heard.decoded("n ");
    EXPECT_EQ(heard.text(), "en");
    heard.withdraw(10); // more than there is
    EXPECT_EQ(heard.text(), "");
    EXPECT_TRUE(heard.heard());
    EXPECT_EQ(heard.timingText(), "-200+60-60+180-200");
    EXPECT_FALSE(HeardTranscript().heard());
    EXPECT_EQ(HeardTranscript().timingText(), "");
}

TEST(HeardEdit, AWithdrawalTakesFromTheNewTextFirst) {
    struct Case {
        const char* text;
        int withdrawn;
        int count;
        const char* textAfter;
        int withdrawnAfter;
    };
    const Case cases[] = {
        {"abc", 0, 2, "a", 0}, {"abc", 0, 3, "", 0}, {"abc", 0, 5, "", 2},
        {"", 1, 2, "", 3},     {"ab", 4, 1, "a", 4},
    };
    for (const Case& c : cases) {
        HeardEdit edit{c.withdrawn, c.text};
        edit.withdraw(c.count);
        EXPECT_EQ(edit.text, c.textAfter) << c.text << " - " << c.count;
        EXPECT_EQ(edit.withdrawn, c.withdrawnAfter) << c.text << " - " << c.count;
    }
}

// What decode --live prints: on a terminal at once and revised in place; into a pipe only
// once the speed has settled, so nothing printed is ever taken back.
TEST(LiveTextPrinter, PrintsAsItComesAndRevisesOnlyWhereItCan) {
    struct Step {
        const char* text; // decoded, or nullptr for a withdrawal
        int withdrawn;
        bool settled;
    };
    // The decoder revises what it decided before the speed settled.
    const std::vector<Step> steps{
        {" ", 0, false},     {"c", 0, false}, {"q", 0, false},    {nullptr, 1, false},
        {"d", 0, false},     {" ", 0, false}, {"\xE4", 0, false}, {" ", 0, false},
        {nullptr, 2, false}, {"e", 0, true},  {" ", 0, true},
    };
    struct Case {
        bool terminal;
        const char* printed;
    };
    const Case cases[] = {
        // The blank before the first character and the last one are never printed.
        {true, "cq\b \bd \xC3\xA4\b \be\n"},
        {false, "cd e\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "pipe");
        std::ostringstream out;
        bool settled = false;
        LiveTextPrinter printer(out, LiveTextPrinter::Output::Text, c.terminal,
                                [&settled] { return settled; });
        EXPECT_FALSE(printer.printedAny());
        for (const Step& step : steps) {
            settled = step.settled;
            if (step.text != nullptr) {
                printer.decoded(step.text);
            } else {
                printer.withdraw(step.withdrawn);
            }
        }
        printer.finish();
        EXPECT_EQ(out.str(), c.printed);
        EXPECT_TRUE(printer.printedAny());
    }
}

TEST(LiveTextPrinter, TheTimingTextComesTokenByTokenAsARecordingHoldsIt) {
    std::ostringstream out;
    LiveTextPrinter printer(out, LiveTextPrinter::Output::Timing, false, [] { return true; });
    printer.keyDown(3000);
    printer.keyUp(60);
    EXPECT_EQ(out.str(), "-200+60");
    printer.decoded("e");
    printer.keyDown(180);
    printer.keyUp(180);
    printer.finish();
    EXPECT_EQ(out.str(), "-200+60-180+180-200\n");

    std::ostringstream silent;
    LiveTextPrinter nothing(silent, LiveTextPrinter::Output::Timing, false, [] { return true; });
    nothing.finish();
    EXPECT_FALSE(nothing.printedAny());
    EXPECT_EQ(silent.str(), "");
}

// What the sound input heard goes into the recording with its measured lengths, whichever key
// "Software Keyer" chose, and is dropped where a straight key's events would be.
TEST(HeardKeying, GoesIntoTheRecordingAsMeasured) {
    struct Case {
        const char* name;
        bool softwareKeyer;
        bool tabShown;
        bool inputEnabled;
        const char* recorded;
    };
    const Case cases[] = {
        {"straight key", false, true, true, "-200+60-60+180-200"},
        {"keyer", true, true, true, "-200+60-60+180-200"},
        {"tab hidden", false, false, true, ""},
        {"replay running", false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyingRig rig;
        KeyingSettings settings;
        settings.softwareKeyer = c.softwareKeyer;
        if (c.tabShown) {
            rig.session.enterTab(settings);
        }
        rig.session.setInputEnabled(c.inputEnabled);
        rig.session.startRecording();
        rig.session.heardPause(3000);
        rig.session.heardTone(60);
        rig.session.heardPause(60);
        rig.session.heardTone(180);
        EXPECT_EQ(rig.session.stopRecording(), c.recorded);
        // Neither the sidetone nor the transmitter follows what was heard.
        EXPECT_TRUE(rig.output.tones.empty());
        EXPECT_TRUE(rig.output.transmitter.empty());
    }
}

TEST(HeardKeying, DrawsItsBarsInTheGraphAtTheDecoderSpeed) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.softwareKeyer = false;
    settings.decoderBpm = 100;
    settings.mode = KeyingMode::Graph;
    rig.session.enterTab(settings);
    rig.session.clearGraph(true);
    rig.session.heardPause(3000);
    rig.session.heardTone(60);
    rig.session.heardPause(60);
    rig.session.heardTone(180);
    ASSERT_EQ(rig.session.graphLength(), 5);
    const auto shown = rig.session.graphShown(TimingGraph::kShown);
    // The long first pause leaves its slot empty; a dot at the decoder speed is 24 % high, a
    // dash 72 %, an element gap -24 %.
    EXPECT_EQ(shown[0].value, 0);
    EXPECT_EQ(shown[1].value, 24);
    EXPECT_EQ(shown[2].value, -24);
    EXPECT_EQ(shown[3].value, 72);
}

} // namespace
} // namespace dittaro::test
