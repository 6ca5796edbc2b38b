// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard Morse: from a key press in the keyboard-Morse field, with nothing playing, to the
// first tone sample leaving the generator. The key event goes to the field as the window hands
// it on; the sound goes through the audio library's null device at the low latency keyboard
// Morse asks for. Median and worst in ms over the iterations.

#include "engine/sound_settings.h"
#include "keying/keyboard_morse.h"
#include "keying/widgets/keyboard_morse_field.h"
#include "platform/audio/audio_library.h"
#include "platform/timers/steady_timer_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace dittaro;

// The library as keyboard Morse's audio output, noting when the callback that produced the
// first tone sample since arm() returned it.
class WatchedOutput : public AudioOutput {
public:
    explicit WatchedOutput(AudioLibrary& library) : library_(library) {}

    // Keeps the generator's callback and its user pointer, and gives the library watch with this
    // object instead, so every block the library asks for passes through watch first. This object
    // must therefore outlive the stream.
    StreamHandle createStream(StreamProc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        return library_.createStream(&WatchedOutput::watch, this);
    }
    bool play(StreamHandle s, bool restart) override { return library_.play(s, restart); }
    bool stop(StreamHandle s) override { return library_.stop(s); }
    bool pause(StreamHandle s) override { return library_.pause(s); }
    bool isActive(StreamHandle s) override { return library_.isActive(s); }

    // Called before each key press so that only a tone produced after this point is timed.
    void arm() { sounded_.store(false); }
    bool sounded() const { return sounded_.load(std::memory_order_acquire); }
    long long soundedNs() const { return soundedNs_; }

private:
    // Runs on the library's callback thread. It lets the generator fill the buffer, then scans
    // that block for the first non-zero sample until one has been seen since arm().
    static std::uint32_t watch(StreamHandle handle, void* buffer, std::uint32_t length,
                               void* user) {
        auto& self = *static_cast<WatchedOutput*>(user);
        const std::uint32_t result = self.proc_(handle, buffer, length, self.user_);
        if (!self.sounded_.load(std::memory_order_relaxed)) {
            const auto* samples = static_cast<const std::int16_t*>(buffer);
            // The result is a byte count, possibly carrying the kStreamEnd flag. With the flag
            // masked off, halving it gives 16-bit samples: 1024 bytes gives 512 samples.
            const std::uint32_t count = (result & ~kStreamEnd) / 2;
            if (std::any_of(samples, samples + count, [](std::int16_t v) { return v != 0; })) {
                self.soundedNs_ = SteadyTimerService::nowNs();
                // The release store comes after the timestamp is written. A reader that sees
                // sounded() true through its acquire load therefore reads this soundedNs_.
                self.sounded_.store(true, std::memory_order_release);
            }
        }
        return result;
    }

    AudioLibrary& library_;
    StreamProc proc_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> sounded_{false};
    long long soundedNs_ = 0;
};

// The static locals build one QApplication per process however often this is called. The offscreen
// platform is set before construction, and only when no platform is already chosen (overwrite flag
// 0).
QApplication& application() {
    static int argc = 1;
    static char name[] = "keyboard_morse_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

void KeyPressToFirstToneSample(benchmark::State& state) {
    application();
    // Overwrite flag 1 forces the null device whatever the environment says.
    setenv("DITTARO_AUDIO", "null", 1);
    AudioLibrary library;
    if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
        state.SkipWithError("the audio library does not load or start");
        return;
    }
    library.setBufferMs(AudioLibrary::kKeyboardBufferMs);
    WatchedOutput output(library);
    SoundSettings sound;
    sound.volume = 10;
    std::vector<double> delays;
    {
        // The scope ends morse and the field before library.free() runs.
        KeyboardMorse morse(output, sound);
        morse.switchOn({200, 200, false, 3});
        QPlainTextEdit field;
        new KeyboardMorseField(&field, [&morse](unsigned char c, bool autoRepeat) {
            return morse.keyPressed(c, autoRepeat);
        });
        // A fixed seed repeats the same 10–40 ms pauses on every run.
        std::mt19937 random(5);
        std::uniform_int_distribution<int> pause(10, 40);
        for (auto _ : state) {
            // Nothing plays: the key press itself starts the sound.
            while (morse.playing()) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            output.arm();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
            // Taken before sendEvent, which delivers the press synchronously, so the delay
            // includes the field's own handling of the key.
            const long long pressed = SteadyTimerService::nowNs();
            QApplication::sendEvent(&field, &press);
            QApplication::sendEvent(&field, &release);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            // Gives up after 2 s; the check below then ends the run with an error.
            while (!output.sounded() && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (!output.sounded()) {
                state.SkipWithError("no tone from the generator");
                break;
            }
            // For example, a first sample 3 500 000 ns after the press gives 3.5 ms.
            // SetIterationTime takes seconds, so it receives 0.0035.
            const double ms = (output.soundedNs() - pressed) / 1e6;
            delays.push_back(ms);
            state.SetIterationTime(ms / 1000);
        }
        morse.switchOff();
    }
    library.free();
    if (delays.empty()) {
        return;
    }
    std::sort(delays.begin(), delays.end());
    // With 300 delays, the median is index 150, p99 is index 297 and the worst is the last one.
    // over_10ms counts the delays above 10 ms.
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["p99_ms"] = delays[delays.size() * 99 / 100];
    state.counters["worst_ms"] = delays.back();
    state.counters["over_10ms"] = static_cast<double>(
        std::count_if(delays.begin(), delays.end(), [](double ms) { return ms > 10; }));
}
// UseManualTime makes the reported time the per-iteration delays set above, not the loop's wall
// time.
BENCHMARK(KeyPressToFirstToneSample)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
