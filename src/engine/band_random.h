// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random numbers of the band conditions: xoshiro256** seeded through splitmix64, with
// its own stream for every part (the noise, each station, the fist ...), so that switching
// one part on or off leaves the others as they were. No standard-library distribution takes
// part, so the same seed gives the same numbers whichever library the program is built with.

#include <cmath>
#include <cstdint>
#include <numbers>

namespace dittaro {

// The parts' streams.
enum class BandStream : std::uint64_t {
    Fist = 1,
    NoiseTable,
    NoiseSegments,
    Fading,
    Static,
    Station = 16,      // + station index: text, pitch, speed, level
    StationFading = 32 // + station index
};

class BandRandom {
public:
    BandRandom(std::uint64_t seed, BandStream stream, std::uint64_t index = 0) {
        std::uint64_t x =
            seed ^ (0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(stream) + index));
        for (std::uint64_t& word : state_) {
            word = splitmix(x);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotate(state_[3], 45);
        return result;
    }

    // [0, 1)
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // 0 .. n - 1
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(uniform() * n); }

    // Standard normal, by the polar method.
    double normal() {
        for (;;) {
            const double u = 2 * uniform() - 1;
            const double v = 2 * uniform() - 1;
            const double s = u * u + v * v;
            if (s > 0 && s < 1) {
                return u * std::sqrt(-2 * std::log(s) / s);
            }
        }
    }

    // Standard normal cut symmetrically at +-limit: the mean stays 0.
    double boundedNormal(double limit) {
        for (;;) {
            const double z = normal();
            if (std::abs(z) <= limit) {
                return z;
            }
        }
    }

    // Waiting time of a Poisson process of the given rate.
    double exponential(double rate) { return -std::log(1 - uniform()) / rate; }

    double angle() { return uniform() * 2 * std::numbers::pi; }

private:
    static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_[4];
};

} // namespace dittaro
