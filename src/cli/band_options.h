// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The band-condition options of "render": the same conditions as the window's
// "Bandbedingungen", read from --snr, --bandwidth, --qsb, --qrm, --qrn, --jitter, --weight
// and --seed.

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

// Throws UsageError for a value outside its range.
BandChoice bandChoiceOf(const Options& options);

// Throws UsageError for a band option that has nothing to act on: any with the exam, whose
// band is always ideal; --bandwidth without noise, other stations or static to narrow;
// --seed without anything random.
void checkApplicableBandOptions(const Options& options, const BandChoice& choice,
                                const std::string& source);

// One line for the help text of a command that takes the options.
extern const char* const kBandOptionsHelp;

} // namespace dittaro::cli
