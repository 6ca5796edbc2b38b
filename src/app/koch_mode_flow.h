// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Koch mode on the main window: "Koch-Methode", the Koch order field with its key rules,
// both pairs of ">" and "<", "Mix", "Koch 1" and "Koch 2", and "Koch Trainer". The order,
// the level and the mode live in the settings of the shell state; the rules are those of
// koch/koch_mode.h.

#include "app/main_window_parts.h"
#include "app/shell_state.h"
#include "koch/koch_mode.h"

#include <QObject>
#include <functional>

namespace dittaro {

class TabEntry;

struct KochModeContext {
    MainWindowParts& parts;
    ShellState& state;
    TabEntry& tabEntry;
    // Loads the exercise set of the mode into the controls.
    std::function<void(bool kochMode)> loadExerciseSet;
    std::function<void(int tab)> selectTab;
    // Runs the Koch trainer window modally.
    std::function<void()> runTrainer;
    // The Koch characters drawn from have changed behind the level buttons' back.
    std::function<void()> poolStale;
};

class KochModeFlow : public QObject {
public:
    explicit KochModeFlow(KochModeContext context);

    // "Koch-Methode" switched, also at load and after the trainer.
    void switchMode(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KochState kochState() const;
    void store(const KochState& state);
    void show();
    void raise();
    void lower();
    void restore(const char* builtIn);
    void openTrainer();
    bool levelKey(const QString& text);
    bool orderFieldKey(QObject* watched, QEvent* event);
    void leaveOrderField();

    KochModeContext c_;
};

} // namespace dittaro
