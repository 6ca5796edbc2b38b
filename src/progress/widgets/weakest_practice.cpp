// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/weakest_practice.h"

#include "platform/widgets/qt_text.h"

#include <QLineEdit>

namespace dittaro {

void WeakestPractice::practise(const std::string& characters) {
    if (!active_) {
        ownSet_ = c_.characterSetField->text();
    }
    weakestSet_ = fromCp1252(characters);
    active_ = true;
    c_.characterSetField->setText(weakestSet_);
    starting_ = true;
    started_ = false;
    c_.startGroups();
    starting_ = false;
    if (!started_) {
        // The start could not begin (an exam runs, the sources are locked).
        restore();
    }
}

void WeakestPractice::practiceStarting() {
    // Any start but its own ends the practice of the weakest characters.
    if (!starting_) {
        restore();
    }
}

void WeakestPractice::practiceStarted() {
    if (starting_) {
        started_ = true;
    }
}

void WeakestPractice::practiceMarked() {
    restore();
}

void WeakestPractice::restore() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (c_.characterSetField->text() == weakestSet_) {
        c_.characterSetField->setText(ownSet_);
    }
}

} // namespace dittaro
