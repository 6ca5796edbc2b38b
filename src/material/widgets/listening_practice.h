// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Listening practice in the main window: the start flow of "Zeichen Start", "Zufallstexte
// Start", "Textfeld Start" and "Prüfung Start", the player of the "Abspielen" tab with its
// buttons, word display, progress and control lock, and the menus of the group and word gaps
// and of the display delay. It owns the player, its timer thread and the character pool; the
// player's events reach the widgets as queued calls on the user-interface thread.

#include "engine/band_conditions.h"
#include "engine/listening_player.h"
#include "exam/exam_text_generator.h"
#include "material/random_groups.h"
#include "material/widgets/start_button.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dittaro {

class AudioOutput;
class CharacterSetControls;
class Dialogs;
class ExportItems;
class PlaybackControls;
class PracticeControls;
class StatusLine;
class TMorse;
class TMorse2;
class TimingControls;
struct CurrentTiming;
struct SoundSettings;

// The menu items the listening practice reads, or locks while it plays.
struct ListeningMenuItems {
    // "Gruppenabstand bei Zufallszeichen" and "Wortabstand bei Zufallstexten", 0 = normal.
    std::array<QAction*, 13> groupGaps;
    std::array<QAction*, 13> wordGaps;
    // "kurz", "mittel", "lang" of "Verzögerung (Wörter/Gruppen anzeigen)".
    std::array<QAction*, 3> displayDelays;
    QAction* examGroups;
    // "Koch 1" and "Koch 2" change the characters drawn from.
    QAction* koch1;
    QAction* koch2;
    // Locked while a practice plays: the submenus "Härte der Tastung", "Verzögerung" and
    // "Bildschirm Tasten: Modus", and "Timingdatei (*.cw1)" of "Import".
    QAction* hardness;
    QAction* displayDelay;
    QAction* keyingMode;
    QAction* importTimingFile;

    // 1 short, 2 medium, 3 long.
    int checkedDelay() const;
};

// The Koch settings a group practice draws from.
struct KochDraw {
    bool on = false;
    std::string order;
    int level = 0;
};

struct ListeningPracticeContext {
    // The parent of the messages; repainted when a start begins.
    QWidget* window;
    Dialogs& dialogs;
    PracticeControls& practice;
    CharacterSetControls& characterSet;
    PlaybackControls& playback;
    const TimingControls& timing;
    ListeningMenuItems menu;
    // The exam's group and "Prüfung Start", disabled with the other sources while a start is
    // prepared.
    QWidget* examGroup;
    QPushButton* examStartButton;
    // "Koch-Methode" and both level buttons of the settings tab: the pool goes stale.
    QCheckBox* kochModeBox;
    QPushButton* kochRaiseButton;
    QPushButton* kochLowerButton;
    // The keying template gets the practice text.
    QPlainTextEdit* keyingTemplate;
    // "Tastaturmorsen": a start or a playback switches it off and locks it.
    QCheckBox* keyboardMorseBox;
    ExportItems& exportItems;
    StatusLine& status;
    CurrentTiming& currentTiming;
    TMorse& morse;
    TMorse2& morse2;
    AudioOutput& audio;
    const SoundSettings& sound;
    // The band conditions in force: each start of "Abspielen" plays under those of the moment.
    std::function<BandConditions()> bandConditions;
    // Interface texts of the current language (Windows-1252).
    std::function<std::string(const char* table, int column)> interfaceText;
    std::function<KochDraw()> koch;
    // A click on a group length stores it in the value of the current mode.
    std::function<void(int index)> storeGroupLength;
    std::function<int()> randomTextTables;
    std::function<std::optional<GroupExercise>()> drawRandomTexts;
    // The exam: its text composed at a speed, its group shown, its playback's end, whether
    // it runs.
    std::function<std::optional<ExamText>(int speed)> composeExam;
    std::function<void()> prepareExam;
    std::function<void()> examPlaybackEnded;
    std::function<bool()> examActive;
    // True while a text file imported on the "Gebeübung" tab presses "Textfeld Start".
    std::function<bool()> importingOnKeyingTab;
    std::function<int()> currentTab;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
};

class ListeningPractice : public QObject, private PlayerEvents {
public:
    // `lastStart`: the start button that began the current practice, which the answer
    // marking reads and forgets.
    ListeningPractice(ListeningPracticeContext context, StartButton& lastStart);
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

    // A recording or an imported timing file has taken the practice's place: it plays and
    // exports clean.
    void practiceReplaced();
    // The band the practice last played on, if it played on one: the practice history notes
    // it.
    std::optional<PracticeBand> heardBand() const;
    // The band an export of the current practice renders: the one it was heard on, or, not
    // heard yet, the conditions in force with its seed; ideal for an exam, a recording or an
    // imported timing file.
    PracticeBand exportBand() const;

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
    // The band the practice plays on now: the conditions in force with its seed, or clean.
    PracticeBand setPlayerBand();
    void applyButtons();
    void examGroups();

    void onControlsLocked(bool locked) override;
    void onButtons(const ListeningButtons& buttons) override;
    void onHardnessMenuEnabled(bool enabled) override;
    void onWordDisplayCleared() override;
    void onWordsShown(const std::string& text) override;
    void onProgress(int value, int maximum) override;
    void onEnded() override;

    ListeningPracticeContext c_;
    StartButton& lastStart_;
    CharacterPool pool_;
    std::vector<std::string> wordDisplayList_;
    bool wordDisplayBlocked_ = false;
    ListeningButtons buttons_;
    bool playing_ = false;
    bool freshPractice_ = false;
    // A practice prepared and not yet played: "Sta&rt" keeps its text covered.
    bool unheard_ = false;
    // The seed of a practice that may play on the band (none for an exam), and the band it
    // was last played on.
    std::optional<std::uint64_t> bandSeed_;
    std::optional<PracticeBand> playedBand_;
    // Before the timer thread and the player, which post to it, so that it outlives them.
    GuiThreadQueue guiThread_{this};
    SteadyTimerService timers_;
    // Last: it is destroyed first, so that nothing posts to this object once it goes.
    std::unique_ptr<ListeningPlayer> player_;
};

} // namespace dittaro
