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

constexpr const char* kHelp =
    R"(usage: dittaro-cli audio-check [--keyings N] [--backend pipewire|portaudio]
Opens the sound output the window would use (or the named backend) at the keying tab's low
latency and prints, one per line: the backend, the device, its rate and period, and the time
from a key event to its first tone sample at the converter, as the backend's clock reports
it: the median, the 99th percentile and the largest over N keyings of the sidetone.
  --keyings N        how many keyings to measure, 1 .. 10000 (default 50)
  --backend NAME     pipewire or portaudio instead of the window's choice
If the sidetone lags: see the help on the keying practice tab.
)";

std::string ms(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value); // the locale's decimal separator
    return text;
}

// The period the device runs at once it has stopped changing (it changes a few periods after
// the small one was asked for).
int settledPeriod(const AudioLibrary& library) {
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

} // namespace

int runAudioCheck(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--keyings", "--backend"}, {});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("unexpected argument '" + options.positional().front() + "'");
    }
    const int keyings = options.integer("--keyings", 50, 1, 10000);
    if (const auto backend = options.value("--backend")) {
        if (*backend != "pipewire" && *backend != "portaudio") {
            throw UsageError("--backend is pipewire or portaudio, not '" + *backend + "'");
        }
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
    if (!device || (device->backend == "null" && !chosen)) {
        std::cerr << "dittaro-cli audio-check: no sound device opens: " << library.errorText()
                  << '\n';
        return 1;
    }
    settledPeriod(library);
    const KeyToSound measured = measureKeyToSound(library, keyings);
    device = library.device();
    library.free();
    if (!library.errorText().empty()) {
        std::cerr << "dittaro-cli audio-check: " << library.errorText() << '\n';
    }
    out << "backend " << device->backend << '\n'
        << "device " << device->name << '\n'
        << "rate " << device->rate << '\n'
        << "period " << device->period << '\n';
    if (measured.delaysMs.empty()) {
        std::cerr << "dittaro-cli audio-check: the device never sounded\n";
        return 1;
    }
    const Spread spread = spreadOf(measured.delaysMs);
    out << "key-to-sound median " << ms(spread.median) << " p99 " << ms(spread.p99) << " max "
        << ms(spread.max) << '\n';
    if (measured.silentKeyings > 0) {
        std::cerr << "dittaro-cli audio-check: " << measured.silentKeyings
                  << " keyings did not sound within 2 s\n";
    }
    return 0;
}

} // namespace dittaro::cli
