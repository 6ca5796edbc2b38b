// SPDX-License-Identifier: GPL-3.0-or-later
// The Koch trainer window on a manual clock and a pulled audio output: what it shows, its
// settings dialog with snapshot and fallbacks, and closing.

#include "engine/fake_audio_output.h"
#include "koch/koch_order.h"
#include "koch/widgets/koch_trainer_settings_dialog.h"
#include "koch/widgets/koch_trainer_window.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/timers/manual_timer_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace dittaro {
namespace {

// Runs the KochTrainerWindow widget with a manual timer, a fake audio output whose samples the
// test pulls, and scripted dialog results. A real settings dialog is shared by every window a test
// builds. Helpers advance the clock and process Qt events, pull the last stream and let the rest
// pass, and click keys into the answer field. Each test can then step through presenting,
// answering and the settings dialog, and read the labels, status fields and boxes. One
// QApplication is created for the whole suite.
class KochTrainerWindowTest : public ::testing::Test {
protected:
    // QApplication must be given argc and argv that outlive it, hence the statics; the instance
    // check avoids creating a second application.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "koch_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    void open(int level = 2) {
        // kKoch1 at the given level with default trainer values, which the first test shows as
        // 70..110 BpM, 400..1200 Hz, "weich" and 1:3.
        KochTrainerSetup setup{kKoch1, level, KochTrainerValues{}, 4};
        window = std::make_unique<KochTrainerWindow>(setup, KochTrainerTexts{}, settings, dialogs,
                                                     audio, timers, nullptr);
    }

    void advance(int ms) {
        timers.advance(ms);
        // Events are processed after each advance, so widget updates made from the trainer's
        // timers are visible to the checks that follow.
        QApplication::processEvents();
    }

    // The last stream plays out, and the rest after it passes.
    std::vector<std::int16_t> playOut() {
        // 1 << 20 samples is far more than one character lasts, so the whole stream is taken.
        std::vector<std::int16_t> samples = audio.pull(audio.last(), 1 << 20);
        QApplication::processEvents();
        advance(KochTrainer::kRestMs);
        return samples;
    }

    void type(char key) {
        // Keys are sent to EditAntwort as real key clicks, so the window's own key handling
        // reaches the trainer.
        QTest::keyClick(window->EditAntwort, key);
        QApplication::processEvents();
    }

    QString status(int field) {
        return window->StatusFields[static_cast<std::size_t>(field)]->text();
    }

    ManualTimerService timers;
    testing::FakeAudioOutput audio;
    ScriptedDialogs dialogs;
    KochTrainerSettingsDialog settings{nullptr};
    std::unique_ptr<KochTrainerWindow> window;
};

TEST_F(KochTrainerWindowTest, OpensWithItsDisplaysAndPresentsAfterTwoSeconds) {
    open();
    EXPECT_EQ(window->LabelFehler->text(), "Fehler 0/0 = 0.0 %");
    // The order field is split after three characters because opening raised level 2 to 3, as
    // status field 7 shows.
    EXPECT_EQ(window->EditReihenfolge->text().left(6), "fjs  l");
    EXPECT_EQ(status(0), "70 BpM");
    EXPECT_EQ(status(1), "110 BpM");
    EXPECT_EQ(status(2), "400 Hz");
    EXPECT_EQ(status(3), "1200 Hz");
    EXPECT_EQ(status(4), "");
    EXPECT_EQ(status(5), "weich");
    EXPECT_EQ(status(6), "1:3");
    EXPECT_EQ(status(7), "Koch: 3/41");
    // Both buttons stay disabled until the first character has been presented.
    EXPECT_FALSE(window->ButtonSchliessen->isEnabled());
    EXPECT_FALSE(window->ButtonEinstellungen->isEnabled());
    // Opening presets the settings dialog: speed boxes 1 and 5 for 70 and 110, tone boxes 0 and 8
    // for 400 and 1200, and hardness item 2.
    EXPECT_TRUE(settings.CheckBoxSpeed[1]->isChecked()) << "70";
    EXPECT_TRUE(settings.CheckBoxSpeed[5]->isChecked()) << "110";
    EXPECT_TRUE(settings.CheckBoxTone[0]->isChecked());
    EXPECT_TRUE(settings.CheckBoxTone[8]->isChecked());
    EXPECT_TRUE(settings.RadioButtonHardness[2]->isChecked());
    EXPECT_EQ(settings.windowTitle(), "Einstellungen Koch Trainer");

    advance(KochTrainer::kStartDelayMs);
    EXPECT_TRUE(window->ButtonSchliessen->isEnabled());
    EXPECT_TRUE(window->ButtonEinstellungen->isEnabled());
    const auto samples = playOut();
    // There are more samples than the 560 leading and 1600 trailing samples of silence, so a tone
    // lies between them.
    EXPECT_GT(samples.size(), 560u + 1600u);
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0) << "a tone sounded";
}

