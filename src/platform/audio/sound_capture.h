// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A live sound input as the decoders see it: mono samples handed to a callback on a thread
// of the input, which must neither wait nor allocate.

#include <cstdint>

namespace dittaro {

class SoundCapture {
public:
    // `adcTimeNs`: the steady-clock time at which the first sample was at the converter, 0
    // when unknown.
    using Proc = void (*)(const float* samples, std::uint32_t count, std::int64_t adcTimeNs,
                          void* user);

    virtual ~SoundCapture() = default;
    // The sample rate, or 0 when no input opens (none there, or none allowed).
    virtual int startCapture(Proc proc, void* user) = 0;
    // Once it returns, `proc` is not running and is not called again.
    virtual void stopCapture() = 0;
};

} // namespace dittaro
