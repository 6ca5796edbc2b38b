// SPDX-License-Identifier: GPL-3.0-or-later
// The band conditions in the real window: the dialog of "Extras", its presets, OK and cancel,
// its captions and tab order in every language; "Abspielen" under "schlecht" as the capture
// device hears it, the exam clean beside it, the status field, and the Koch trainer's box.

#include "app/band_settings_store.h"
#include "app/main_menu.h"
#include "app/status_bar.h"
#include "engine/widgets/band_conditions_dialog.h"
#include "koch/widgets/koch_controls.h"
#include "koch/widgets/koch_trainer_settings_dialog.h"
#include "koch/widgets/koch_trainer_window.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

// The samples of the capture device's 8000 Hz 16-bit mono WAV file.
std::vector<std::int16_t> wavSamples(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(
            static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return samples;
}

// The longest stretch of samples that are all 0 between `from` and `to`.
std::size_t longestSilence(const std::vector<std::int16_t>& samples, std::size_t from,
                           std::size_t to) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = samples[i] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The practice as a receiver's narrow filter at the pitch hears it: the power at `hz` in
// Hann-windowed 40 ms windows every 10 ms over the stretch that sounds, and the keyed tones
// found in it.
struct PitchTrack {
    std::vector<double> power;
    std::size_t firstSample = 0; // of the first window
    // Each tone as its first and past-last window; the threshold lies halfway (in dB) between
    // the loud and the quiet end of the track.
    std::vector<std::pair<std::size_t, std::size_t>> tones;
    double contrastDb = 0; // between the 95th and the 5th percentile
};

PitchTrack pitchTrack(const std::vector<std::int16_t>& samples, double hz) {
    constexpr std::size_t kWindow = 320;
    constexpr std::size_t kHop = 80;
    PitchTrack track;
    const auto sounding = [](std::int16_t s) { return s != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), sounding);
    if (first == samples.end()) {
        return track;
    }
    const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
    // Past the band's rise and before its fall.
    track.firstSample = static_cast<std::size_t>(first - samples.begin()) + 400;
    const std::size_t end = static_cast<std::size_t>(last - samples.begin()) - 400;
    for (std::size_t start = track.firstSample; start + kWindow <= end; start += kHop) {
        double re = 0;
        double im = 0;
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kWindow - 1));
            const double phase = 2 * std::numbers::pi * hz * static_cast<double>(start + i) / 8000;
            re += hann * samples[start + i] * std::cos(phase);
            im += hann * samples[start + i] * std::sin(phase);
        }
        track.power.push_back(re * re + im * im + 1);
    }
    std::vector<double> sorted = track.power;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) {
        return track;
    }
    const double quiet = sorted[sorted.size() / 20];
    const double loud = sorted[sorted.size() * 19 / 20];
    track.contrastDb = 10 * std::log10(loud / quiet);
    const double threshold = std::sqrt(loud * quiet);
    // A tone lasts four windows at least; a dip of one window does not end it.
    std::size_t begin = 0;
    std::size_t below = 0;
    bool on = false;
    for (std::size_t hop = 0; hop < track.power.size(); ++hop) {
        if (track.power[hop] > threshold) {
            if (!on) {
                on = true;
                begin = hop;
            }
            below = 0;
        } else if (on && ++below == 2) {
            on = false;
            if (hop - 1 - begin >= 4) {
                track.tones.emplace_back(begin, hop - 1);
            }
        }
    }
    return track;
}

class BandConditionsWindowTest : public WindowTest {
protected:
    // "paris" at 60 BpM from the text field, on the "Hörübung" tab, the pitch 800 Hz.
    void SetUp() override {
        WindowTest::SetUp();
        dir.execute("UPDATE voreinstellungen SET GeschwindigkeitID = 8, Farnsworth = 0, "
                    "TabIndex = 1, Frequency = 800, Volume = 10");
    }

