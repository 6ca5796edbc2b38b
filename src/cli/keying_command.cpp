// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/cp1252.h"
#include "keying/keyer_table.h"
#include "keying/keying_simulation.h"
#include "keying/timing_decoder.h"
#include "keying/timing_file.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace dittaro::cli {
namespace {

constexpr const char* kKeyingHelp =
    R"(usage: dittaro-cli keying --keyer [--bpm N] [--memory kein|punkt|strich|beides] [--decode] EVENT...
       dittaro-cli keying --straight [--decoder-bpm S] [--decode] EVENT...
Runs the keyer or the straight-key sampler of the "Gebeübung" tab on a simulated millisecond
clock with a recording from time 0 and prints the recorded timing text as "Stop" leaves it.
  --keyer            paddle and iambic keyer: EVENT is T:dot+ T:dot- T:dash+ T:dash-
  --straight         straight key: EVENT is T:down T:up
  --bpm N            keyer speed, 40..200 in steps of 5 (default 100)
  --memory M         dot/dash memory (default beides)
  --decoder-bpm S    decoder speed of the straight key, 40..300 (default 60)
  --decode           "permanent decodieren": a second line holds the decoded text
T is the time in ms from the start, at most 3600000; times must not decrease.
)";

constexpr const char* kDecodeHelp =
    R"(usage: dittaro-cli decode [--bpm S] TIMINGTEXT
       dittaro-cli decode [--bpm S] --cw1 FILE
       dittaro-cli decode --audio FILE [--pitch HZ] [--wpm N] [--timing]
       dittaro-cli decode --live [--seconds N] [--pitch HZ] [--wpm N] [--timing]
Decodes a timing text as "Decodieren" does and prints the lower-cased result.
  --bpm S            decoder speed, 40..300 (default 60)
  --cw1 FILE         the timing text of a timing file; a file not marked decodable
                     prints nothing and exits with status 1
  --audio FILE       Morse from a sound file instead (see 'decode --audio --help')
  --live             Morse from the sound input as it is heard, each character printed
                     as soon as it is decided, until N seconds have passed or SIGINT or
                     SIGTERM (see 'decode --live --help')
)";

// Maps the menu names to memory modes. Matching is exact and case-sensitive, and any other name is
// a usage error.
MemoryMode memoryMode(const std::string& name) {
    const struct {
        const char* name;
        MemoryMode mode;
    } modes[] = {{"kein", MemoryMode::None},
                 {"punkt", MemoryMode::Dot},
                 {"strich", MemoryMode::Dash},
                 {"beides", MemoryMode::Both}};
    for (const auto& entry : modes) {
        if (name == entry.name) {
            return entry.mode;
        }
    }
    throw UsageError("--memory must be kein, punkt, strich or beides");
}

// Reads an integer option within 40..max and rejects values not divisible by 5. For example, 65
// passes and 62 fails, while 35 is already out of range.
int multipleOfFive(const Options& options, const std::string& name, int fallback, int max) {
    const int value = options.integer(name, fallback, 40, max);
    if (value % 5 != 0) {
        throw UsageError(name + " must be a multiple of 5");
    }
    return value;
}

} // namespace

