// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recording, timing files, "Decodieren" and the replay of the "Gebeübung" tab: the group
// " Aufzeichnung ", the menu items "Timingdatei (*.cw1)" of "Import" and "Export", the
// button "Decodieren", and the replay buttons with the speed factor. It owns the replay
// player and its timer thread; the player's ends reach the widgets through a queue on the
// user-interface thread.

#include "engine/replay_player.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"
#include "platform/widgets/practice_texts.h"

#include <QObject>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QWidget;

namespace dittaro {

class AudioOutput;
class Dialogs;
class ExportItems;
class KeyingControls;
class KeyingSession;
class PlaybackControls;
class StatusLine;
class TMorse2;
struct CurrentTiming;
struct SoundSettings;

// The menu items the recording uses or locks while a replay runs.
struct RecordingMenuItems {
    QAction* importTimingFile;
    QAction* exportTimingFile;
    // The submenus "Härte der Tastung", "Verzögerung" and "Bildschirm Tasten: Modus".
    QAction* hardness;
    QAction* displayDelay;
    QAction* keyingMode;
};

struct RecordingFlowContext {
    // The parent of the dialogs.
    QWidget* window;
    Dialogs& dialogs;
    KeyingControls& keying;
    // The replay buttons and the speed factor.
    PlaybackControls& playback;
    RecordingMenuItems menu;
    // Disabled while a timing file is written.
    QWidget* tabs;
    // "Tastaturmorsen": an import switches it off, a replay's end enables it.
    QCheckBox* keyboardMorseBox;
    // The word display, the text field and the answer field, cleared by an import.
    std::array<QPlainTextEdit*, 3> practiceFields;
    ExportItems& exportItems;
    // Fields 1 and 2 and the progress bar.
    StatusLine& status;
    CurrentTiming& timing;
    std::filesystem::path programDirectory;
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    // The keying practice's session, its graph and its transmitter line.
    KeyingSession& session;
    std::function<int()> keyingMode;
    std::function<void()> clearGraph;
    std::function<void(bool high)> keyTransmitter;
    // The listening practice's side: whether it began with "Zeichen Start", forgetting its
    // start button, whether an exam runs, and its export items unlocked.
    std::function<bool()> groupsPractice;
    std::function<void()> forgetLastStart;
    std::function<bool()> examActive;
    std::function<void()> unlockExportItems;
    // The practice generator whose lists are replayed without a timing text.
    TMorse2& morse2;
    AudioOutput& audio;
    const SoundSettings& sound;
    std::function<int()> currentTab;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
};

class RecordingFlow : public QObject {
public:
    explicit RecordingFlow(RecordingFlowContext context);
    ~RecordingFlow() override;

    // After the entry steps of a tab: leaving "Gebeübung" stops a recording and pauses a
    // replay; entering it offers the replay when there is something to replay.
    void tabEntered(int tab);

    void startRecording();
    void stopRecording();
    void exportTimingFile();
    void importTimingFile();
    void decode();
    // What the audio decoder heard in a sound file becomes the current timing text, as an
    // imported timing file's does, marked decodable.
    void takeHeardTiming(const std::string& timingText, const std::filesystem::path& file);
    void startReplay();
    void toggleReplayPause();
    void stopReplay();

private:
    static void handFocus(QWidget* from, QWidget* to);
    void connectControls();
    void showDuration(const std::string& duration);
    void replaySpeedChanged();
    bool replayable() const;
    void lockControls();
    void unlockControls();
    QString timingFileFilter() const;
    PracticeTexts texts() const;
    void showTimingFileName(const std::filesystem::path& path);

    RecordingFlowContext c_;
    // Before the timer thread and the player, which post to it, so that it outlives them.
    GuiThreadQueue guiThread_{this};
    SteadyTimerService timers_;
    // Last: destroyed first, so nothing posts to this object once it goes.
    std::unique_ptr<ReplayPlayer> replay_;
};

} // namespace dittaro