    void startCapturing() {
        qputenv("DITTARO_AUDIO", QByteArray("capture:") + capture().string().c_str());
        start();
        qputenv("DITTARO_AUDIO", "null");
    }
    fs::path capture() const { return dir.path() / "wav/capture.wav"; }

    void storeBand(const BandConditions& conditions, bool kochTrainer = false) {
        BandSettingsStore(dir.dataDatabase()).save({conditions, kochTrainer});
    }
    BandSettings storedBand() { return BandSettingsStore(dir.dataDatabase()).load(); }

    QString bandStatus() { return window().parts().status->text(6); }

    // Opens "Bandbedingungen …" from the menu; `inside` runs while it is shown and answers for
    // it.
    void openDialog(const std::function<int(BandConditionsDialog&)>& inside) {
        dialogs.onExec = [inside](QDialog& dialog) {
            auto* band = dynamic_cast<BandConditionsDialog*>(&dialog);
            EXPECT_NE(band, nullptr);
            return band != nullptr ? inside(*band) : int(QDialog::Rejected);
        };
        window().parts().menu->Bandbedingungen->trigger();
        dialogs.onExec = nullptr;
    }

    QPushButton* button(const char* name) { return find<QPushButton>(name); }

    // Presses the start button of the "Abspielen" tab and waits for the end of the playback.
    void play() {
        QPushButton* start = button("playButton");
        ASSERT_TRUE(start->isEnabled());
        start->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return button("stopButton")->isEnabled(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([start] { return start->isEnabled(); }, 30000))
            << "the playback did not end";
    }
};

TEST_F(BandConditionsWindowTest, ThePresetsFillTheDialogOkKeepsItAndCancelDoesNot) {
    start();
    EXPECT_EQ(bandStatus(), "") << "ideal: nothing to tell";
    openDialog([](BandConditionsDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Bandbedingungen");
        EXPECT_EQ(d.presetBox->currentText(), "ideal");
        EXPECT_FALSE(d.noiseGroup->isChecked());
        // Down the preset box by keyboard: gut, mittel, schlecht.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(d.presetBox, Qt::Key_Down);
        }
        EXPECT_EQ(d.presetBox->currentText(), "schlecht");
        EXPECT_TRUE(d.noiseGroup->isChecked());
        EXPECT_EQ(d.snrField->value(), 3);
        EXPECT_EQ(d.bandwidthBox->currentText(), "500 Hz");
        EXPECT_EQ(d.qsbDepthField->value(), 70);
        EXPECT_EQ(d.qsbPeriodField->value(), 6);
        EXPECT_EQ(d.qrmStationsField->value(), 1);
        EXPECT_EQ(d.qrnRateField->value(), 6);
        EXPECT_EQ(d.jitterField->value(), 10);
        EXPECT_DOUBLE_EQ(d.weightField->value(), 1.1);
        EXPECT_EQ(d.conditions(), bandPreset(BandPreset::Poor));
        // A value of its own shows "eigene"; set back, the preset is named again.
        d.snrField->setValue(5);
        EXPECT_EQ(d.presetBox->currentText(), "eigene");
        d.snrField->setValue(3);
        EXPECT_EQ(d.presetBox->currentText(), "schlecht");
        // Without stations their level has nothing to act on.
        EXPECT_TRUE(d.qrmLevelField->isEnabled());
        d.qrmStationsField->setValue(0);
        EXPECT_FALSE(d.qrmLevelField->isEnabled());
        d.qrmStationsField->setValue(1);
        d.okButton->click();
        return d.result();
    });
    EXPECT_EQ(window().state().band.conditions, bandPreset(BandPreset::Poor));
    EXPECT_EQ(storedBand().conditions, bandPreset(BandPreset::Poor));
    EXPECT_EQ(bandStatus(), "Band: schlecht");

    // Cancel, and Escape, leave everything as it was.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Abbrechen");
        openDialog([escape](BandConditionsDialog& d) {
            EXPECT_EQ(d.presetBox->currentText(), "schlecht") << "opens with what is in force";
            EXPECT_EQ(d.focusWidget(), d.presetBox) << "and from the top";
            d.snrField->setFocus();
            QTest::keyClick(d.presetBox, Qt::Key_Up);
            EXPECT_EQ(d.presetBox->currentText(), "mittel");
            d.show();
            if (escape) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                d.cancelButton->click();
            }
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(window().state().band.conditions, bandPreset(BandPreset::Poor));
        EXPECT_EQ(storedBand().conditions, bandPreset(BandPreset::Poor));
        EXPECT_EQ(bandStatus(), "Band: schlecht");
    }

    // Kept across a restart.
    finish();
    start();
    EXPECT_EQ(window().state().band.conditions, bandPreset(BandPreset::Poor));
    EXPECT_EQ(bandStatus(), "Band: schlecht");
}

