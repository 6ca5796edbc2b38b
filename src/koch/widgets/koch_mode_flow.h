// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Koch mode on the main window: "Koch-Methode", the Koch order field with its key rules,
// both pairs of ">" and "<", "Mix", "Koch 1" and "Koch 2", and "Koch Trainer". The order,
// the level and the mode live in the settings; the rules are those of koch/koch_mode.h.

#include "koch/koch_mode.h"

#include <QObject>
#include <functional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace dittaro {

class KochControls;

struct KochModeContext {
    KochControls& koch;
    // The practice tab's ">" and "<".
    QPushButton* practiceRaiseButton;
    QPushButton* practiceLowerButton;
    // "Zeichen Start": focused after a level step, its keys step the level.
    QPushButton* groupsStartButton;
    // The text field: leaving Koch mode clears a leftover of less than 3 characters.
    QPlainTextEdit* textField;
    // The character set field shows whether Koch mode draws from it.
    QLineEdit* characterSetField;
    QAction* koch1Item;
    QAction* koch2Item;
    // The order, level and mode as the settings hold them.
    std::function<KochState()> load;
    std::function<void(const KochState&)> store;
    // Loads the exercise set of the mode into the controls.
    std::function<void(bool kochMode)> loadExerciseSet;
    // The Koch state shown in the status line.
    std::function<void()> showStatus;
    std::function<void()> stopSoundTest;
    std::function<int()> currentTab;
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
    void show();
    void raise();
    void lower();
    void restore(const char* builtIn);
    void openTrainer();
    bool levelKey(const QString& text);
    bool orderFieldKey(QObject* watched, QEvent* event);
    void leaveOrderField();
    void storeOrder(std::string order);

    KochModeContext c_;
};

} // namespace dittaro
