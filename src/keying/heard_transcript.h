// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the audio decoder heard, kept whole: the text as the live decoders show it (revised
// where the decoder withdraws characters) and the timing text a recording of it would hold.

#include "keying/audio_decoder.h"
#include "keying/keying_recording.h"

#include <string>
#include <string_view>

namespace dittaro {

// A change to text already shown: the last `withdrawn` characters go, then `text` follows.
struct HeardEdit {
    int withdrawn = 0;
    std::string text;

    bool empty() const { return withdrawn == 0 && text.empty(); }
    // This edit followed by withdrawing `count` characters.
    void withdraw(int count);
};

class HeardTranscript : public AudioDecoderListener {
public:
    HeardTranscript();

    void keyDown(int pauseMs) override;
    void keyUp(int toneMs) override;
    void decoded(std::string_view text) override;
    void withdraw(int count) override;

    // A tone was heard.
    bool heard() const { return heard_; }
    // The text (Windows-1252, lower case) without blanks at either end.
    std::string text() const;
    // The timing text as "Stop" leaves a recording; empty when nothing was heard. Once.
    std::string timingText();

private:
    KeyingRecording recording_;
    std::string text_;
    bool heard_ = false;
};

} // namespace dittaro
