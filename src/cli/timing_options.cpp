// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/timing_options.h"

#include "engine/tmorse.h"
#include "engine/tmorse2.h"

namespace dittaro::cli {
namespace {

// Registers the timing option names with the option parser, refuses options that the chosen source
// would ignore, and copies speed, Farnsworth, ratio and text-conversion settings onto a TMorse or
// TMorse2. A configure function must run before the converter converts; convertGeneratedSource
// then picks the conversion for groups, randomtexts or exam. splitAtBars prepares the lines that
// those conversions read. kMaxBpm is the upper bound for --bpm, --farnsworth and --word-pause
// alike.
constexpr int kMaxBpm = 100000;

double ratioOption(const Options& options) {
    const double ratio = options.number("--ratio", 3);
    // Only values equal to 3, 3.5 or 4 pass; all three are exact in binary floating point, so
    // comparing with != is exact. Anything else, such as 3.4, throws.
    if (ratio != 3 && ratio != 3.5 && ratio != 4) {
        throw UsageError("--ratio takes 3, 3.5 or 4");
    }
    return ratio;
}

} // namespace

// Takes the caller's set by value and returns it with the ten timing value options added; a name
// the caller already has stays once, since it is a set.
std::set<std::string> withTimingValueOptions(std::set<std::string> own) {
    own.insert({"--source", "--bpm", "--farnsworth", "--ratio", "--word-pause", "--umlaute",
                "--akzente", "--sz", "--ch", "--gap"});
    return own;
}

std::set<std::string> withTimingFlags(std::set<std::string> own) {
    own.insert("--no-farnsworth");
    return own;
}

void checkFarnsworthOptions(const Options& options) {
    if (options.has("--farnsworth") && options.has("--no-farnsworth")) {
        throw UsageError("--farnsworth and --no-farnsworth exclude each other");
    }
}

// A null source means a timing text given as it is, and then every conversion option, --source
// included, is refused. Otherwise the text source refuses --gap, the generated sources refuse the
// text-only options, and keyboard and koch refuse --gap as well; e.g. --source koch --gap 2 throws
// "--gap does not apply to --source koch".
void checkApplicableTimingOptions(const Options& options, const std::string* source) {
    static const std::set<std::string> kSources = {"text", "groups",   "randomtexts",
                                                   "exam", "keyboard", "koch"};
    static const std::set<std::string> kTextOnly = {"--umlaute", "--akzente", "--sz", "--ch",
                                                    "--word-pause"};
    static const std::set<std::string> kConversion = {
        "--source", "--bpm",        "--farnsworth", "--no-farnsworth",
        "--ratio",  "--word-pause", "--umlaute",    "--akzente",
        "--sz",     "--ch",         "--gap"};
    if (source == nullptr) {
        for (const std::string& name : kConversion) {
            if (options.has(name)) {
                throw UsageError(name + " does not apply to a timing text given as it is");
            }
        }
        return;
    }
    if (kSources.count(*source) == 0) {
        throw UsageError("unknown --source " + *source);
    }
    std::set<std::string> inapplicable;
    if (*source == "text") {
        inapplicable = {"--gap"};
    } else {
        inapplicable = kTextOnly;
        if (*source == "keyboard" || *source == "koch") {
            inapplicable.insert("--gap");
        }
    }
    for (const std::string& name : inapplicable) {
        if (options.has(name)) {
            throw UsageError(name + " does not apply to --source " + *source);
        }
    }
}

void configureTextTiming(const Options& options, TMorse& morse) {
    morse.setSpeedFromBpm(options.integer("--bpm", 60, 1, kMaxBpm));
    // Farnsworth starts off here, so --no-farnsworth needs no handling of its own.
    morse.setFarnsworth(false);
    if (options.has("--farnsworth")) {
        morse.setFarnsworthSpeedFromBpm(options.integer("--farnsworth", 60, 1, kMaxBpm));
    }
    morse.setRatio(ratioOption(options));
    // The range is 0 to kMaxBpm, so 0 is accepted here while the speeds start at 1.
    morse.setMinimumWordPause(options.integer("--word-pause", 0, 0, kMaxBpm));
    ConversionOptions& flags = morse.options();
    flags.umlautExpansion = options.onOff("--umlaute", true);
    flags.accentFolding = options.onOff("--akzente", true);
    flags.szExpansion = options.onOff("--sz", true);
    flags.chAsOneCharacter = options.onOff("--ch", false);
}

void configureGeneratedTiming(const Options& options, TMorse2& morse) {
    const int bpm = options.integer("--bpm", 60, 1, kMaxBpm);
    // Without Farnsworth, the character speed equals the overall speed, both taken from --bpm.
    morse.setSpeed(bpm);
    morse.setCharacterSpeed(bpm);
    if (options.has("--farnsworth")) {
        // Farnsworth is switched on only when --farnsworth is given; otherwise its state is left
        // as the TMorse2 already holds it.
        morse.setFarnsworthSpeed(options.integer("--farnsworth", 60, 1, kMaxBpm));
        morse.setFarnsworth(true);
    }
    morse.setRatio(ratioOption(options));
}

bool convertGeneratedSource(const Options& options, const std::string& source, TMorse2& morse) {
    // Read for every generated source, exam included, which does not pass it on; the accepted
    // range is 0 to 12.
    const int gap = options.integer("--gap", 0, 0, 12);
    if (source == "groups") {
        return morse.convertGroups(gap);
    }
    if (source == "randomtexts") {
        return morse.convertRandomTexts(gap);
    }
    if (source == "exam") {
        return morse.convertExamText();
    }
    // Reached for text, keyboard and koch, which the callers convert by other means.
    throw UsageError("unknown --source " + source);
}

// Splits at every bar and keeps empty pieces: "a||b" gives "a", "", "b" and "a|" gives "a", "". An
// empty text gives no lines at all, not one empty line.
std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (!text.empty()) {
        const std::size_t bar = text.find('|', start);
        // When no bar is left, bar is npos and bar - start stays huge, so substr takes the rest of
        // the text.
        lines.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    return lines;
}

} // namespace dittaro::cli