TEST_F(KochTrainerWindowTest, AWrongAnswerShowsInYellowAndInTheConfusions) {
    open();
    advance(KochTrainer::kStartDelayMs);
    playOut();
    const char current = window->trainer().current();
    const char wrong = current == 'f' ? 'j' : 'f';
    type(wrong);
    EXPECT_EQ(window->EditAntwort->text(), QStringLiteral(" ") + QLatin1Char(wrong));
    // Yellow is detected through the colour triplet in the answer field's style sheet.
    EXPECT_TRUE(window->EditAntwort->styleSheet().contains("255, 255, 80"));
    EXPECT_EQ(window->LabelVerwechslungen->text(),
              QString(QLatin1Char(wrong)) + QLatin1Char(current) + QLatin1Char(' '));
    EXPECT_EQ(window->LabelFehler->text(), "Fehler 1/1 = 100.0 %");
    // The progress bar counts tenths of a percent up to 1000, so 1 error in 1 attempt fills it.
    EXPECT_EQ(window->ProgressBarFehler->maximum(), 1000);
    EXPECT_EQ(window->ProgressBarFehler->value(), 1000);
    EXPECT_EQ(window->LabelGrenze->text(), "100 %");

    type(current); // the replay still plays: ignored
    EXPECT_TRUE(window->trainer().inErrorState());
    playOut();
    EXPECT_EQ(window->EditAntwort->text(), "") << "emptied after the rest";
    type(current);
    EXPECT_FALSE(window->trainer().inErrorState());
    EXPECT_FALSE(window->EditAntwort->styleSheet().contains("255, 255, 80"));
}

TEST_F(KochTrainerWindowTest, SettingsTakeTheTickedExtremesAndFallBackTo110And800) {
    open();
    advance(KochTrainer::kStartDelayMs);
    // The scripted exec changes the boxes as a user would and returns the button pressed.
    dialogs.onExec = [this](QDialog&) {
        // With no speed box left ticked, the fallback to 110 applies and ticks box 5. The tones
        // keep box 0 (400) and gain box 2, giving 400..600.
        for (QCheckBox* box : settings.CheckBoxSpeed) {
            box->setChecked(false);
        }
        settings.CheckBoxTone[8]->setChecked(false);
        settings.CheckBoxTone[2]->setChecked(true); // 400 .. 600
        settings.CheckBoxObertoene->setChecked(true);
        settings.RadioButtonRatio[1]->setChecked(true);
        settings.RadioButtonHardness[0]->setChecked(true);
        return int(QDialog::Accepted);
    };
    window->ButtonEinstellungen->click();
    EXPECT_TRUE(settings.CheckBoxSpeed[5]->isChecked()) << "\"110\" ticked";
    EXPECT_EQ(status(0), "110 BpM");
    EXPECT_EQ(status(1), "110 BpM");
    EXPECT_EQ(status(3), "600 Hz");
    EXPECT_EQ(status(4), "Obertöne");
    EXPECT_EQ(status(5), "hart");
    EXPECT_EQ(status(6), "1:3,5");
    EXPECT_EQ(window->trainer().speed(), 110);
    EXPECT_GE(window->trainer().tone(), 400);
    EXPECT_LE(window->trainer().tone(), 600);

    // Cancel brings back the boxes as they were when the dialog opened.
    const KochTrainerBoxes before = settings.boxes();
    dialogs.onExec = [this](QDialog&) {
        settings.CheckBoxSpeed[0]->setChecked(true);
        settings.CheckBoxObertoene->setChecked(false);
        return int(QDialog::Rejected);
    };
    window->ButtonEinstellungen->click();
    // Rejecting restores the boxes captured before exec and leaves the trainer's values as they
    // were.
    EXPECT_EQ(settings.boxes(), before);
    EXPECT_EQ(window->trainer().values().lowestSpeed, 110);
}

