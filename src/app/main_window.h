// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window of Dittaro: one fixed-size window with the main menu, a row of four
// button-style tabs that select the working mode, and a status bar. It owns the run-time
// state and composes the controls of every subsystem; the pieces do the work.

#include "app/help_viewer.h"
#include "app/main_window_parts.h"
#include "app/program_paths.h"
#include "app/qt_translations.h"
#include "app/shell_state.h"
#include "app/tab_entry.h"
#include "engine/sound_settings.h"
#include "engine/tmorse.h"
#include "engine/tmorse2.h"
#include "platform/audio/audio_library.h"
#include "platform/serial/posix_serial_ports.h"

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

class AnswerPractice;
class AudioInputControls;
class AudioExportMenu;
class BandConditionsFlow;
class KeyboardMorseMode;
class KeyingPractice;
class KochModeFlow;
class KochTrainerSettingsDialog;
class Dialogs;
class ExamFlow;
class ListeningPractice;
class RandomTextLibraryFlow;
class RecordingFlow;
class Sidetone;
class SoundFileFlow;
class SoundNotices;
class SoundTest;
class TextFileMenu;

class MainWindow : public QMainWindow {
public:
    MainWindow(ProgramPaths paths, Dialogs& dialogs);
    ~MainWindow() override;

    // The creation steps, up to the loaded settings and the started sound. False when a
    // start-up check failed: its message has been shown and the program is to end.
    bool create();

    // The destruction steps: releases the sound and, if the start-up checks had passed,
    // saves every setting. Runs once; the destructor runs it if nobody did. Throws
    // SqliteError when the settings cannot be written.
    void shutDown();

    // Before create(): the serial ports and the devices of "COM 1" … "COM 10" to use instead
    // of the machine's.
    void useSerialPorts(SerialPorts& ports, std::vector<std::string> devices);

    // Selects a tab and runs its entry steps.
    void selectTab(int tab);
    int currentTab() const;
    // Menu "Sprache": the language number 1 Deutsch, 2 English, 3 Français.
    void chooseLanguage(int language);

    MainWindowParts& parts() { return parts_; }
    const ShellState& state() const { return state_; }
    ShellState& state() { return state_; }
    PracticeState& practiceState() { return practiceState_; }
    HelpViewer& help() { return help_; }

    // Every setting as the controls and the state hold it now.
    Settings currentSettings() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void connectControls();
    void createRandomTextLibrary();
    void loadSettings();
    void applySettings(const Settings& settings);
    void applyTimingToGenerators();
    void timingChanged();
    void switchExerciseSet(bool kochMode);
    // Says in the status bar which exercise values the "Koch-Methode" box brought in.
    void announceExerciseSet(bool kochMode);
    void runKochTrainer();
    void applyFontSize(int index);
    void startSound();
    void hardnessChosen(int ms);
    void overtonesChanged(bool on);
    void soundTestChanged(bool on);
    void firstShowing();
    void newText();
    void showAbout();
    void showContextHelp();
    int helpContext(const QWidget* widget) const;
    void createExamFlow();
    // The flows of the menus, the answer marking and Koch mode, with the window.
    void createWindowFlows();
    void createExportMenu();
    void createBandConditionsFlow();
    // The listening, keying, recording and keyboard Morse flows, once the sound has started.
    void createPracticeFlows();
    // The status fields of the timing while keyboard Morse is on, of the Koch state after.
    void showKeyboardMorseStatus(bool on);
    // Interface text of the current language (Windows-1252).
    std::string interfaceText(const char* table, int column) const;

    ProgramPaths paths_;
    Dialogs& dialogs_;
    ShellState state_;
    PracticeState practiceState_;
    MainWindowParts parts_;
    TabEntry tabEntry_;
    HelpViewer help_;

    QtTranslations qtTranslations_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<StatusFields> status_;
    std::unique_ptr<TimingControls> timing_;
    std::unique_ptr<PracticeControls> practice_;
    std::unique_ptr<ExamControls> exam_;
    std::unique_ptr<PlaybackControls> playback_;
    std::unique_ptr<KeyingControls> keying_;
    std::unique_ptr<AudioInputControls> audioInput_;
    std::unique_ptr<KeyboardMorseControls> keyboard_;
    std::unique_ptr<AnswerPractice> answer_;
    std::unique_ptr<TextFileMenu> textFiles_;
    std::unique_ptr<KochModeFlow> kochMode_;
    // Created with the window, as the trainer's settings outlive a trainer session.
    KochTrainerSettingsDialog* kochSettings_ = nullptr;

    TMorse morse_;
    TMorse2 morse2_{8000};
    AudioLibrary audio_;
    std::unique_ptr<SoundNotices> soundNotices_;
    SoundSettings sound_;
    std::unique_ptr<Sidetone> sidetone_;
    std::unique_ptr<SoundTest> soundTest_;
    std::unique_ptr<AudioExportMenu> exportMenu_;
    std::unique_ptr<BandConditionsFlow> band_;
    // What loading found wrong in the stored band conditions, told once the window shows.
    BandSettingsCheck bandCheck_;
    // Before the listening practice, which draws from it.
    std::unique_ptr<RandomTextLibraryFlow> randomTexts_;
    // Before the listening practice, which hands it the exam's material and end; it connects
    // to the play button first.
    std::unique_ptr<ExamFlow> examFlow_;
    std::unique_ptr<ListeningPractice> listening_;
    PosixSerialPorts systemPorts_;
    SerialPorts* serialPorts_ = &systemPorts_;
    std::optional<std::vector<std::string>> serialDevices_;
    std::unique_ptr<KeyingPractice> keyingPractice_;
    std::unique_ptr<RecordingFlow> recording_;
    std::unique_ptr<KeyboardMorseMode> keyboardMorse_;
    // Last: it calls on the keying and the recording.
    std::unique_ptr<SoundFileFlow> soundFile_;

    bool shown_ = false;
    bool shutDown_ = false;
};

} // namespace dittaro
