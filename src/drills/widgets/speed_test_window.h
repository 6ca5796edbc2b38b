// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window of the call-sign speed test ("Rufzeichen-Tempotest"): its settings, the call in
// play with the speed, score and peak, the answer field, the list of every call of the run,
// and the personal top list from the practice history. The test itself is SpeedTest's.

#include "drills/speed_test.h"
#include "drills/widgets/drill_window.h"

#include <chrono>

class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace dittaro {

class SpeedTestWindow : public DrillWindow {
public:
    SpeedTestWindow(const DrillWindowContext& context, const SpeedTestSettings& settings,
                    QWidget* parent);
    ~SpeedTestWindow() override;

    // The settings as the window leaves them, to be kept.
    SpeedTestSettings settings() const;
    SpeedTest* test() { return test_.get(); }

    QSpinBox* startSpeedBox;
    QSpinBox* stepUpBox;
    QSpinBox* stepDownBox;
    QLabel* callLabel;
    QLabel* speedLabel;
    QLabel* scoreLabel;
    QLabel* peakLabel;
    QLineEdit* answerField;
    QTableWidget* resultList;
    QTableWidget* topList;

protected:
    void enterPressed() override;
    void f6Pressed() override;
    bool running() const override { return test_ && test_->running(); }
    void endEarly() override;
    drill_text::Column endQuestion() const override { return drill_text::AbortRun; }
    bool keyEvent(QObject* target, QKeyEvent* event, bool pressed) override;
    void playbackEnded() override;

private:
    void startRun();
    void refresh();
    void addResultRow(const CallResult& result);
    void runFinished();
    void showTopList(std::int64_t thisRun);
    void enableSettings(bool enabled);

    std::unique_ptr<SpeedTest> test_;
    std::chrono::system_clock::time_point startedAt_;
    int listedResults_ = 0;
};

} // namespace dittaro
