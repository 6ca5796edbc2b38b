// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/heard_transcript.h"

#include <algorithm>

namespace dittaro {

// Withdrawn characters come off this edit's own text first, and only what that text cannot cover
// adds to `withdrawn`: text "ab" with a count of 3 leaves the text empty and `withdrawn` up by 1.
// A negative count changes nothing.
void HeardEdit::withdraw(int count) {
    const auto fromText = std::min(static_cast<std::size_t>(std::max(count, 0)), text.size());
    text.resize(text.size() - fromText);
    withdrawn += std::max(count, 0) - static_cast<int>(fromText);
}

HeardTranscript::HeardTranscript() {
    recording_.start();
}

void HeardTranscript::keyDown(int pauseMs) {
    recording_.append('-', pauseMs);
}

void HeardTranscript::keyUp(int toneMs) {
    recording_.append('+', toneMs);
    heard_ = true;
}

void HeardTranscript::decoded(std::string_view text) {
    text_ += text;
}

void HeardTranscript::withdraw(int count) {
    text_.resize(text_.size() -
                 std::min(static_cast<std::size_t>(std::max(count, 0)), text_.size()));
}

// Blanks are trimmed at both ends, and an empty or all-blank text gives an empty string.
std::string HeardTranscript::text() const {
    const std::size_t first = text_.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text_.substr(first, text_.find_last_not_of(' ') - first + 1);
}

std::string HeardTranscript::timingText() {
    return heard_ ? recording_.stop() : std::string();
}

} // namespace dittaro
