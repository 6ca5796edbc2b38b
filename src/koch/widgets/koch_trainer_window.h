// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch trainer window: a modal window that drills single characters of the Koch order
// (the logic is KochTrainer's). It plays through its own tone generator and runs its timers
// on the given timer service; every reaction comes back to this window's thread by posting.

#include "koch/koch_tone.h"
#include "koch/koch_trainer.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dittaro {

class AudioOutput;
class Dialogs;
class KochTrainerSettingsDialog;
class TimerService;

// What the window shows besides the trainer's state, in the interface language.
struct KochTrainerTexts {
    std::vector<QString> form8; // form8_texte; empty columns keep the German texts
    QString settingsCaption = QStringLiteral("Einstellungen"); // the settings tab, no "&"
    QString speedUnit = QStringLiteral("BpM");
    QString overtones = QStringLiteral("Obertöne");
    std::array<QString, 3> hardness{QStringLiteral("&hart"), QStringLiteral("&mittel"),
                                    QStringLiteral("&weich")};
    QString band = QStringLiteral("Bandbedingungen anwenden"); // texte_08 column 29
};

struct KochTrainerSetup {
    std::string order; // Windows-1252
    int level = 2;
    KochTrainerValues values;
    int volume = 4; // the main window's volume, 0..20
    // The band conditions in force, and whether the trainer plays under them.
    BandConditions band{};
    bool bandApplied = false;
};

class KochTrainerWindow : public QDialog {
public:
    // Opens the trainer: presets the settings dialog and starts the timer of the first
    // character.
    KochTrainerWindow(const KochTrainerSetup& setup, const KochTrainerTexts& texts,
                      KochTrainerSettingsDialog& settings, Dialogs& dialogs, AudioOutput& audio,
                      TimerService& timers, QWidget* parent);
    ~KochTrainerWindow() override;

    // After closing: the level reached, the trainer values and the band's check box to keep.
    int level() const { return trainer_->level(); }
    const KochTrainerValues& values() const { return trainer_->values(); }
    bool bandApplied() const { return bandApplied_; }
    KochTrainer& trainer() { return *trainer_; }

    QLabel* LabelFehler;
    QLabel* LabelNull;   // "0 %"
    QLabel* LabelGrenze; // "10 %" or "100 %"
    QProgressBar* ProgressBarFehler;
    QLabel* LabelVerwechslungen;
    QLineEdit* EditReihenfolge;
    QLineEdit* EditAntwort;
    QLabel* LabelHinweis;
    QPushButton* ButtonEinstellungen;
    QPushButton* ButtonSchliessen;
    std::array<QLabel*, 8> StatusFields;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void post(std::function<void()> call);
    void refresh();
    void refreshStatus();
    void sizeFields(const std::string& order);
    QString speedText(int speed) const;
    QString hardnessText(int ms) const;
    void openSettings();
    void applyBand();
    void closeTrainer();

    KochTrainerTexts texts_;
    KochTrainerSettingsDialog& settings_;
    Dialogs& dialogs_;
    // The session's band: one seed from opening to closing.
    BandConditions band_;
    std::uint64_t bandSeed_;
    bool bandApplied_;
    // Before the tone and the trainer, which post to it, so that it outlives them.
    GuiThreadQueue guiThread_{this};
    std::unique_ptr<KochTone> tone_;
    std::unique_ptr<KochTrainer> trainer_;
    bool closing_ = false;
};

} // namespace dittaro
