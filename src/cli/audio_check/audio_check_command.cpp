// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/audio_check/key_to_sound.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "platform/audio/audio_library.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace dittaro::cli {
namespace {

using namespace std::chrono_literals;

// The output lines named here are printed in this order by runAudioCheck below.
constexpr const char* kHelp =
    R"(usage: dittaro-cli audio-check [--keyings N] [--rest MS]
                             [--backend pipewire|portaudio]
Opens the sound output the window would use (or the named backend) at the
keying tab's low latency and prints, one per line: the backend, the device, its
rate and period, and the time from a key event to its first tone sample at the
converter, as the backend's clock reports it: the median, the 99th percentile
and the largest over N keyings of the sidetone.
  --keyings N      how many keyings to measure, 1 .. 1000 (default 50; about
                   0.2 s each)
  --rest MS        the keyings come in groups of five, as a letter is keyed,
                   each group after a rest of MS milliseconds, 1 .. 60000, as a
                   learner pauses; a further line gives the first keying after
                   each rest, and the period is the one the output ends at (the
                   whole run at most 10 minutes)
  --backend NAME   pipewire or portaudio instead of the window's choice
Runs of more than a few seconds tell their progress on standard error.
If the sidetone lags: see the help on the keying practice tab.
)";

// These match the ranges stated in the help text and are enforced through Options::integer.
constexpr int kMaxKeyings = 1000;
constexpr int kMaxRestMs = 60000;
constexpr std::chrono::minutes kLongestRun{10};
// A run this long tells its progress.
constexpr std::chrono::seconds kQuietRun{3};

std::string ms(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value); // the locale's decimal separator
    return text;
}

// The period the device runs at once it has stopped changing (it changes a few periods after
// the small one was asked for).
int settledPeriod(const AudioLibrary& library) {
    // Polls every 50 ms, at most 40 times (2 s). It stops after six equal positive readings in a
    // row, since steady counts repeats after the first. A missing device or a changed period
    // resets the count. The last reading is returned even if it never settled.
    int period = -1;
    int steady = 0;
    for (int i = 0; i < 40 && steady < 5; ++i) {
        std::this_thread::sleep_for(50ms);
        const auto device = library.device();
        const int now = device ? device->period : 0;
        steady = now == period && now > 0 ? steady + 1 : 0;
        period = now;
    }
    return period;
}

std::string spanText(std::chrono::milliseconds span) {
    // Rounds up to whole seconds, so 1001 ms gives "2 s". From 120 s on it shows whole minutes,
    // rounded down: 150 s gives "2 min".
    const long long seconds = (span.count() + 999) / 1000;
    return seconds < 120 ? std::to_string(seconds) + " s" : std::to_string(seconds / 60) + " min";
}

// Progress on standard error once the run has gone on for a few seconds: one line rewritten
// on a terminal, else a line every ten seconds.
class ProgressLine {
public:
    // Holds the plan by reference, so the plan must outlive the progress line.
    explicit ProgressLine(const KeyingPlan& plan)
        : plan_(plan), started_(std::chrono::steady_clock::now()),
          terminal_(isatty(STDERR_FILENO) != 0) {}
    // Ends the line that was rewritten in place, so the results that follow start on their own
    // line.
    ~ProgressLine() {
        if (shown_ && terminal_) {
            std::cerr << '\n';
        }
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void operator()(int done) {
        const auto now = std::chrono::steady_clock::now();
        // Silent for the first 3 s. After that it prints at most once a second on a terminal and
        // once every ten seconds otherwise. lastShown_ starts at the clock's epoch, so the first
        // check after the quiet span passes.
        if (now - started_ < kQuietRun || now - lastShown_ < (terminal_ ? 1s : 10s)) {
            return;
        }
        lastShown_ = now;
        shown_ = true;
        // Estimates the time left as a plan of the remaining keyings with the same rest.
        const KeyingPlan rest{plan_.keyings - done, plan_.restMs};
        // On a terminal '\r' returns to the start of the line, and the trailing spaces cover the
        // end of a longer earlier line.
        std::cerr << (terminal_ ? "\r" : "") << "dittaro-cli audio-check: " << done << " of "
                  << plan_.keyings << " keyings, about " << spanText(rest.duration()) << " left"
                  << (terminal_ ? "   " : "\n") << std::flush;
    }

private:
    const KeyingPlan& plan_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastShown_{};
    bool terminal_;
    bool shown_ = false;
};

} // namespace

