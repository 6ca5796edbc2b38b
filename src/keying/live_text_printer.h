// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the audio decoder hears, printed as it comes (decode --live): the text in lower case,
// or the timing text token by token. Every write is flushed, so a pipe sees it at once. No
// blank is printed first or last. Characters the decoder withdraws are erased on a terminal
// (backspace, blank, backspace) and written anew; into a pipe or a file, where nothing can be
// taken back, characters wait until the speed has settled. Called on the decoder's thread.

#include "keying/audio_decoder.h"

#include <functional>
#include <ostream>
#include <string>

namespace dittaro {

class LiveTextPrinter : public AudioDecoderListener {
public:
    enum class Output { Text, Timing };

    // `settled`: whether the decoder's speed has settled (for a pipe or a file).
    LiveTextPrinter(std::ostream& out, Output output, bool terminal, std::function<bool()> settled);

    void keyDown(int pauseMs) override;
    void keyUp(int toneMs) override;
    void decoded(std::string_view text) override;
    void withdraw(int count) override;

    // The sound has ended: what still waits, and the line's end if anything was printed.
    void finish();
    // Something was printed: a character, or with the timing text a tone.
    bool printedAny() const;

private:
    void show();

    std::ostream& out_;
    const Output output_;
    const bool terminal_;
    std::function<bool()> settled_;
    std::string shown_;   // printed (Windows-1252)
    std::string waiting_; // decided, not yet printed
    int blanks_ = 0;      // word gaps waiting for the next character
    int pauseMs_ = 0;
    bool toneShown_ = false;
};

} // namespace dittaro