// Every caption whole, at the usual font sizes, in the three languages; Tab goes through the
// controls as they read, left to right and top to bottom.
TEST_F(BandConditionsWindowTest, CaptionsFitAndTabFollowsTheLayoutInEveryLanguage) {
    storeBand(bandPreset(BandPreset::Contest));
    start();
    const struct {
        int language;
        const char* menuItem;
        const char* caption;
        const char* status;
    } languages[] = {
        {1, "Bandbedingungen …", "Bandbedingungen", "Band: Contest"},
        {2, "Band conditions …", "Band conditions", "Band: contest"},
        {3, "Conditions de bande …", "Conditions de bande", "Bande\u00a0: concours"},
    };
    const QFont original = QApplication::font();
    for (const int points : {9, 11, 14}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        for (const auto& language : languages) {
            SCOPED_TRACE(std::to_string(points) + " pt, language " +
                         std::to_string(language.language));
            window().chooseLanguage(language.language);
            EXPECT_EQ(window().parts().menu->Bandbedingungen->text(),
                      QString::fromUtf8(language.menuItem));
            EXPECT_EQ(bandStatus(), QString::fromUtf8(language.status));
            QLabel* field = find<QLabel>("StatusField6");
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()),
                      field->contentsRect().width());
            openDialog([&language](BandConditionsDialog& d) {
                EXPECT_EQ(d.windowTitle(), QString::fromUtf8(language.caption));
                d.show();
                QApplication::processEvents();
                for (QLabel* label : d.findChildren<QLabel*>()) {
                    EXPECT_GE(label->width(), label->sizeHint().width())
                        << label->text().toStdString();
                }
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                }
                for (QGroupBox* group : d.findChildren<QGroupBox*>()) {
                    EXPECT_GE(group->width(), group->minimumSizeHint().width())
                        << group->title().toStdString();
                }
                EXPECT_GE(d.presetBox->width(), d.presetBox->sizeHint().width());

                // The tab order, and the places of the controls along it.
                const std::vector<QWidget*> expected{
                    d.presetBox,     d.bandwidthBox,   d.noiseGroup,       d.snrField,
                    d.qsbDepthField, d.qsbPeriodField, d.qrmStationsField, d.qrmLevelField,
                    d.qrnRateField,  d.qrnLevelField,  d.jitterField,      d.weightField,
                    d.previewButton, d.okButton,       d.cancelButton};
                std::vector<QWidget*> order;
                QWidget* w = d.presetBox;
                do {
                    if (std::find(expected.begin(), expected.end(), w) != expected.end()) {
                        order.push_back(w);
                    }
                    w = w->nextInFocusChain();
                } while (w != d.presetBox && order.size() < expected.size());
                EXPECT_EQ(order, expected);
                // A group is where its title is.
                const auto place = [&d](QWidget* w) {
                    const QSize size =
                        qobject_cast<QGroupBox*>(w) != nullptr
                            ? QSize(w->minimumSizeHint().width(), w->fontMetrics().height())
                            : w->size();
                    return QRect(w->mapTo(&d, QPoint()), size);
                };
                for (std::size_t i = 1; i < expected.size(); ++i) {
                    const QRect a = place(expected[i - 1]);
                    const QRect b = place(expected[i]);
                    const bool sameRow = std::abs(a.center().y() - b.center().y()) < a.height();
                    EXPECT_TRUE(sameRow ? a.right() < b.left() : a.bottom() < b.bottom())
                        << expected[i - 1]->objectName().toStdString() << " before "
                        << expected[i]->objectName().toStdString();
                }
                d.hide();
                return int(QDialog::Rejected);
            });
        }
    }
    QApplication::setFont(original);
}

