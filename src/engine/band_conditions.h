// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Band conditions of a listening practice: noise in a receiver passband, fading, other
// stations, static crashes and the sender's fist. All off ("ideal") unless chosen. They are
// applied to the listening player, the audio export and, when asked, the Koch trainer; an
// exam and the sidetone always play clean.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

// The accepted ranges, shared by the settings store, the command line and the dialog.
namespace band_limits {
inline constexpr double kSnrMinDb = -15;
inline constexpr double kSnrMaxDb = 30;
inline constexpr std::array<int, 3> kBandwidthsHz = {250, 500, 2400};
inline constexpr double kQsbPeriodMinS = 1;
inline constexpr double kQsbPeriodMaxS = 30;
inline constexpr int kQrmMaxStations = 4;
inline constexpr double kQrmMinDb = -10;
inline constexpr double kQrmMaxDb = 6;
inline constexpr double kQrnMaxPerMinute = 120;
inline constexpr double kQrnMinDb = -10;
inline constexpr double kQrnMaxDb = 20;
inline constexpr double kJitterMax = 0.25;
inline constexpr double kWeightMin = 0.8;
inline constexpr double kWeightMax = 1.2;
} // namespace band_limits

struct BandConditions {
    // Noise: the signal-to-noise ratio with the noise measured in 2500 Hz, as band reports
    // give it; the receiver passband then lets through only its own width of that noise.
    bool noise = false;
    double snrDb = 10;
    int bandwidthHz = 2400; // 250, 500 or 2400, around the pitch
    // Fading (QSB): how deep the signal sinks (0..1) and the mean time between fades.
    double qsbDepth = 0;
    double qsbPeriodS = 10;
    // Interference (QRM): other stations inside the passband; the first is heard at
    // qrmLevelDb against the wanted signal, the others lower, down to -10 dB.
    int qrmStations = 0;
    double qrmLevelDb = 0;
    // Static (QRN): crashes per minute and their level against the wanted signal.
    double qrnPerMinute = 0;
    double qrnLevelDb = 6;
    // The sender's fist: random spread of every element and gap (standard deviation as a
    // fraction of a dot) and the dash length as a multiple of the table's.
    double jitter = 0;
    double dashWeight = 1;

    // Noise, fading, other stations or static: the sound needs the band's mixer.
    bool affectsSound() const;
    // Spread or weighting: the element lengths change.
    bool affectsTiming() const;
    bool active() const { return affectsSound() || affectsTiming(); }

    bool operator==(const BandConditions&) const = default;
};

enum class BandPreset { Ideal, Good, Fair, Poor, Contest };
inline constexpr std::array<BandPreset, 5> kBandPresets = {
    BandPreset::Ideal, BandPreset::Good, BandPreset::Fair, BandPreset::Poor, BandPreset::Contest};

BandConditions bandPreset(BandPreset preset);
// The preset whose values these are, if any.
std::optional<BandPreset> matchingBandPreset(const BandConditions& conditions);
// "ideal", "good", "fair", "poor", "contest".
std::string_view bandPresetName(BandPreset preset);
std::optional<BandPreset> bandPresetNamed(std::string_view name);

// Every value within its range; the bandwidth becomes the nearest of the three.
BandConditions withinBandLimits(BandConditions conditions);

// A fresh seed for a new practice: its playback, its export and every start of it then
// share one band.
std::uint64_t newBandSeed();

// The band one practice plays on: the conditions and the practice's seed.
struct PracticeBand {
    BandConditions conditions;
    std::uint64_t seed = 0;

    bool operator==(const PracticeBand&) const = default;
};

// How the practice history notes the band of a practice: the preset's name, or "custom",
// with the SNR where there is noise ("poor;snr=3", "custom;snr=-2.5", "custom"); nothing
// when the conditions are off.
std::optional<std::string> bandHistoryText(const BandConditions& conditions);

} // namespace dittaro
