// SPDX-License-Identifier: GPL-3.0-or-later
// "Audio-Eingang" in the real window on a private PipeWire server: Morse played into the null
// sink is heard from its monitor (the server's default source), decoded into the decoder
// field, recorded with the lengths sent and drawn in the graph.

#include "app/window_fixture.h"
#include "keying/widgets/audio_input_controls.h"
#include "platform/headless_pipewire.h"
#include "support/played_morse.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace dittaro::test {
namespace {

class SoundInputOnPipeWire : public WindowTest {};

TEST_F(SoundInputOnPipeWire, MorsePlayedIntoTheSinkIsDecodedRecordedAndDrawn) {
    testing::HeadlessPipeWire server;
    ASSERT_TRUE(server.running()) << server.error();
    const testing::ScopedEnvironment audio("DITTARO_AUDIO", std::nullopt);
    const PlayedMorse played = writePlayedMorse(dir.path() / "wav" / "cq.wav", "cq de dl2abc", 20);
    // The straight key in "grafische Analyse", decoder speed far from what will be heard.
    dir.execute("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = 1, DecodierSpeed = 60, "
                "TastenModus = 3, DSR = 0, CTS = 0, RTS = 0");
    start();
    AudioInputControls& input = *window().parts().audioInput;
    clickBox(input.audioInputBox);
    ASSERT_TRUE(input.audioInputBox->isChecked());
    EXPECT_FALSE(input.audioInputMessage->isVisible());
    // A machine too busy to keep the sound server's period loses pieces of the sound (the
    // server's overruns), which no decoder can hear: such a take is played once more.
    QPlainTextEdit* field = find<QPlainTextEdit>("decoderText");
    const auto take = [&] {
        field->clear();
        find<QPushButton>("ButtonAufnahmeStart")->click();
        {
            const Playing playing(played.file);
            [[maybe_unused]] const bool heard = QTest::qWaitFor(
                [field] { return field->toPlainText().trimmed() == "cq de dl2abc"; }, 30000);
        }
        QTest::qWait(500);
        find<QPushButton>("ButtonAufnahmeStop")->click();
        return field->toPlainText().trimmed() == "cq de dl2abc" &&
               heardAgainstSent(window().practiceState().timing.text, played.timing).empty();
    };
    if (!take()) {
        take();
    }
    EXPECT_EQ(field->toPlainText().trimmed(), "cq de dl2abc");
    EXPECT_EQ(heardAgainstSent(window().practiceState().timing.text, played.timing), "");
    EXPECT_NEAR(input.pitchLabel->text().section(' ', 0, 0).toInt(), 700, 3)
        << input.pitchLabel->text().toStdString();
    EXPECT_TRUE(input.speedLabel->text().endsWith(" BpM"));
    EXPECT_NEAR(input.speedLabel->text().section(' ', 0, 0).toInt(), 100, 3)
        << input.speedLabel->text().toStdString();
    // The decoder speed followed what was heard, and the graph drew every tone: the graph's
    // length (its scroll bar's end) grows by a tone and its pause each.
    EXPECT_EQ(find<QLineEdit>("decoderSpeedField")->text(), "100");
    const std::vector<int> sent = parseTimingText(played.timing);
    const auto tones = std::count_if(sent.begin(), sent.end(), [](int ms) { return ms > 0; });
    EXPECT_EQ(find<QScrollBar>("ScrollBarGraph")->maximum(), 1 + 2 * tones);
}

} // namespace
} // namespace dittaro::test