int runKeying(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--bpm", "--memory", "--decoder-bpm"},
                          {"--keyer", "--straight", "--decode"});
    if (options.helpRequested()) {
        out << kKeyingHelp;
        return 0;
    }
    const bool keyer = options.has("--keyer");
    // Giving both flags or neither makes the two sides equal, so exactly one is required.
    if (keyer == options.has("--straight")) {
        throw UsageError("give exactly one of --keyer and --straight");
    }
    // The keyer's speed is its decoder's; the straight key has neither speed nor memory.
    const std::vector<std::string> notApplying =
        keyer ? std::vector<std::string>{"--decoder-bpm"}
              : std::vector<std::string>{"--bpm", "--memory"};
    for (const std::string& name : notApplying) {
        if (options.has(name)) {
            throw UsageError(name + " does not apply to " +
                             (keyer ? "--keyer (its decoder follows --bpm)" : "--straight"));
        }
    }
    KeyingSettings settings;
    settings.softwareKeyer = keyer;
    // keyerSpeedId is filled for the straight key too. Since --bpm is rejected there, it then
    // comes from the default of 100.
    settings.keyerSpeedId = keyerIdFromBpm(multipleOfFive(options, "--bpm", 100, kMaxKeyerBpm));
    settings.memoryMode = memoryMode(options.value("--memory", "beides"));
    // For the keyer, the decoder speed is derived back from the speed id rather than taken from
    // --bpm. It is thus whatever speed that id stands for.
    settings.decoderBpm = keyer ? keyerBpmFromId(settings.keyerSpeedId)
                                : multipleOfFive(options, "--decoder-bpm", 60, 300);
    settings.mode = options.has("--decode") ? KeyingMode::Decoding : KeyingMode::Normal;

    std::vector<KeyEvent> events;
    // Events are kept in the order given. Equal times are allowed and only a decrease is rejected,
    // so "100:dot+ 100:dot-" passes, while 100 followed by 90 fails.
    for (const std::string& text : options.positional()) {
        const std::optional<KeyEvent> event = parseKeyEvent(text, keyer);
        if (!event) {
            throw UsageError("malformed event '" + text + "'");
        }
        if (!events.empty() && event->timeMs < events.back().timeMs) {
            throw UsageError("event '" + text + "' goes back in time");
        }
        events.push_back(*event);
    }
    const KeyingResult result = simulateKeying(settings, events);
    out << result.timingText << '\n';
    // The decoded text is Windows-1252 and is converted before it is printed.
    if (settings.mode == KeyingMode::Decoding) {
        out << cp1252ToUtf8(result.decoded) << '\n';
    }
    return 0;
}

int runDecode(const std::vector<std::string>& args, std::ostream& out) {
    // Looks at the raw arguments before any parsing, accepting both a separate word and the
    // "--option=value" form. This lets --audio and --live reach their own commands, which bring
    // their own option sets.
    const auto given = [&args](const std::string& option) {
        return std::any_of(args.begin(), args.end(), [&option](const std::string& arg) {
            return arg == option || arg.rfind(option + "=", 0) == 0;
        });
    };
    if (given("--audio") && given("--live")) {
        throw UsageError("give either --audio FILE or --live");
    }
    if (given("--audio")) {
        return runAudioDecode(args, out);
    }
    if (given("--live")) {
        return runLiveDecode(args, out);
    }
    // Only the timing-text form gets this far, so only --bpm and --cw1 are known here.
    const Options options(args, {"--bpm", "--cw1"}, {});
    if (options.helpRequested()) {
        out << kDecodeHelp;
        return 0;
    }
    // The decoder speed is 40..300 in steps of 5.
    const int bpm = multipleOfFive(options, "--bpm", 60, 300);
    std::string timingText;
    if (const std::optional<std::string> file = options.value("--cw1")) {
        if (!options.positional().empty()) {
            throw UsageError("give either TIMINGTEXT or --cw1 FILE");
        }
        // A file that cannot be read is named by main(): exit 2.
        const TimingFileContent content = readTimingFile(*file);
        // A file that is not marked decodable, or that holds no timing text, prints nothing and
        // exits with 1.
        if (!content.decodable || !content.timingText) {
            return 1;
        }
        timingText = *content.timingText;
    } else {
        timingText = options.single("TIMINGTEXT");
        requireTimingText(timingText);
    }
    // The decoded result is lower-cased, then converted from Windows-1252 to UTF-8.
    out << cp1252ToUtf8(lowerCaseLetters(decodeTimingText(timingText, bpm))) << '\n';
    return 0;
}

} // namespace dittaro::cli