// The longest stretch of samples that are all 0, leaving out the first 50 ms, in which a band
// rises from silence.
std::size_t longestSilence(const std::vector<std::int16_t>& samples) {
    std::size_t longest = 0;
    std::size_t run = 0;
    // Starting at sample 400, which is 50 ms at 8000 samples per second, skips the rise; a shorter
    // vector gives 0.
    for (std::size_t i = std::min<std::size_t>(400, samples.size()); i < samples.size(); ++i) {
        run = samples[i] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// "Bandbedingungen anwenden" in the settings: from then on the characters come with the band's
// noise between their elements; unticked, or cancelled, they stay clean.
TEST_F(KochTrainerWindowTest, ItsBandBoxPlaysTheTrainerUnderTheBandConditions) {
    // The poor band preset is carried in the setup, but the last field, false, leaves it unapplied
    // at first.
    KochTrainerSetup setup{kKoch1, 2, KochTrainerValues{}, 4, bandPreset(BandPreset::Poor), false};
    window = std::make_unique<KochTrainerWindow>(setup, KochTrainerTexts{}, settings, dialogs,
                                                 audio, timers, nullptr);
    EXPECT_FALSE(settings.CheckBoxBand->isChecked());
    EXPECT_EQ(settings.CheckBoxBand->text(), "Bandbedingungen anwenden");
    advance(KochTrainer::kStartDelayMs);
    // Clean playback has more than 200 zero samples in a row, that is 25 ms, between its elements.
    EXPECT_GT(longestSilence(playOut()), 200u) << "clean: the gaps are silent";

    dialogs.onExec = [this](QDialog&) {
        settings.CheckBoxBand->setChecked(true);
        return int(QDialog::Rejected);
    };
    window->ButtonEinstellungen->click();
    EXPECT_FALSE(settings.CheckBoxBand->isChecked()) << "cancel unticks it again";
    EXPECT_FALSE(window->bandApplied());

    dialogs.onExec = [this](QDialog&) {
        settings.CheckBoxBand->setChecked(true);
        return int(QDialog::Accepted);
    };
    window->ButtonEinstellungen->click();
    EXPECT_TRUE(window->bandApplied());
    // A wrong answer replays the character: now on the band.
    const char current = window->trainer().current();
    // A wrong answer forces a replay, which is the first playback after the band was accepted.
    type(current == 'f' ? 'j' : 'f');
    const std::vector<std::int16_t> onTheBand = playOut();
    EXPECT_GT(onTheBand.size(), 1600u);
    // Fewer than 10 zero samples in a row means noise fills the gaps between elements.
    EXPECT_LT(longestSilence(onTheBand), 10u) << "noise fills the gaps";

    // Opened with the box ticked, it plays on the band from the first character.
    setup.bandApplied = true;
    // A new window on the same settings dialog presets the band box from its setup.
    window = std::make_unique<KochTrainerWindow>(setup, KochTrainerTexts{}, settings, dialogs,
                                                 audio, timers, nullptr);
    EXPECT_TRUE(settings.CheckBoxBand->isChecked());
    advance(KochTrainer::kStartDelayMs);
    EXPECT_LT(longestSilence(playOut()), 10u);
}

// A click lands where the box is drawn: the window finds the widget under the pointer as it
// would for a real mouse, so a neighbour lying over a box would take its click.
TEST_F(KochTrainerWindowTest, EverySettingsBoxTogglesWhereItIsClicked) {
    // Starts with every box unticked, so the effect of each click is seen alone.
    settings.clear();
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    std::vector<QCheckBox*> boxes(settings.CheckBoxSpeed.begin(), settings.CheckBoxSpeed.end());
    boxes.insert(boxes.end(), settings.CheckBoxTone.begin(), settings.CheckBoxTone.end());
    for (QCheckBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The box's centre is mapped into the dialog's coordinates and the click goes to the
        // window handle, so Qt itself finds the widget under that point.
        const QPoint centre = box->mapTo(&settings, box->rect().center());
        QTest::mouseClick(settings.windowHandle(), Qt::LeftButton, {}, centre);
        QApplication::processEvents();
        EXPECT_TRUE(box->isChecked());
        // Only the clicked box may become ticked; a neighbour lying over it would take the click
        // and show up here.
        for (QCheckBox* other : boxes) {
            EXPECT_EQ(other->isChecked(), other == box) << other->objectName().toStdString();
        }
        box->setChecked(false);
    }
    settings.hide();
}

// The widest texts each status field can hold, in the three languages and at the usual font
// sizes: each shows whole.
TEST_F(KochTrainerWindowTest, EveryStatusFieldShowsItsWholeText) {
    struct Language {
        const char* name;
        KochTrainerTexts texts;
    };
    const auto texts = [](const char* unit, const char* overtones,
                          std::array<const char*, 3> hardness) {
        KochTrainerTexts t;
        t.speedUnit = QString::fromUtf8(unit);
        t.overtones = QString::fromUtf8(overtones);
        for (std::size_t i = 0; i < 3; ++i) {
            t.hardness[i] = QString::fromUtf8(hardness[i]);
        }
        return t;
    };
    const Language languages[] = {
        {"Deutsch", texts("BpM", "Obertöne", {"&hart", "&mittel", "&weich"})},
        {"English", texts("cpm", "Overtones", {"&Hard", "&Medium", "&Soft"})},
        {"Français", texts("car/min", "Harmoniques", {"&Dure", "&Moyenne", "&Souple"})},
    };
    // The application font is changed for each size and restored at the end.
    const QFont original = QApplication::font();
    for (const int points : {8, 9, 10, 11, 12, 14}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        for (const Language& language : languages) {
            for (const int hardness : {2, 5, 8}) {
                SCOPED_TRACE(std::string(language.name) + ", " + std::to_string(points) +
                             " pt, hardness " + std::to_string(hardness));
                const std::string order = kKoch2;
                // Large speed and tone values with overtones on give long texts, and each of the
                // three hardness values is tried in turn.
                KochTrainerValues values{1, 150, 160, 1100, 1200, hardness, true};
                // Koch 2 at its full length gives the widest level text, "Koch: 47/47".
                KochTrainerWindow trainer({order, static_cast<int>(order.size()), values, 4},
                                          language.texts, settings, dialogs, audio, timers,
                                          nullptr);
                trainer.show();
                for (QLabel* field : trainer.StatusFields) {
                    // The room is the label's contents width less its margin on both sides.
                    const int room = field->contentsRect().width() - 2 * field->margin();
                    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room)
                        << field->objectName().toStdString() << " \"" << field->text().toStdString()
                        << "\"";
                }
                EXPECT_EQ(trainer.StatusFields[7]->text(),
                          QStringLiteral("Koch: %1/%1").arg(order.size()));
            }
        }
    }
    QApplication::setFont(original);
}

TEST_F(KochTrainerWindowTest, OnlyItsButtonClosesItAndClearsTheSettingsBoxes) {
    open(7);
    advance(KochTrainer::kStartDelayMs);
    window->show();
    // Escape, which rejects a plain QDialog, leaves the trainer open.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Escape does not close the trainer";
    window->ButtonSchliessen->click();
    EXPECT_FALSE(window->isVisible());
    // Closing through the button accepts the window, keeps level 7 and clears every speed, tone,
    // hardness and ratio box in the shared settings dialog.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->level(), 7);
    for (QCheckBox* box : settings.CheckBoxSpeed) {
        EXPECT_FALSE(box->isChecked());
    }
    for (QCheckBox* box : settings.CheckBoxTone) {
        EXPECT_FALSE(box->isChecked());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(settings.RadioButtonHardness[i]->isChecked());
        EXPECT_FALSE(settings.RadioButtonRatio[i]->isChecked());
    }
}

} // namespace
} // namespace dittaro
