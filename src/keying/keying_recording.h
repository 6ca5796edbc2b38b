// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recording of keyed timing: the keyer's ideal tokens and the sampler's measured ones,
// appended while it runs. Used under the keying lock; the timer thread appends to it, so
// room is reserved up front instead of growing on every element.

#include <string>
#include <string_view>

namespace dittaro {

class KeyingRecording {
public:
    KeyingRecording() { tokens_.reserve(kReservedBytes); }

    void start();
    // The timing text as "Stop" leaves it: the leading pauses become one of 200 ms and a
    // trailing pause of 200 ms is appended. Empty when nothing was keyed.
    std::string stop();

    bool running() const { return running_; }
    void append(std::string_view token) {
        if (running_) {
            tokens_ += token;
        }
    }
    void append(char sign, int ms);

private:
    static constexpr std::size_t kReservedBytes = 1 << 16;

    std::string tokens_;
    bool running_ = false;
};

} // namespace dittaro
