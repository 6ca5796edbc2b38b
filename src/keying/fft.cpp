// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace dittaro {

// Twiddle factors are stored stage after stage: the stage whose butterflies span `half` points
// gets e^(-iπk/half) for each k below half, so size 8 gives stages of 1, 2 and 4 factors, seven in
// all.
Fft::Fft(std::size_t size) : bitReversed_(size) {
    for (std::size_t half = 1; half < size; half *= 2) {
        for (std::size_t k = 0; k < half; ++k) {
            const double angle =
                -std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
            twiddleReal_.push_back(static_cast<float>(std::cos(angle)));
            twiddleImaginary_.push_back(static_cast<float>(std::sin(angle)));
        }
    }
    int bits = 0;
    while ((std::size_t{1} << bits) < size) {
        ++bits;
    }
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t reversed = 0;
        for (int b = 0; b < bits; ++b) {
            // Bit b of i moves to bit bits-1-b, so for size 8 index 1 (001) maps to 4 (100).
            reversed |= static_cast<std::uint32_t>((i >> b) & 1) << (bits - 1 - b);
        }
        bitReversed_[i] = reversed;
    }
}

void Fft::transform(std::span<float> real, std::span<float> imaginary) const {
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = bitReversed_[i];
        // Swapping only when i < j exchanges each pair once; swapping again at j would undo it.
        if (i < j) {
            std::swap(real[i], real[j]);
            std::swap(imaginary[i], imaginary[j]);
        }
    }
    const float* wr = twiddleReal_.data();
    const float* wi = twiddleImaginary_.data();
    for (std::size_t half = 1; half < n; half *= 2) {
        for (std::size_t start = 0; start < n; start += 2 * half) {
            float* ar = real.data() + start;
            float* ai = imaginary.data() + start;
            float* br = ar + half;
            float* bi = ai + half;
            for (std::size_t k = 0; k < half; ++k) {
                const float tr = wr[k] * br[k] - wi[k] * bi[k];
                const float ti = wr[k] * bi[k] + wi[k] * br[k];
                // The lower output is written from ar before ar itself is updated, because both
                // outputs need the old value.
                br[k] = ar[k] - tr;
                bi[k] = ai[k] - ti;
                ar[k] += tr;
                ai[k] += ti;
            }
        }
        // The next stage's twiddles follow this stage's `half` factors in the tables, in the order
        // the constructor laid them out.
        wr += half;
        wi += half;
    }
}

} // namespace dittaro
