// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window of the echo trainer ("Echo-Trainer"): its settings, which key keys, the word in
// play with its attempt, what the decoder reads from the learner's key, the difference to the
// word after a wrong answer, a key field for the mouse, and the session's figures at the end.
// The window borrows the keying tab's key while it is open (key_lending.h); the trainer
// itself is EchoTrainer's.

#include "drills/echo_trainer.h"
#include "drills/widgets/drill_window.h"
#include "keying/key_lending.h"

#include <chrono>
#include <string>
#include <vector>

class QComboBox;
class QSpinBox;

namespace dittaro {

class KeyField;

struct EchoMaterial {
    std::string kochOrder; // Windows-1252
    int kochLevel = 2;
    std::vector<std::string> randomTextTables; // Windows-1252, as the library lists them
};

class EchoTrainerWindow : public DrillWindow, private KeyedListener {
public:
    EchoTrainerWindow(const DrillWindowContext& context, const EchoSettings& settings,
                      EchoMaterial material, KeyLender& key, QWidget* parent);
    ~EchoTrainerWindow() override;

    EchoSettings settings() const;
    EchoTrainer* trainer() { return trainer_.get(); }

    QComboBox* sourceBox;
    QComboBox* tableBox;
    QSpinBox* speedBox;
    QCheckBox* fasterBox;
    QSpinBox* stepBox;
    QSpinBox* wordsBox;
    QSpinBox* pauseBox;
    QSpinBox* groupLengthBox;
    QLabel* keySourcesLabel;
    QLabel* wordLabel;
    QLabel* attemptLabel;
    QLabel* speedLabel;
    QLabel* stateLabel;
    QLabel* keyedLabel;
    QLabel* differenceLabel;
    KeyField* keyField;
    QLabel* resultsLabel;

protected:
    void enterPressed() override;
    void f6Pressed() override;
    bool running() const override { return trainer_ && trainer_->running(); }
    void endEarly() override;
    drill_text::Column endQuestion() const override { return drill_text::EndSession; }
    bool keyEvent(QObject* target, QKeyEvent* event, bool pressed) override;
    void playbackEnded() override;

private:
    void keyed(bool down, long long atNs) override;
    void keyedText(std::string_view text) override;
    void keyedWithdrawn(int count) override;

    void startSession();
    // The words of the chosen source; a message when it falls back to another.
    EchoTrainer::NextWord wordSource(const EchoSettings& settings);
    void refresh();
    void showDifference(const EchoComparison& verdict);
    void sessionFinished();
    void enableSettings(bool enabled);
    void showKeySources();

    EchoMaterial material_;
    KeyLender& key_;
    KeySources sources_;
    std::unique_ptr<EchoTrainer> trainer_;
    std::vector<std::string> words_;
    std::string lastWord_;
    std::chrono::system_clock::time_point startedAt_;
};

} // namespace dittaro
