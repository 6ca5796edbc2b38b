// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_conditions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>

namespace dittaro {
namespace {

// Indexed by the enum's value, so the order must follow BandPreset.
constexpr std::array<std::string_view, 5> kPresetNames = {"ideal", "good", "fair", "poor",
                                                          "contest"};

// Example: within(NaN, -15, 30) gives -15, and within(40, -15, 30) gives 30.
double within(double value, double min, double max) {
    // A value that is no number at all takes the lower end.
    return std::isnan(value) ? min : std::clamp(value, min, max);
}

} // namespace

bool BandConditions::affectsSound() const {
    // snrDb and bandwidthHz count only through the noise flag; without noise they change nothing.
    return noise || qsbDepth > 0 || qrmStations > 0 || qrnPerMinute > 0;
}

bool BandConditions::affectsTiming() const {
    return jitter > 0 || dashWeight != 1;
}

// Each preset starts from the defaults, so a field it does not set keeps its default value. Ideal
// is the defaults unchanged.
BandConditions bandPreset(BandPreset preset) {
    BandConditions c;
    switch (preset) {
    case BandPreset::Ideal:
        break;
    case BandPreset::Good:
        c.noise = true;
        c.snrDb = 20;
        c.bandwidthHz = 2400;
        c.qsbDepth = 0.2;
        c.qsbPeriodS = 12;
        break;
    case BandPreset::Fair:
        c.noise = true;
        c.snrDb = 10;
        c.bandwidthHz = 500;
        c.qsbDepth = 0.4;
        c.qsbPeriodS = 8;
        c.qrmStations = 1;
        c.qrmLevelDb = -6;
        c.qrnPerMinute = 2;
        c.qrnLevelDb = 3;
        c.jitter = 0.05;
        break;
    case BandPreset::Poor:
        c.noise = true;
        c.snrDb = 3;
        c.bandwidthHz = 500;
        c.qsbDepth = 0.7;
        c.qsbPeriodS = 6;
        c.qrmStations = 1;
        c.qrmLevelDb = 0;
        c.qrnPerMinute = 6;
        c.qrnLevelDb = 6;
        c.jitter = 0.1;
        c.dashWeight = 1.1;
        break;
    case BandPreset::Contest:
        c.noise = true;
        c.snrDb = 10;
        c.bandwidthHz = 500;
        c.qsbDepth = 0.3;
        c.qsbPeriodS = 10;
        c.qrmStations = 4;
        c.qrmLevelDb = 6;
        break;
    }
    return c;
}

// Every field must be equal, including the ones a preset leaves at their defaults. Noise off but
// snrDb 5 matches no preset, not even Ideal.
std::optional<BandPreset> matchingBandPreset(const BandConditions& conditions) {
    for (BandPreset preset : kBandPresets) {
        if (bandPreset(preset) == conditions) {
            return preset;
        }
    }
    return std::nullopt;
}

std::string_view bandPresetName(BandPreset preset) {
    return kPresetNames[static_cast<std::size_t>(preset)];
}

std::optional<BandPreset> bandPresetNamed(std::string_view name) {
    for (BandPreset preset : kBandPresets) {
        if (bandPresetName(preset) == name) {
            return preset;
        }
    }
    return std::nullopt;
}

BandConditions withinBandLimits(BandConditions c) {
    using namespace band_limits;
    c.snrDb = within(c.snrDb, kSnrMinDb, kSnrMaxDb);
    // Strict < keeps the first, smaller width on a tie: 375 Hz stays at 250. A width of 1000 Hz
    // becomes 500.
    int nearest = kBandwidthsHz[0];
    for (int width : kBandwidthsHz) {
        if (std::abs(c.bandwidthHz - width) < std::abs(c.bandwidthHz - nearest)) {
            nearest = width;
        }
    }
    c.bandwidthHz = nearest;
    c.qsbDepth = within(c.qsbDepth, 0, 1);
    c.qsbPeriodS = within(c.qsbPeriodS, kQsbPeriodMinS, kQsbPeriodMaxS);
    c.qrmStations = std::clamp(c.qrmStations, 0, kQrmMaxStations);
    c.qrmLevelDb = within(c.qrmLevelDb, kQrmMinDb, kQrmMaxDb);
    c.qrnPerMinute = within(c.qrnPerMinute, 0, kQrnMaxPerMinute);
    c.qrnLevelDb = within(c.qrnLevelDb, kQrnMinDb, kQrnMaxDb);
    c.jitter = within(c.jitter, 0, kJitterMax);
    // A NaN weight becomes the neutral 1 rather than the lower end, 0.8.
    c.dashWeight = std::isnan(c.dashWeight) ? 1 : std::clamp(c.dashWeight, kWeightMin, kWeightMax);
    return c;
}

std::uint64_t newBandSeed() {
    std::random_device device;
    // Two draws fill the high and the low half of the 64 bits.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::optional<std::string> bandHistoryText(const BandConditions& conditions) {
    if (!conditions.active()) {
        return std::nullopt;
    }
    const std::optional<BandPreset> preset = matchingBandPreset(conditions);
    // Examples: Poor gives "poor;snr=3", and noise at 12.5 dB matching no preset gives
    // "custom;snr=12.5".
    std::string text(preset ? bandPresetName(*preset) : "custom");
    if (conditions.noise) {
        // The shortest form that reads back as the same number, with a point in any locale.
        char number[32];
        const auto written = std::to_chars(number, number + sizeof number, conditions.snrDb);
        text.append(";snr=").append(number, written.ptr);
    }
    return text;
}

} // namespace dittaro
