// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Schwächste Zeichen üben": the random groups drawn from the learner's weakest characters.
// Their character set stands in the character-set field for one practice; the learner's own
// set returns when that practice is marked or abandoned (another start, a start that could
// not begin, the program's end). A set the learner typed in the meantime is theirs and stays.

#include <QString>
#include <functional>
#include <string>

class QLineEdit;

namespace dittaro {

struct WeakestPracticeContext {
    // The character set of the random groups.
    QLineEdit* characterSetField;
    // Selects the listening tab and presses "Zeichen Start".
    std::function<void()> startGroups;
};

class WeakestPractice {
public:
    explicit WeakestPractice(WeakestPracticeContext context) : c_(std::move(context)) {}

    // Windows-1252 characters, at least two.
    void practise(const std::string& characters);
    bool active() const { return active_; }

    // What the listening practice reports.
    void practiceStarting();
    void practiceStarted();
    void practiceMarked();
    // Before the settings are saved at the end.
    void restore();

private:
    WeakestPracticeContext c_;
    bool active_ = false;
    bool starting_ = false;
    bool started_ = false;
    QString ownSet_;
    QString weakestSet_;
};

} // namespace dittaro
