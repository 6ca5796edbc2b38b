// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "keying/live_audio_decoder.h"
#include "keying/live_text_printer.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/library_capture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace dittaro::cli {
namespace {

constexpr const char* kHelp =
    R"(usage: dittaro-cli decode --live [--seconds N] [--pitch HZ] [--wpm N] [--timing]
Decodes Morse from the default sound input with the audio decoder of the keying tab (the
sound backend that DITTARO_AUDIO chooses, as the window's "Audio-Eingang" does) and prints
each character in lower case as soon as it is decided, until N seconds have passed or
SIGINT or SIGTERM ends it; then a final newline.
  --seconds N        stop after N seconds, 1..86400 (default: at SIGINT or SIGTERM)
  --pitch HZ         the tone's pitch, 200..3000 (default: found between 300 and 1200)
  --wpm N            hold the speed at N words per minute, 5..60 (default: followed)
  --timing           print the timing text of what is heard, token by token, instead
On a terminal a character the decoder revises is erased and written anew; into a pipe or a
file characters wait until the speed has settled, so that nothing printed is taken back.
Exits with status 1 when no Morse is heard, 2 when no sound input opens.
)";

// Bounds for --pitch. At run time the upper bound is tightened further by the sample rate of the
// input that opened.
constexpr int kLowestPitch = 200;
constexpr int kHighestPitch = 3000;
constexpr int kLongestSeconds = 86400;

// SIGINT and SIGTERM are taken by waiting for them rather than by a handler; every thread
// started after this (the sound server's, the decoder's) leaves them to this one.
class EndSignals {
public:
    // The blocked mask is kept in previous_ so that the destructor can put back exactly what was
    // there before.
    EndSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~EndSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Until one of them comes, or the seconds have passed (0: no limit).
    void wait(int seconds) const {
        using Clock = std::chrono::steady_clock;
        // When seconds is 0, end is never read.
        const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            // No limit: sigwait blocks until one of the two signals arrives, and a failed wait is
            // simply retried.
            if (seconds == 0) {
                int signal = 0;
                if (sigwait(&set_, &signal) == 0) {
                    return;
                }
                continue;
            }
            // The time left is recomputed from a steady clock on each round. A wait cut short
            // therefore resumes with only the remainder, for example 1.5 s left gives tv_sec 1 and
            // tv_nsec 500000000.
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            timespec timeout{};
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
            // A received signal (a result of 0 or more) or the timeout (EAGAIN) ends the wait. Any
            // other failure, such as an interruption, loops with the remaining time.
            if (sigtimedwait(&set_, nullptr, &timeout) >= 0 || errno == EAGAIN) {
                return;
            }
        }
    }

private:
    sigset_t set_{};
    sigset_t previous_{};
};

// Builds the message for a start() that failed. It tells a missing device, or the "null" backend,
// apart from a real backend that offered no input. The library's error text is added when it has
// one.
std::string noInputReason(const AudioLibrary& library) {
    const auto device = library.device();
    if (!device || device->backend == "null") {
        const std::string why = library.errorText();
        return "no sound input opens: the silent device runs, which has none" +
               (why.empty() ? std::string() : " (" + why + ")");
    }
    return "no sound input opens on " + device->backend + " (none there, or none allowed)";
}

} // namespace

int runLiveDecode(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--seconds", "--pitch", "--wpm"}, {"--live", "--timing"});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("--live takes no further arguments");
    }
    // Without --seconds, the value is 0, meaning "wait for a signal only"; a value that is given
    // must lie in 1..86400.
    const int seconds = options.integer("--seconds", 0, 1, kLongestSeconds);
    AudioDecoderSettings given;
    // An unset pitch or speed leaves the decoder to find the tone and follow the speed itself.
    if (options.has("--pitch")) {
        given.pitchHz = options.integer("--pitch", 0, kLowestPitch, kHighestPitch);
    }
    if (options.has("--wpm")) {
        given.wpm = options.integer("--wpm", 0, kAudioDecoderSlowestWpm, kAudioDecoderFastestWpm);
    }

    // Created before the library loads and the decoder starts, so that every thread they start
    // inherits the blocked signals.
    const EndSignals endSignals;
    AudioLibrary library;
    if (!library.load(audioLibraryDirectory())) {
        throw std::runtime_error("the audio library does not load: " + library.error());
    }
    library.init();
    LibraryCapture capture(library);
    // The printer's callback reads the decoder's status through this pointer. The pointer is null
    // until the decoder exists, so the callback is only meaningful from then on.
    LiveAudioDecoder* running = nullptr;
    LiveTextPrinter printer(
        out,
        options.has("--timing") ? LiveTextPrinter::Output::Timing : LiveTextPrinter::Output::Text,
        isatty(STDOUT_FILENO) == 1, [&running] { return running->statusNow().wpm.has_value(); });
    LiveAudioDecoder decoder(capture, printer, given);
    running = &decoder;
    if (!decoder.start()) {
        throw std::runtime_error(noInputReason(library));
    }
    // Checked only after start, because the input's sample rate is known only once it is open. At
    // 6000 per second the limit is 2900, so --pitch 3000 is rejected there, and the decoder is
    // stopped before the error leaves.
    if (given.pitchHz && *given.pitchHz >= decoder.inputRate() / 2.0 - 100) {
        decoder.stop();
        throw UsageError("--pitch must lie well below half the input's sample rate of " +
                         std::to_string(decoder.inputRate()) + " per second");
    }
    // The main thread blocks here while the decoder works. The decoder is then stopped before the
    // printer finishes, so no character arrives after the final output, and the library is freed
    // last.
    endSignals.wait(seconds);
    decoder.stop();
    printer.finish();
    library.free();
    // Status 1 when nothing was printed, that is, when no Morse was heard.
    return printer.printedAny() ? 0 : 1;
}

} // namespace dittaro::cli
