// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The band-condition options of "render": the same conditions as the window's
// "Bandbedingungen", read from --band (a preset of the window's dialog), --snr, --bandwidth,
// --qsb, --qrm, --qrn, --jitter, --weight and --seed.

#include "cli/cli_options.h"
#include "engine/band_conditions.h"

#include <cstdint>
#include <set>
#include <string>

namespace dittaro::cli {

std::set<std::string> withBandOptions(std::set<std::string> own);

struct BandChoice {
    BandConditions conditions; // ideal when no option is given
    std::uint64_t seed = 0;
    bool seedGiven = false; // otherwise a fresh one
};

// The preset of --band, if any, with the single options given overriding its values. Throws
// UsageError for a value outside its range, and for --bandwidth or --seed where they have
// nothing to act on.
BandChoice bandChoiceOf(const Options& options);

// Whether any of the options above is given.
bool bandOptionGiven(const Options& options);

// One line for the help text of a command that takes the options.
extern const char* const kBandOptionsHelp;

} // namespace dittaro::cli
