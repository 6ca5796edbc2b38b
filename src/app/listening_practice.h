// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Listening practice in the main window: the start flow of "Zeichen Start", "Zufallstexte
// Start", "Textfeld Start" and "Prüfung Start", the player of the "Abspielen" tab with its
// buttons, word display, progress and control lock, the menus of the group and word gaps and
// of the display delay, and the audio export items. It owns the player, its timer thread and the
// character pool; the player's events reach the widgets as queued calls on the user-interface
// thread.

#include "app/main_window_parts.h"
#include "app/program_paths.h"
#include "app/shell_state.h"
#include "engine/listening_player.h"
#include "material/random_groups.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

class AudioOutput;
class Dialogs;
class ExamFlow;
class ExportItems;
class RandomTextLibraryFlow;
class TMorse;
class TMorse2;
struct SoundSettings;

struct ListeningPracticeContext {
    const ProgramPaths& paths;
    Dialogs& dialogs;
    MainWindowParts& parts;
    ShellState& state;
    TMorse& morse;
    TMorse2& morse2;
    AudioOutput& audio;
    const SoundSettings& sound;
    RandomTextLibraryFlow& randomTexts;
    ExamFlow& exam;
    ExportItems& exportItems;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
};

class ListeningPractice : public QObject, private PlayerEvents {
public:
    explicit ListeningPractice(ListeningPracticeContext context);
    // Ends a playback and drops the updates it still had on their way.
    ~ListeningPractice() override;

    // The start flow of one start button.
    void start(StartButton source);

    // After the entry steps of a tab: the "Abspielen" tab prepares the playback, every other
    // tab ends one that runs.
    void tabEntered(int tab);

    // An exam is over, saved or cancelled: its practice is ordinary practice, whose words
    // may be shown.
    void examEnded();

    // The Koch characters in training have changed without a click on the level buttons.
    void characterPoolStale() { pool_.empty(); }

    // With a timing text or a practice of more than 3 entries: the export items enabled,
    // the encoders' only when they were found.
    void unlockExportItems();

private:
    void connectControls();
    bool prepareGroups();
    bool prepareRandomTexts();
    bool prepareTextField();
    bool prepareExam();
    // The message of an interface text column, if any, is shown first.
    void abandonStart(std::optional<int> messageColumn);
    void enableSources(bool enabled);
    void prepareStartedPractice();
    void preparePlayback();
    void startPlayback();
    void applyButtons();
    void examGroups();
    std::string interfaceText(const char* table, int column) const;

    void onControlsLocked(bool locked) override;
    void onButtons(const ListeningButtons& buttons) override;
    void onHardnessMenuEnabled(bool enabled) override;
    void onWordDisplayCleared() override;
    void onWordsShown(const std::string& text) override;
    void onProgress(int value, int maximum) override;
    void onEnded() override;

    ListeningPracticeContext c_;
    CharacterPool pool_;
    std::vector<std::string> wordDisplayList_;
    bool wordDisplayBlocked_ = false;
    ListeningButtons buttons_;
    bool playing_ = false;
    bool freshPractice_ = false;

    // Before the timer thread and the player, which post to it, so that it outlives them.
    GuiThreadQueue guiThread_{this};
    SteadyTimerService timers_;
    // Last: it is destroyed first, so that nothing posts to this object once it goes.
    std::unique_ptr<ListeningPlayer> player_;
};

} // namespace dittaro