// "Abspielen" under "schlecht": a narrow filter at the pitch hears the practice's tones, each
// held in the noise, and between them the band never falls silent. The exam with the same
// conditions plays clean, and the status field says nothing of the band while it runs.
TEST_F(BandConditionsWindowTest, SchlechtPlaysTheToneInNoiseAndTheExamStaysClean) {
    storeBand(bandPreset(BandPreset::Poor));
    startCapturing();
    EXPECT_EQ(bandStatus(), "Band: schlecht");
    find<QPlainTextEdit>("textField")->setPlainText("paris");
    button("ButtonTextfeldStart")->click();
    play();
    finish();
    std::vector<std::int16_t> samples = wavSamples(capture());
    const PitchTrack track = pitchTrack(samples, 800);
    // p .--.  a .-  r .-.  i ..  s ...: 14 tones, each held as one; a static crash may add one
    // or two. Noise alone would give scattered blips and a contrast near 18 dB.
    EXPECT_GE(track.tones.size(), 12u);
    EXPECT_LE(track.tones.size(), 18u);
    EXPECT_GT(track.contrastDb, 22) << "the tone stands out of the noise";
    ASSERT_FALSE(track.tones.empty());
    const std::size_t first = track.firstSample + track.tones.front().first * 80;
    const std::size_t last = track.firstSample + track.tones.back().second * 80;
    EXPECT_LT(longestSilence(samples, first, last), 10u) << "key-up is never silent";

    // The exam, with the same conditions in force, at 120 BpM: its gaps last 50 ms.
    dir.execute("UPDATE voreinstellungen SET GeschwindigkeitID = 20");
    startCapturing();
    button("examStartButton")->click();
    QApplication::processEvents();
    EXPECT_EQ(bandStatus(), "") << "an exam runs clean";
    button("playButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return button("stopButton")->isEnabled(); }, 5000));
    QTest::qWait(4000); // past the exam's lead-in, into its first call signs
    button("stopButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return button("playButton")->isEnabled(); }, 5000));
    EXPECT_FALSE(window().practiceState().exam.active());
    EXPECT_EQ(bandStatus(), "Band: schlecht") << "ordinary practice again";
    finish();
    samples = wavSamples(capture());
    const auto sounding = [](std::int16_t s) { return s != 0; };
    const auto begin = std::find_if(samples.begin(), samples.end(), sounding);
    ASSERT_NE(begin, samples.end()) << "the exam sounded";
    const auto end = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
    EXPECT_GT(longestSilence(samples, static_cast<std::size_t>(begin - samples.begin()),
                             static_cast<std::size_t>(end - samples.begin())),
              40u)
        << "the gaps of the exam are silent";
}

// An export of the practice just heard renders the band it was heard on; a new start draws a
// new band.
TEST_F(BandConditionsWindowTest, TheExportRendersThePracticeJustHeard) {
    storeBand(bandPreset(BandPreset::Fair));
    start();
    find<QPlainTextEdit>("textField")->setPlainText("tee");
    const auto exported = [this](const char* name) {
        dialogs.fileAnswers.push_back(QString::fromStdString((dir.path() / name).string()));
        window().parts().menu->ExportWav->trigger();
        QApplication::processEvents();
        return dir.bytes(name);
    };
    button("ButtonTextfeldStart")->click();
    play();
    const std::string heard = exported("heard.wav");
    EXPECT_EQ(exported("again.wav"), heard) << "the same practice, the same band";
    // Conditions changed after hearing: the export is still what was heard.
    window().state().band.conditions = bandPreset(BandPreset::Contest);
    EXPECT_EQ(exported("after.wav"), heard);
    window().state().band.conditions = bandPreset(BandPreset::Fair);

    window().selectTab(kPracticeTab);
    button("ButtonTextfeldStart")->click();
    play();
    EXPECT_NE(exported("next.wav"), heard) << "a new start, a new band";

    // Ideal: the clean file, as if no band existed.
    window().state().band.conditions = BandConditions{};
    window().selectTab(kPracticeTab);
    button("ButtonTextfeldStart")->click();
    play();
    const std::string clean = exported("clean.wav");
    window().selectTab(kPracticeTab);
    button("ButtonTextfeldStart")->click();
    EXPECT_EQ(exported("clean2.wav"), clean);
}

// "Bandbedingungen anwenden" in the trainer's settings is the trainer's alone: it is kept, and
// the conditions of the listening practice stay as they are.
TEST_F(BandConditionsWindowTest, TheKochTrainersBoxSwitchesThemForTheTrainerOnly) {
    storeBand(bandPreset(BandPreset::Poor));
    start();
    window().chooseLanguage(2);
    bool ticked = false;
    dialogs.onExec = [&ticked](QDialog& dialog) {
        if (auto* settings = dynamic_cast<KochTrainerSettingsDialog*>(&dialog)) {
            EXPECT_EQ(settings->CheckBoxBand->text(), "Apply band conditions");
            EXPECT_FALSE(settings->CheckBoxBand->isChecked());
            settings->CheckBoxBand->setChecked(true);
            ticked = true;
            return int(QDialog::Accepted);
        }
        auto* trainer = dynamic_cast<KochTrainerWindow*>(&dialog);
        EXPECT_NE(trainer, nullptr);
        if (trainer == nullptr) {
            return int(QDialog::Rejected);
        }
        EXPECT_TRUE(
            QTest::qWaitFor([trainer] { return trainer->ButtonEinstellungen->isEnabled(); }, 5000));
        trainer->ButtonEinstellungen->click();
        EXPECT_TRUE(trainer->bandApplied());
        EXPECT_TRUE(
            QTest::qWaitFor([trainer] { return trainer->ButtonSchliessen->isEnabled(); }, 5000));
        trainer->ButtonSchliessen->click();
        return trainer->result();
    };
    window().parts().koch->ButtonKochTrainer->click();
    dialogs.onExec = nullptr;
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(window().state().band.kochTrainer);
    EXPECT_EQ(storedBand(), (BandSettings{bandPreset(BandPreset::Poor), true}));
    EXPECT_EQ(window().state().band.conditions, bandPreset(BandPreset::Poor));
    EXPECT_EQ(bandStatus(), "Band: poor");
}

// A value edited by hand outside its range: the preset's stands in, a message says so once.
TEST_F(BandConditionsWindowTest, AValueOutOfRangeIsToldOnceAndReplaced) {
    storeBand(bandPreset(BandPreset::Good));
    dir.execute("UPDATE bandbedingungen SET snr = 99");
    start();
    QApplication::processEvents();
    EXPECT_EQ(window().state().band.conditions, bandPreset(BandPreset::Good));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("(snr)"));
    EXPECT_TRUE(dialogs.calls()[0].text.contains("„gut“"));
    finish();
    dialogs.clear();
    start();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.calls().empty()) << "told once";
    EXPECT_EQ(storedBand().conditions, bandPreset(BandPreset::Good));
}

} // namespace
} // namespace dittaro::test
