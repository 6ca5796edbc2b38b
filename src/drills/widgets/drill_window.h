// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the three drill windows of the "Training" menu share: a modal window worked from the
// keyboard alone (Enter starts and answers, F6 plays again, Escape ends a run and then closes
// the window, F1 opens the help), its own tone at the main window's pitch and volume under the
// band conditions when "Bandbedingungen anwenden" is ticked, a line for messages, and the
// recording of a finished session in the practice history, once.

#include "drills/drill_history.h"
#include "drills/drill_tone.h"
#include "drills/widgets/drill_texts.h"
#include "engine/band_conditions.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace dittaro {

class AudioOutput;
class Dialogs;
class TimerService;

struct DrillWindowContext {
    Dialogs& dialogs;
    AudioOutput& audio;
    TimerService& timers;
    DrillHistory& history;
    DrillTexts texts;
    DrillToneSettings tone;
    // The band conditions in force: a drill plays under them when its box is ticked.
    BandConditions band;
    std::filesystem::path randomTextDatabase;
    // F1: the help topic of a context number.
    std::function<void(int context)> help;
};

class DrillWindow : public QDialog {
public:
    ~DrillWindow() override;

    QCheckBox* bandBox;
    QLabel* messageLabel;
    QLabel* keysLabel;
    QPushButton* closeButton;

protected:
    DrillWindow(const DrillWindowContext& context, const char* objectName, drill_text::Column title,
                int helpContext, QWidget* parent);

    // Call at the end of the subclass's constructor: every control hands its keys here first.
    void watchKeys();

    // Enter; F6; whether a run or session is under way; ending one early (after Escape and
    // the question); the question Escape asks.
    virtual void enterPressed() = 0;
    virtual void f6Pressed() = 0;
    virtual bool running() const = 0;
    virtual void endEarly() = 0;
    virtual drill_text::Column endQuestion() const = 0;
    // Any other key, before `target` (the control that has the focus, or the window) sees it;
    // true when taken.
    virtual bool keyEvent(QObject* target, QKeyEvent* event, bool pressed);
    // A playback of the window's tone has played out (on this thread).
    virtual void playbackEnded() = 0;

    // The band for the next sound, as the box says.
    void applyBand();
    // A run or session has ended; Enter starts the next one only a moment later, so that a
    // last answer's Enter pressed twice does not wipe out the results.
    void runEnded();
    bool mayStart() const;
    // Writes a finished session to the history; false (and the message says why) when it
    // could not.
    std::optional<std::int64_t> record(const std::optional<HistoryEntry>& entry);
    void showMessage(const QString& text, bool problem = false);
    // From any thread: runs on this window's thread unless the window is closing.
    void post(std::function<void()> call);
    const DrillTexts& texts() const { return c_.texts; }
    QString text(drill_text::Column column) const { return c_.texts.text(column); }
    DrillTone& tone() { return *tone_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    DrillWindowContext c_;

private:
    // Escape or the close button during a run: true when the run was ended (or none ran).
    bool endAfterQuestion();
    bool handleKey(QObject* target, QKeyEvent* event, bool pressed);

    int helpContext_;
    long long endedAtNs_ = 0;
    std::uint64_t bandSeed_;
    bool closing_ = false;
    // Before the tone, which posts to it, so that it outlives the tone.
    GuiThreadQueue guiThread_{this};
    std::unique_ptr<DrillTone> tone_;
};

// A caption of the menu as a window's title: without its "&" and its closing " …".
QString drillTitle(const QString& menuItem);

// The steady clock now, in ns: the clock the output's times are given on.
long long steadyNowNs();

} // namespace dittaro
