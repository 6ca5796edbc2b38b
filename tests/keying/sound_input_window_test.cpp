// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound in the real window on the silent audio device: "Audio-Eingang" without a
// sound input, and "Audiodatei dekodieren …" with a sound file, a long one cancelled and a
// file that is not sound.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/window_fixture.h"
#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/key_picture.h"
#include "support/reference_audio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

class SoundInputWindowTest : public WindowTest {
protected:
    void startOnKeyingTab() {
        dir.execute("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = 1, DecodierSpeed = "
                    "100, TastenModus = 1, DSR = 0, CTS = 0, RTS = 0");
        start();
    }
    QPlainTextEdit* decoderField() { return find<QPlainTextEdit>("decoderText"); }
    const MainMenu& menu() { return *window().parts().menu; }
    QPushButton* cancelButton() { return window().parts().status->cancelButton(); }

    // Machine-sent Morse at 20 WpM with a second of silence after it, as a WAV file.
    fs::path soundFile(const std::string& name, const std::string& text, int rate = 8000) {
        const fs::path file = dir.path() / "wav" / name;
        ReferenceWavFile wav(file.string(), rate);
        ReferenceSound sound;
        sound.sampleRate = rate;
        renderReference(machineTiming(text, 20) + "-1000", sound,
                        [&wav](std::span<const float> block) { wav.write(block); });
        return file;
    }
    // Chooses the file in the open dialog and waits until the decoding has ended.
    void decodeFile(const fs::path& file) {
        dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
        menu().decodeSoundFileItem->trigger();
        waitForEnd();
    }
    void waitForEnd() {
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return menu().decodeSoundFileItem->isEnabled(); }, 60000));
    }
};

// With the silent device there is no sound input: the strip says so, the box does not stay
// ticked, and the mouse still keys and records.
TEST_F(SoundInputWindowTest, WithoutASoundInputTheTabSaysSoAndTheOtherKeysWork) {
    startOnKeyingTab();
    AudioInputControls& audio = *window().parts().audioInput;
    EXPECT_TRUE(audio.audioInputPanel->isVisible());
    clickBox(audio.audioInputBox);
    EXPECT_FALSE(audio.audioInputBox->isChecked());
    EXPECT_TRUE(audio.audioInputMessage->isVisible());
    EXPECT_EQ(audio.audioInputMessage->text(), audio.noInputText);
    EXPECT_TRUE(audio.audioInputMessage->text().startsWith("Kein Audio-Eingang"));

    find<QPushButton>("ButtonAufnahmeStart")->click();
    KeyPicture* key = find<KeyPicture>("ImageHandtaste");
    QTest::mousePress(key, Qt::LeftButton);
    QTest::qWait(60);
    QTest::mouseRelease(key, Qt::LeftButton);
    QTest::qWait(50);
    find<QPushButton>("ButtonAufnahmeStop")->click();
    EXPECT_EQ(window().practiceState().timing.text.substr(0, 5), "-200+");

    // Another tab hides the strip; English names the missing input in English.
    window().selectTab(1);
    EXPECT_FALSE(audio.audioInputPanel->isVisible());
    window().chooseLanguage(2);
    window().selectTab(3);
    clickBox(audio.audioInputBox);
    EXPECT_TRUE(audio.audioInputMessage->text().startsWith("No sound input"));
    EXPECT_EQ(audio.audioInputBox->text(), "Sound input");
}

// The text comes into the decoder field (after what it held, on a line of its own) and what
// was heard becomes the timing text, ready for "Decodieren", the replay and the export.
TEST_F(SoundInputWindowTest, ASoundFileIsDecodedIntoTheDecoderField) {
    startOnKeyingTab();
    window().selectTab(1);
    const fs::path file = soundFile("cq.wav", "cq cq de dl2abc");
    decodeFile(file);
    EXPECT_EQ(window().currentTab(), 3);
    EXPECT_EQ(decoderField()->toPlainText(), "cq cq de dl2abc ");
    EXPECT_FALSE(cancelButton()->isVisible());
    const PracticeState& practice = window().practiceState();
    EXPECT_EQ(practice.timing.text.substr(0, 5), "-200+");
    EXPECT_TRUE(practice.timing.decodable);
    EXPECT_EQ(window().parts().status->text(2), "cq.wav");
    EXPECT_TRUE(find<QPushButton>("replayButton")->isEnabled());
    EXPECT_TRUE(menu().ExportTimingdatei->isEnabled());
    // The decoder speed follows what was heard: 20 WpM is 100 BpM, and "Decodieren" reads it.
    ASSERT_TRUE(find<QPushButton>("ButtonDecodieren")->isEnabled());
    find<QPushButton>("ButtonDecodieren")->click();
    EXPECT_EQ(decoderField()->toPlainText(), "cq cq de dl2abc \ncq cq de dl2abc");

    // MP3 goes through its decoder program.
    if (std::system("command -v lame >/dev/null") == 0) {
        const fs::path mp3 = dir.path() / "wav" / "cq.mp3";
        ASSERT_EQ(
            std::system(("lame --quiet '" + file.string() + "' '" + mp3.string() + "'").c_str()),
            0);
        decodeFile(mp3);
        EXPECT_EQ(decoderField()->toPlainText(),
                  "cq cq de dl2abc \ncq cq de dl2abc\ncq cq de dl2abc ");
    }
}

// A long file can be cancelled while the window goes on; what was heard so far stays in the
// field, the timing text stays as it was.
TEST_F(SoundInputWindowTest, ALongFileCanBeCancelled) {
    startOnKeyingTab();
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "the quick brown fox jumps over the lazy dog ";
    }
    const fs::path file = soundFile("long.wav", text);
    dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
    menu().decodeSoundFileItem->trigger();
    EXPECT_FALSE(menu().decodeSoundFileItem->isEnabled());
    EXPECT_TRUE(cancelButton()->isVisible());
    // The window answers while the worker decodes, and the bar moves.
    QProgressBar* bar = window().parts().status->progressBar();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 30000));
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    waitForEnd();
    EXPECT_FALSE(cancelButton()->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(window().practiceState().timing.text.empty());
    EXPECT_LT(decoderField()->toPlainText().size(), static_cast<qsizetype>(text.size() / 2));
    EXPECT_TRUE(dialogs.calls().size() == 1) << "no message after a cancel";
}

TEST_F(SoundInputWindowTest, AFileThatIsNotSoundIsNamedInAMessage) {
    startOnKeyingTab();
    const fs::path notes = dir.path() / "wav" / "notes.wav";
    std::ofstream(notes) << "cq cq de dl2abc\n";
    decodeFile(notes);
    ASSERT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::Information);
    EXPECT_EQ(dialogs.calls().back().text,
              QString::fromStdString("„" + notes.string() +
                                     "“ ist keine Audiodatei (WAV, MP3 "
                                     "oder Ogg)."));
    EXPECT_TRUE(window().practiceState().timing.text.empty());
    EXPECT_TRUE(window().parts().status->text(2).isEmpty());

    // Silence is sound, but nothing is heard in it.
    const fs::path silence = dir.path() / "wav" / "silence.wav";
    {
        ReferenceWavFile wav(silence.string(), 8000);
        wav.write(std::vector<float>(16000, 0.0f));
    }
    decodeFile(silence);
    EXPECT_EQ(dialogs.calls().back().text, QString::fromStdString("In „" + silence.string() +
                                                                  "“ sind keine Morsezeichen zu "
                                                                  "hören."));
    EXPECT_TRUE(window().practiceState().timing.text.empty());
}

} // namespace
} // namespace dittaro::test
