// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recording, timing files, "Decodieren" and the replay of the "Gebeübung" tab: the group
// " Aufzeichnung ", the menu items "Timingdatei (*.cw1)" of "Import" and "Export", the
// button "Decodieren", and the replay buttons with the speed factor. It owns the replay
// player and its timer thread; the player's ends reach the widgets through a queue on the
// user-interface thread.

#include "app/main_window_parts.h"
#include "app/program_paths.h"
#include "app/shell_state.h"
#include "engine/replay_player.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"
#include "platform/widgets/practice_texts.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace dittaro {

class AudioOutput;
class Dialogs;
class ExportItems;
class KeyingPractice;
class ListeningPractice;
class TMorse2;
struct SoundSettings;

struct RecordingFlowContext {
    const ProgramPaths& paths;
    Dialogs& dialogs;
    MainWindowParts& parts;
    ShellState& state;
    TMorse2& morse2;
    AudioOutput& audio;
    const SoundSettings& sound;
    KeyingPractice& keying;
    ListeningPractice& listening;
    ExportItems& exportItems;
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
    void startReplay();
    void toggleReplayPause();
    void stopReplay();

private:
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
