// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An in-place radix-2 complex FFT of one fixed size, on separate real and imaginary parts;
// the tables are built once, so a transform allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

namespace dittaro {

class Fft {
public:
    // size: a power of two from 2 up.
    explicit Fft(std::size_t size);

    std::size_t size() const { return bitReversed_.size(); }
    void transform(std::span<float> real, std::span<float> imaginary) const;

private:
    // The twiddle factors of each stage one after another: 1, 2, 4 ... size / 2 of them.
    std::vector<float> twiddleReal_;
    std::vector<float> twiddleImaginary_;
    std::vector<std::uint32_t> bitReversed_;
};

} // namespace dittaro
