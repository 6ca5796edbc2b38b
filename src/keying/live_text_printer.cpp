// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/live_text_printer.h"

#include "common/cp1252.h"

#include <algorithm>

namespace dittaro {

LiveTextPrinter::LiveTextPrinter(std::ostream& out, Output output, bool terminal,
                                 std::function<bool()> settled)
    : out_(out), output_(output), terminal_(terminal), settled_(std::move(settled)) {}

// Stored only to be printed ahead of the next tone's length in the timing text.
void LiveTextPrinter::keyDown(int pauseMs) {
    pauseMs_ = pauseMs;
}

void LiveTextPrinter::keyUp(int toneMs) {
    if (output_ != Output::Timing) {
        return;
    }
    // As a recording: it begins with a pause of 200 ms, however long the silence was.
    out_ << '-' << (toneShown_ ? pauseMs_ : 200) << '+' << toneMs << std::flush;
    toneShown_ = true;
}

// Blanks are counted, not stored, until a character follows, so a word gap at the end is never
// printed; one before any character is dropped. Example: " ab  c" keeps "ab  c".
void LiveTextPrinter::decoded(std::string_view text) {
    if (output_ != Output::Text) {
        return;
    }
    for (const char c : text) {
        if (c == ' ') {
            if (!shown_.empty() || !waiting_.empty()) {
                ++blanks_;
            }
            continue;
        }
        waiting_.append(static_cast<std::size_t>(blanks_), ' ');
        blanks_ = 0;
        waiting_ += c;
    }
    // A terminal shows at once, since withdraw can still erase it there; a pipe or file waits
    // until the speed has settled.
    if (terminal_ || settled_()) {
        show();
    }
}

// Takes back from the end in order: pending blanks, then waiting characters, then, on a terminal
// only, printed ones. Example: blanks_ 1, waiting_ "ab", count 4 leaves one printed character to
// erase.
void LiveTextPrinter::withdraw(int count) {
    if (output_ != Output::Text) {
        return;
    }
    const int fromBlanks = std::clamp(count, 0, blanks_);
    blanks_ -= fromBlanks;
    count -= fromBlanks;
    const auto fromWaiting =
        std::min(static_cast<std::size_t>(std::max(count, 0)), waiting_.size());
    waiting_.resize(waiting_.size() - fromWaiting);
    count -= static_cast<int>(fromWaiting);
    if (!terminal_ || count <= 0) {
        return;
    }
    const auto erased = std::min(static_cast<std::size_t>(count), shown_.size());
    for (std::size_t i = 0; i < erased; ++i) {
        out_ << "\b \b";
    }
    shown_.resize(shown_.size() - erased);
    out_ << std::flush;
}

void LiveTextPrinter::show() {
    if (waiting_.empty()) {
        return;
    }
    // shown_ stays in Windows-1252, one byte per character, so withdraw can count characters by
    // bytes.
    out_ << cp1252ToUtf8(waiting_) << std::flush;
    shown_ += waiting_;
    waiting_.clear();
}

void LiveTextPrinter::finish() {
    if (output_ == Output::Timing) {
        if (toneShown_) {
            // Closes the timing text with the same 200 ms pause it opened with.
            out_ << "-200\n" << std::flush;
        }
        return;
    }
    show();
    if (!shown_.empty()) {
        out_ << '\n' << std::flush;
    }
}

bool LiveTextPrinter::printedAny() const {
    return output_ == Output::Timing ? toneShown_ : !shown_.empty();
}

} // namespace dittaro