int runAudioCheck(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--keyings", "--rest", "--backend"}, {});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("unexpected argument '" + options.positional().front() + "'");
    }
    KeyingPlan plan;
    plan.keyings = options.integer("--keyings", plan.keyings, 1, kMaxKeyings);
    // When --rest is not given, the default 0 is taken as the value, even though it is outside 1
    // .. 60000. Then restMs is 0 and no rests are planned.
    plan.restMs = options.integer("--rest", 0, 1, kMaxRestMs);
    // Checked before any library loads, so a run that is too long fails at once.
    if (plan.duration() > kLongestRun) {
        throw UsageError("--keyings " + std::to_string(plan.keyings) + " with --rest " +
                         std::to_string(plan.restMs) + " would take about " +
                         spanText(plan.duration()) + "; at most " +
                         std::to_string(kLongestRun.count()) + " min");
    }
    if (const auto backend = options.value("--backend")) {
        if (*backend != "pipewire" && *backend != "portaudio") {
            throw UsageError("--backend is pipewire or portaudio, not '" + *backend + "'");
        }
        // The backend is chosen through DITTARO_AUDIO, which overwrites any value already set.
        // chosen is true either way.
        setenv("DITTARO_AUDIO", backend->c_str(), 1);
    }
    const bool chosen = std::getenv("DITTARO_AUDIO") != nullptr;

    AudioLibrary library;
    if (!library.load(audioLibraryDirectory())) {
        std::cerr << "dittaro-cli audio-check: the audio library does not load: " << library.error()
                  << '\n';
        return 1;
    }
    library.setKeyingLatency(true);
    if (!library.init()) {
        std::cerr << "dittaro-cli audio-check: no sound device opens: " << library.errorText()
                  << '\n';
        return 1;
    }
    auto device = library.device();
    // A "null" backend counts as no device unless a backend was chosen explicitly.
    if (!device || (device->backend == "null" && !chosen)) {
        std::cerr << "dittaro-cli audio-check: no sound device opens: " << library.errorText()
                  << '\n';
        return 1;
    }
    // Waits until the small period has settled. The returned value is not used, because the period
    // reported is read again after the run.
    settledPeriod(library);
    KeyToSound measured;
    {
        ProgressLine progress(plan);
        measured = measureKeyToSound(library, plan, std::ref(progress));
    }
    // Read again before free, so the reported period is the one the output ended at.
    device = library.device();
    library.free();
    // An error at this point is reported, but the results are still printed.
    if (!library.errorText().empty()) {
        std::cerr << "dittaro-cli audio-check: " << library.errorText() << '\n';
    }
    out << "backend " << device->backend << '\n'
        << "device " << device->name << '\n'
        << "rate " << device->rate << '\n'
        << "period " << device->period << '\n';
    // The device lines are printed even when no keying sounded. Only then does the exit code
    // become 1.
    if (measured.delaysMs.empty()) {
        std::cerr << "dittaro-cli audio-check: the device never sounded\n";
        return 1;
    }
    const Spread spread = spreadOf(measured.delaysMs);
    out << "key-to-sound median " << ms(spread.median) << " p99 " << ms(spread.p99) << " max "
        << ms(spread.max) << '\n';
    if (plan.restMs > 0 && !measured.afterRestMs.empty()) {
        const Spread afterRest = spreadOf(measured.afterRestMs);
        out << "after rest median " << ms(afterRest.median) << " p99 " << ms(afterRest.p99)
            << " max " << ms(afterRest.max) << '\n';
    }
    // Keyings that stayed silent are counted and reported, but they do not change the exit code.
    if (measured.silentKeyings > 0) {
        std::cerr << "dittaro-cli audio-check: " << measured.silentKeyings
                  << " keyings did not sound within 2 s\n";
    }
    return 0;
}

} // namespace dittaro::cli
