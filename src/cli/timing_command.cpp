// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/timing_options.h"
#include "common/cp1252.h"
#include "engine/element_sequence.h"
#include "engine/tmorse.h"
#include "engine/tmorse2.h"

#include <cstdlib>
#include <ostream>

namespace dittaro::cli {
namespace {

// Runs the timing subcommand. runTiming parses the arguments with the shared timing option names,
// prints kHelp on request, checks the Farnsworth and per-source option rules, and converts TEXT
// from UTF-8 to Windows-1252 before choosing a path. The text source goes through TMorse and
// prints its timing text. The other sources go through TMorse2, which first receives TEXT split at
// bars as its groups. Keyboard and koch print an empty first line, the samples and a total in ms;
// groups, randomtexts and exam print the timing list, the sample list and the total. Each path
// returns 0 on success and 1 when conversion fails or yields nothing.
constexpr const char* kHelp =
    R"(usage: dittaro-cli timing [OPTIONS] TEXT
Prints the Morse timing of TEXT.
  --source text|groups|randomtexts|exam|keyboard|koch   (default text)
  --bpm N            speed in characters per minute (default 60; koch: character speed)
  --farnsworth N     Farnsworth character speed (switches Farnsworth on)
  --no-farnsworth    Farnsworth off (default)
  --ratio 3|3.5|4    dash:dot ratio (default 3)
text source:  --umlaute on|off --akzente on|off --sz on|off --ch on|off (on, on, on, off)
              --word-pause MS  minimum word pause (default 0)
other sources: TEXT is split into lines at "|"; --gap N (0..12) chooses the group or
               word gap. Prints the timing list, the sample list and the total in ms.
)";

// Joins the values with single spaces, appending strings as they are and numbers through
// std::to_string, so {3, -1} becomes "3 -1" and an empty vector gives an empty string.
template <typename T> std::string joined(const std::vector<T>& values) {
    std::string out;
    for (const T& value : values) {
        if (!out.empty()) {
            out += ' ';
        }
        if constexpr (std::is_same_v<T, std::string>) {
            out += value;
        } else {
            out += std::to_string(value);
        }
    }
    return out;
}

int convertText(const Options& options, const std::string& text, std::ostream& out) {
    TMorse morse;
    configureTextTiming(options, morse);
    morse.setText(text);
    if (!morse.convert()) {
        return 1;
    }
    out << morse.timingText() << '\n';
    return 0;
}

int convertGenerated(const Options& options, const std::string& source, const std::string& text,
                     std::ostream& out) {
    TMorse2 morse;
    configureGeneratedTiming(options, morse);
    // Set before the branches so groups, randomtexts and exam find the lines they convert;
    // keyboard and koch are handed the whole text directly as well.
    morse.groups() = splitAtBars(text);

    if (source == "keyboard" || source == "koch") {
        std::vector<int> samples;
        long long totalMs = 0;
        if (source == "keyboard") {
            totalMs = morse.convertString(text);
            samples = morse.sampleList();
        } else if (!text.empty()) {
            samples = morse.buildCharacterSequence(text);
            long long totalSamples = 0;
            for (int s : samples) {
                // Samples can be negative, so their absolute values are summed; e.g. 4410 and
                // -2205 at a rate of 44100 give 6615 samples, and the next line turns that into
                // 150 ms, truncating any fraction.
                totalSamples += std::llabs(s);
            }
            totalMs = totalSamples * 1000 / morse.sampleRate();
        }
        // An empty koch text leaves samples empty and so returns 1, as does a keyboard conversion
        // that yields no samples.
        if (samples.empty()) {
            return 1;
        }
        out << '\n' << joined(samples) << '\n' << totalMs << '\n';
        return 0;
    }

    if (!convertGeneratedSource(options, source, morse)) {
        return 1;
    }
    out << joined(morse.timingList()) << '\n'
        << joined(morse.sampleList()) << '\n'
        << morse.totalMs() << '\n';
    return 0;
}

} // namespace

int runTiming(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, withTimingValueOptions({}), withTimingFlags({}));
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    checkFarnsworthOptions(options);
    // Bytes that are not valid UTF-8 pass through as Windows-1252 bytes rather than failing.
    const std::string text = utf8ToCp1252(options.single("TEXT"));
    const std::string source = options.value("--source", "text");
    // Throws for a source outside the six before any converter is built, so convertGenerated only
    // sees known sources.
    checkApplicableTimingOptions(options, &source);
    if (source == "text") {
        return convertText(options, text, out);
    }
    return convertGenerated(options, source, text, out);
}

} // namespace dittaro::cli
