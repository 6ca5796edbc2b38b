// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text heard by the audio decoder, written into a text field as it comes. Characters the
// decoder withdraws are taken back as far as they are still the field's last ones and came
// from here: text the field got otherwise in between is never touched.

#include "keying/heard_transcript.h"

class QPlainTextEdit;

namespace dittaro {

class HeardTextField {
public:
    explicit HeardTextField(QPlainTextEdit* field) : field_(field) {}

    void apply(const HeardEdit& edit);
    // What follows begins a line of its own, unless the field is empty.
    void startLine();

private:
    // Forgets what came from here when the field changed in between.
    void checkUnchanged();
    void noteLength();

    QPlainTextEdit* field_;
    int own_ = 0; // characters at the end of the field written here
    int length_ = -1;
};

} // namespace dittaro
