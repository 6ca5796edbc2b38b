// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound as the window and decode --live take it:
//
// - live input on a private PipeWire server (scripts/headless-pipewire.sh): a minute of
//   Morse played into the null sink and heard from its monitor through the audio library
//   and the live decoder, at the device's large period (the keying tab with "Audio-Eingang")
//   and at its smallest; the text and every length against what was sent (tolerance 10 ms),
//   the processor time of this process against the time played (target at most 5 % of a
//   core), and the delay of each character from the end of its last element at the
//   converter (the capture's own clock) to its arrival at the listener, against one letter
//   gap + 50 ms;
// - a sound file decoded by the window's worker while a stand-in of the window's event loop
//   runs beside it: the speed against real time (target at least 200x) and the longest the
//   event loop waited (the window stays responsive while it is well below 50 ms).
//
//   audio_input_bench [--no-live] [--minutes N]
//
// Figures taken on a busy machine are upper bounds of the cost and the delay.

#include "engine/element_sequence.h"
#include "engine/wav_render.h"
#include "keying/live_audio_decoder.h"
#include "keying/widgets/sound_file_job.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/library_capture.h"
#include "platform/headless_pipewire.h"
#include "platform/widgets/gui_thread_queue.h"
#include "support/played_morse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWpm = 20;
constexpr int kRate = 48000;

std::string benchText(double minutes) {
    static const char* const words[] = {"cq",     "de",    "dl2abc", "test", "rst",   "599",  "qth",
                                        "berlin", "name",  "hans",   "tnx",  "fer",   "call", "73",
                                        "the",    "quick", "brown",  "fox",  "jumps", "over"};
    // About 50 characters (PARIS words) a minute at 20 WpM, each ten units long.
    const std::size_t characters = static_cast<std::size_t>(minutes * kWpm * 5);
    std::string text;
    for (std::size_t i = 0; text.size() < characters; ++i) {
        if (!text.empty()) {
            text += ' ';
        }
        text += words[(i * 7) % std::size(words)];
    }
    return text;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The end of every character's last element, in seconds from the first tone's start.
std::vector<double> characterEnds(const std::string& timing) {
    const std::vector<int> lengths = dittaro::parseTimingText(timing);
    const double dotMs = 1200.0 / kWpm;
    std::vector<double> ends;
    double clock = 0;
    bool started = false;
    bool inCharacter = false;
    for (std::size_t i = 1; i < lengths.size(); ++i) {
        const int ms = lengths[i];
        if (ms > 0) {
            started = true;
            inCharacter = true;
            clock += ms;
        } else if (started) {
            if (inCharacter && -ms > 2 * dotMs) {
                ends.push_back(clock / 1000);
                inCharacter = false;
            }
            clock -= ms;
        }
    }
    if (inCharacter) {
        ends.push_back(clock / 1000);
    }
    return ends;
}

// The library's input, watched: the converter time of the first tone heard.
class WatchedInput : public dittaro::SoundCapture {
public:
    explicit WatchedInput(dittaro::AudioLibrary& library) : inner_(library) {}

    int startCapture(Proc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        rate_ = inner_.startCapture(&WatchedInput::captured, this);
        return rate_;
    }
    void stopCapture() override { inner_.stopCapture(); }

    // Steady-clock ns at the converter of the first sample above the tone's threshold.
    long long firstToneNs() const { return firstToneNs_.load(); }

private:
    static void captured(const float* samples, std::uint32_t count, std::int64_t adcNs,
                         void* user) {
        auto& self = *static_cast<WatchedInput*>(user);
        if (self.firstToneNs_.load(std::memory_order_relaxed) == 0 && adcNs > 0) {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (std::abs(samples[i]) > 0.05f) {
                    self.firstToneNs_.store(adcNs +
                                            static_cast<long long>(i) * 1'000'000'000 / self.rate_);
                    break;
                }
            }
        }
        self.proc_(samples, count, adcNs, self.user_);
    }

    dittaro::LibraryCapture inner_;
    Proc proc_ = nullptr;
    void* user_ = nullptr;
    int rate_ = 0;
    std::atomic<long long> firstToneNs_{0};
};

class Listener : public dittaro::AudioDecoderListener {
public:
    void keyDown(int pauseMs) override { recording_.keyDown(pauseMs); }
    void keyUp(int toneMs) override { recording_.keyUp(toneMs); }
    void decoded(std::string_view text) override {
        recording_.decoded(text);
        std::lock_guard lock(mutex_);
        for (const char c : text) {
            if (c != ' ') {
                arrivals_.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        Clock::now().time_since_epoch())
                                        .count());
            }
        }
    }
    void withdraw(int count) override { recording_.withdraw(count); }

    dittaro::HeardTranscript& transcript() { return recording_; }
    std::vector<long long> arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    dittaro::HeardTranscript recording_;
    std::mutex mutex_;
    std::vector<long long> arrivals_;
};

