// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The answer side of the listening practice in the main window: the key rules of the text
// and answer fields, Enter in the answer field on the "Abspielen" tab, and "Fehler
// anzeigen" with its result line, error list and messages.

#include "material/answer_marking.h"
#include "material/widgets/start_button.h"

#include <QObject>
#include <filesystem>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace dittaro {

class Dialogs;
class ErrorListWindow;
class PracticeControls;

struct AnswerPracticeContext {
    // The parent of the messages and of the error list.
    QWidget* window;
    Dialogs& dialogs;
    // The text and answer fields, the start and Koch level buttons, "Fehler anzeigen".
    PracticeControls& practice;
    // "Prüfung Start" and the play button, focused and clicked, never changed.
    QPushButton* examStartButton;
    QPushButton* playButton;
    // The conversion options of the marking: umlauts, accents, ß.
    QAction* umlautOption;
    QAction* accentOption;
    QAction* szOption;
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    std::function<bool()> kochMode;
    std::function<bool()> examActive;
    // The listening flow's last start button; going back to the practice forgets it.
    StartButton& lastStart;
    std::function<int()> currentTab;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
    // A practice was marked (the numbers of words matched): its result and how it was marked.
    std::function<void(const MarkingResult& result, const MarkingOptions& options)> marked;
};

class AnswerPractice : public QObject {
public:
    // The error list window is created here, as a child of the main window, and reused.
    explicit AnswerPractice(AnswerPracticeContext context);

    // "Fehler anzeigen".
    void markAnswer();

    ErrorListWindow& errorList() { return *errorList_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was handled and is not to be typed.
    bool answerKey(int key, const QString& text);
    void backToPractice();
    QPushButton* lastStartButton() const;

    AnswerPracticeContext c_;
    ErrorListWindow* errorList_;
};

} // namespace dittaro
