// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/band_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace dittaro::cli {
namespace {

using namespace band_limits;

// A number with a decimal point; throws `problem` when there is none or it lies outside.
double numberWithin(const std::string& text, double min, double max, const std::string& problem) {
    // Skips one leading '+' only when more text follows, because from_chars does not accept it.
    // The parse rejects empty text and trailing characters, and the negated range test also
    // rejects NaN; "+0.5" gives 0.5.
    double value = 0;
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end || !(value >= min && value <= max)) {
        throw UsageError(problem);
    }
    return value;
}

// The value options that withBandOptions adds and bandOptionGiven looks for.
constexpr const char* kBandOptions[] = {"--band", "--snr",    "--bandwidth", "--qsb", "--qrm",
                                        "--qrn",  "--jitter", "--weight",    "--seed"};

} // namespace

const char* const kBandOptionsHelp =
    R"(Band conditions (never with --source exam; all off by default):
  --band PRESET      start from a preset of the window: ideal, good, fair, poor or contest;
                     the options below override its values
  --snr DB           noise: signal-to-noise ratio in 2500 Hz, -15..30
  --bandwidth HZ     receiver passband around the pitch: 250, 500 or 2400 (default 2400)
  --qsb DEPTH,PERIOD fading: depth 0..1, mean period 1..30 seconds (e.g. 0.6,8)
  --qrm N            other stations in the passband, 0..4
  --qrn RATE         static crashes per minute, 0..120
  --jitter F         the sender's fist: spread of element and gap lengths, 0..0.25 of a dot
  --weight F         the sender's fist: dash weighting, 0.8..1.2
  --seed S           the same seed gives the same file (default: a fresh seed, shown on stderr)
)";

// Adds the band options to a command's own value options, for the Options constructor.
std::set<std::string> withBandOptions(std::set<std::string> own) {
    own.insert(std::begin(kBandOptions), std::end(kBandOptions));
    return own;
}

// True as soon as any one of the band options is present.
bool bandOptionGiven(const Options& options) {
    return std::any_of(std::begin(kBandOptions), std::end(kBandOptions),
                       [&options](const char* name) { return options.has(name); });
}

// The preset is applied first and replaces all conditions, and each single option then overrides
// its own field.
BandChoice bandChoiceOf(const Options& options) {
    BandChoice choice;
    BandConditions& c = choice.conditions;
    if (const auto name = options.value("--band")) {
        const std::optional<BandPreset> preset = bandPresetNamed(*name);
        if (!preset) {
            throw UsageError("--band takes ideal, good, fair, poor or contest");
        }
        c = bandPreset(*preset);
    }
    if (const auto snr = options.value("--snr")) {
        // Giving --snr also turns noise on.
        c.noise = true;
        c.snrDb = numberWithin(*snr, kSnrMinDb, kSnrMaxDb, "--snr takes a number from -15 to 30");
    }
    if (const auto width = options.value("--bandwidth")) {
        // Reset to 0 as a marker, so only an exact text match counts: "500" is accepted, "500.0"
        // or "0500" throws.
        c.bandwidthHz = 0;
        for (int allowed : kBandwidthsHz) {
            if (*width == std::to_string(allowed)) {
                c.bandwidthHz = allowed;
            }
        }
        if (c.bandwidthHz == 0) {
            throw UsageError("--bandwidth takes 250, 500 or 2400");
        }
    }
    if (const auto qsb = options.value("--qsb")) {
        const std::string problem =
            "--qsb takes DEPTH,PERIOD: a depth from 0 to 1 and a period from 1 to 30 seconds";
        // Split at the first comma, so "0.6,8" gives depth 0.6 and period 8 seconds; the parts
        // accept only '.' as the decimal point.
        const std::size_t comma = qsb->find(',');
        if (comma == std::string::npos) {
            throw UsageError(problem);
        }
        c.qsbDepth = numberWithin(qsb->substr(0, comma), 0, 1, problem);
        c.qsbPeriodS =
            numberWithin(qsb->substr(comma + 1), kQsbPeriodMinS, kQsbPeriodMaxS, problem);
    }
    // Without --qrm, the preset's (or the default) station count stays.
    c.qrmStations = options.integer("--qrm", c.qrmStations, 0, kQrmMaxStations);
    if (const auto qrn = options.value("--qrn")) {
        c.qrnPerMinute = numberWithin(*qrn, 0, kQrnMaxPerMinute,
                                      "--qrn takes a number of crashes per minute from 0 to 120");
    }
    if (const auto jitter = options.value("--jitter")) {
        c.jitter = numberWithin(*jitter, 0, kJitterMax, "--jitter takes a number from 0 to 0.25");
    }
    if (const auto weight = options.value("--weight")) {
        c.dashWeight = numberWithin(*weight, kWeightMin, kWeightMax,
                                    "--weight takes a number from 0.8 to 1.2");
    }
    if (const auto seed = options.value("--seed")) {
        choice.seed = seedOption(*seed);
        choice.seedGiven = true;
    } else {
        // Without --seed, a fresh seed is drawn and seedGiven stays false.
        choice.seed = newBandSeed();
    }
    // The passband filters the noise, the other stations and the static; the seed draws
    // whatever is random. Given without those, they would silently do nothing.
    if (options.has("--bandwidth") && !c.noise && c.qrmStations == 0 && c.qrnPerMinute == 0) {
        throw UsageError("--bandwidth has nothing to act on without noise, interference or "
                         "static (--snr, --qrm, --qrn)");
    }
    // Checked on the resulting conditions, so values from a preset count as well. The dash weight
    // does not take part in this test.
    if (choice.seedGiven && !c.noise && c.qsbDepth == 0 && c.qrmStations == 0 &&
        c.qrnPerMinute == 0 && c.jitter == 0) {
        throw UsageError("--seed has nothing to act on: no band condition draws at random "
                         "(--snr, --qsb, --qrm, --qrn, --jitter)");
    }
    return choice;
}

} // namespace dittaro::cli
