// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window of instant character recognition ("Sofort-Erkennen"): its settings, the character
// typed with its verdict and reaction time, and at the end the median reaction time per
// character, slowest first. Every key that types a character answers at once, measured when
// the window receives it; the drill itself is Recognition's.

#include "drills/recognition.h"
#include "drills/widgets/drill_window.h"

#include <chrono>
#include <string>

class QComboBox;
class QSpinBox;
class QTableWidget;

namespace dittaro {

// The characters each choice of the set offers (Windows-1252).
struct RecognitionMaterial {
    std::string kochOrder;
    int kochLevel = 2;
    std::string characterSet; // of "Zufallszeichen"
};

// The set's characters in lower case, each once, those without a Morse code left out.
std::string recognitionCharacters(RecognitionSet set, const RecognitionMaterial& material);

class RecognitionWindow : public DrillWindow {
public:
    RecognitionWindow(const DrillWindowContext& context, const RecognitionSettings& settings,
                      RecognitionMaterial material, QWidget* parent);
    ~RecognitionWindow() override;

    RecognitionSettings settings() const;
    Recognition* drill() { return drill_.get(); }

    QComboBox* setBox;
    QSpinBox* speedBox;
    QSpinBox* gapBox;
    QSpinBox* slowBox;
    QSpinBox* countBox;
    QLabel* progressLabel;
    QLabel* answerLabel;
    QLabel* verdictLabel;
    QTableWidget* reactionList;

protected:
    void enterPressed() override;
    void f6Pressed() override;
    bool running() const override { return drill_ && drill_->running(); }
    void endEarly() override;
    drill_text::Column endQuestion() const override { return drill_text::EndSession; }
    bool keyEvent(QObject* target, QKeyEvent* event, bool pressed) override;
    void playbackEnded() override;

private:
    void startSession();
    void refresh();
    void sessionFinished();
    void enableSettings(bool enabled);

    RecognitionMaterial material_;
    std::unique_ptr<Recognition> drill_;
    std::size_t shownAnswers_ = 0;
    std::chrono::system_clock::time_point startedAt_;
};

} // namespace dittaro