void live(const dittaro::test::PlayedMorse& played, bool smallestPeriod) {
    dittaro::AudioLibrary library;
    if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
        std::cout << "  the audio library does not start: " << library.errorText() << "\n";
        return;
    }
    library.setKeyingLatency(smallestPeriod);
    WatchedInput input(library);
    Listener listener;
    dittaro::LiveAudioDecoder decoder(input, listener);
    if (!decoder.start()) {
        std::cout << "  no sound input opens\n";
        return;
    }
    std::this_thread::sleep_for(500ms);
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    { const dittaro::test::Playing playing(played.file); }
    std::this_thread::sleep_for(500ms);
    const double cpu = processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    decoder.stop();
    const auto device = library.device();
    library.free();

    dittaro::HeardTranscript& heard = listener.transcript();
    const std::string text = heard.text();
    const std::string differences =
        dittaro::test::heardAgainstSent(heard.timingText(), played.timing);
    const std::vector<double> ends = characterEnds(played.timing);
    const std::vector<long long> arrivals = listener.arrivals();
    double worstShare = 0;
    double worstMs = 0;
    int late = 0;
    int timed = 0;
    double start = 0;
    const double allowance = 3 * 1.2 / kWpm + 0.050;
    // The first characters wait for the speed to settle and come out together: they count as
    // the start, not as delay.
    const double firstArrival = arrivals.empty() ? 0 : static_cast<double>(arrivals.front());
    for (std::size_t i = 0; i < std::min(ends.size(), arrivals.size()); ++i) {
        const double endNs = static_cast<double>(input.firstToneNs()) + ends[i] * 1e9;
        if (i == 0) {
            start = (firstArrival - endNs) * 1e-9;
        }
        if (endNs <= firstArrival) {
            continue;
        }
        const double delay = (static_cast<double>(arrivals[i]) - endNs) * 1e-9;
        ++timed;
        worstMs = std::max(worstMs, delay * 1000);
        worstShare = std::max(worstShare, delay / allowance);
        late += delay > allowance ? 1 : 0;
    }
    std::cout << std::fixed << std::setprecision(1) << "  "
              << (smallestPeriod ? "smallest period asked for" : "large period (the keying tab's)")
              << ", " << (device ? device->period : 0) << " frames at the end: text "
              << (text == played.text ? "right" : "WRONG") << ", lengths "
              << (differences.empty() ? "within 10 ms" : "OFF") << ", CPU " << 100 * cpu / wall
              << " % of a core (target 5), largest delay " << worstMs
              << " ms = " << 100 * worstShare << " % of letter gap + 50 ms, " << late << " late of "
              << timed << " characters (the first came " << start
              << " s after its end, when the speed settled), " << decoder.status().droppedSamples
              << " samples lost\n";
    if (text != played.text) {
        std::cout << "  heard: " << text.substr(0, 200) << "\n";
    }
    if (!differences.empty()) {
        std::cout << "  " << differences.substr(0, 400) << "\n";
    }
}

void fileDecoding(const fs::path& file, double seconds, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    dittaro::GuiThreadQueue queue;
    long long longestWaitMs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestWaitMs = std::max(longestWaitMs, sinceTick.restart()); });
    std::size_t characters = 0;
    const auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    double elapsed = 0;
    double cpu = 0;
    std::unique_ptr<dittaro::SoundFileJob> job;
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        tick.start();
        job = std::make_unique<dittaro::SoundFileJob>(
            file, fs::current_path(),
            dittaro::SoundFileJob::Hooks{
                [&](const dittaro::HeardEdit& text, std::optional<double>) {
                    queue.post([&characters, size = text.text.size()] { characters += size; });
                },
                [&](const dittaro::SoundFileEnd&) {
                    queue.post([&] {
                        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                        cpu = processCpuSeconds() - cpuStart;
                        app.quit();
                    });
                }});
    });
    app.exec();
    job.reset();
    std::cout << std::fixed << std::setprecision(0) << "  " << seconds << " s of sound in "
              << std::setprecision(2) << elapsed << " s: " << std::setprecision(0)
              << seconds / elapsed << "x real time, " << seconds / cpu
              << "x on the processor time it took (target 200x), " << characters
              << " characters; the event loop waited at most " << longestWaitMs << " ms\n";
}

} // namespace

int main(int argc, char** argv) {
    bool withLive = true;
    double minutes = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-live") {
            withLive = false;
        } else if (arg == "--minutes" && i + 1 < argc) {
            minutes = std::max(0.2, std::atof(argv[++i]));
        } else if (arg.rfind("--benchmark", 0) == 0) {
            // bench.sh passes Google Benchmark's options to every benchmark.
        } else {
            std::cerr << "usage: audio_input_bench [--no-live] [--minutes N]\n";
            return 2;
        }
    }
    const fs::path folder =
        fs::temp_directory_path() / ("dittaro-audio-input-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string text = benchText(minutes);
    const dittaro::test::PlayedMorse played =
        dittaro::test::writePlayedMorse(folder / "morse.wav", text, kWpm, kRate);
    const double seconds = static_cast<double>(fs::file_size(played.file) - 44) / (2.0 * kRate);

    if (withLive) {
        std::cout << "Live input on a private PipeWire server, " << std::fixed
                  << std::setprecision(0) << seconds << " s of Morse at " << kWpm << " WpM:\n";
        dittaro::testing::HeadlessPipeWire server;
        if (!server.running()) {
            std::cout << "  the server does not start: " << server.error() << "\n";
        } else {
            const dittaro::testing::ScopedEnvironment audio("DITTARO_AUDIO", std::nullopt);
            live(played, false);
            live(played, true);
        }
    }
    // Ten times as much sound for the file, so that the speed is measured over seconds.
    const dittaro::test::PlayedMorse file =
        dittaro::test::writePlayedMorse(folder / "long.wav", benchText(minutes * 10), kWpm, kRate);
    std::cout << "A sound file decoded by the window's worker beside its event loop:\n";
    fileDecoding(file.file, static_cast<double>(fs::file_size(file.file) - 44) / (2.0 * kRate),
                 argc, argv);
    fs::remove_all(folder);
    return 0;
}
