// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/audio_check/key_to_sound.h"

#include "engine/keyed_sidetone.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "platform/timers/steady_timer_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace dittaro::cli {
namespace {

using namespace std::chrono_literals;

// Whole nanoseconds per stream sample, truncated by integer division; if kStreamRate were 48000
// this would be 20833 ns, so an offset of 100 samples would add 2,083,300 ns.
constexpr long long kNsPerSample = 1'000'000'000LL / kStreamRate;
constexpr int kVolume = 10;
// Each keying: the key held this long once its tone sounds, then let go for a pause between
// the shortest and the longest, as an operator keys within a letter.
constexpr int kHoldMs = 30;
constexpr int kShortestPauseMs = 120;
constexpr int kLongestPauseMs = 200;
// The time one keying is planned to take: the hold plus the mean pause plus 10 ms, here 30 + 160 +
// 10 = 200 ms. KeyingPlan::duration only uses it for an estimate, and it leaves out the wait for
// the tone to sound.
constexpr int kKeyingMs = kHoldMs + (kShortestPauseMs + kLongestPauseMs) / 2 + 10;

// The output as the sidetone sees it, watching the sidetone's samples for the first one of a
// tone after it was armed and the time the output gives for it.
class WatchedOutput : public AudioOutput {
public:
    explicit WatchedOutput(AudioOutput& audio) : audio_(audio) {}

    // Puts watch in place of the sidetone's stream callback and keeps the sidetone's proc and
    // user, so that every buffer the device pulls is filled by the sidetone first and then
    // inspected. proc_ stays null until this is called.
    StreamHandle createStream(StreamProc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        return audio_.createStream(&WatchedOutput::watch, this);
    }
    bool play(StreamHandle stream, bool restart) override { return audio_.play(stream, restart); }
    bool stop(StreamHandle stream) override { return audio_.stop(stream); }
    bool pause(StreamHandle stream) override { return audio_.pause(stream); }
    bool isActive(StreamHandle stream) override { return audio_.isActive(stream); }
    BufferTime bufferTime() override { return audio_.bufferTime(); }

    // The handshake with the audio thread: arm sets the flag, and watch clears it once it finds a
    // non-zero sample. sounded() is also true before the first arm, because armed_ starts false.
    void arm() { armed_.store(true, std::memory_order_release); }
    bool sounded() const { return !armed_.load(std::memory_order_acquire); }
    long long soundedNs() const { return soundedNs_.load(std::memory_order_acquire); }

private:
    // Runs on the audio callback's thread. It forwards to the sidetone's proc before looking at
    // the samples, so the tone is never held back by the check.
    static std::uint32_t watch(StreamHandle handle, void* buffer, std::uint32_t length,
                               void* user) {
        auto& self = *static_cast<WatchedOutput*>(user);
        const std::uint32_t result = self.proc_(handle, buffer, length, self.user_);
        if (!self.armed_.load(std::memory_order_acquire)) {
            return result;
        }
        const auto* samples = static_cast<const std::int16_t*>(buffer);
        // The result is taken as a byte count once the kStreamEnd flag is masked off, and halved
        // for 16-bit samples; for example, 4096 bytes give 2048 samples, each counted as one
        // sample period.
        const std::uint32_t count = (result & ~kStreamEnd) / 2;
        const auto first =
            std::find_if(samples, samples + count, [](std::int16_t v) { return v != 0; });
        if (first != samples + count) {
            const BufferTime heard = self.audio_.bufferTime();
            // Uses the output's own timestamp for the buffer when it reports one, and the steady
            // clock otherwise. The index of the first non-zero sample is then added as time, so a
            // tone starting at sample 100 is dated 100 sample periods after the buffer.
            const long long bufferNs =
                heard.source != BufferTime::Source::None ? heard.ns : SteadyTimerService::nowNs();
            self.soundedNs_.store(bufferNs + (first - samples) * kNsPerSample,
                                  std::memory_order_release);
            // Cleared only after soundedNs_ is stored (both with release), so a reader that sees
            // sounded() through its acquire load also sees the new time.
            self.armed_.store(false, std::memory_order_release);
        }
        return result;
    }

    AudioOutput& audio_;
    StreamProc proc_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> armed_{false};
    std::atomic<long long> soundedNs_{0};
};

// The keying session's output: the key event's time, and the sidetone keyed with it.
class KeyedOutput : public KeyingOutput {
public:
    explicit KeyedOutput(KeyedSidetone& sidetone) : sidetone_(sidetone) {}

    // The key time is stored before the sidetone is keyed, so it is in place before the tone can
    // start.
    void toneOn(long long atNs) override {
        keyedNs_.store(atNs, std::memory_order_release);
        sidetone_.toneOn(atNs);
    }
    void toneOff(long long atNs) override { sidetone_.toneOff(atNs); }
    // Only the sidetone is measured, so transmitter keying and decoded text are dropped.
    void keyTransmitter(bool) override {}
    void decoded(std::string_view) override {}

    long long keyedNs() const { return keyedNs_.load(std::memory_order_acquire); }

private:
    KeyedSidetone& sidetone_;
    std::atomic<long long> keyedNs_{0};
};

// Polls every 200 µs until the watched output has sounded, and returns false once the limit has
// passed without it.
bool waitFor(const WatchedOutput& watched, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!watched.sounded()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(200us);
    }
    return true;
}

} // namespace

std::chrono::milliseconds KeyingPlan::duration() const {
    // One rest per started group of kKeyingsPerGroup, and none when restMs is 0. For example, 12
    // keyings with restMs 1000 give 3 rests and 12 × 200 + 3 × 1000 = 5400 ms.
    const int rests = restMs > 0 ? (keyings + kKeyingsPerGroup - 1) / kKeyingsPerGroup : 0;
    return std::chrono::milliseconds(static_cast<long long>(keyings) * kKeyingMs +
                                     static_cast<long long>(rests) * restMs);
}

KeyToSound measureKeyToSound(AudioOutput& audio, const KeyingPlan& plan,
                             const KeyingProgress& progress) {
    WatchedOutput watched(audio);
    SoundSettings sound;
    sound.volume = kVolume;
    SteadyTimerService timers;
    KeyedSidetone sidetone(watched, sound, [&timers] { return timers.clockNs(); });
    KeyToSound result;
    // When the sidetone cannot be prepared, nothing is keyed and every planned keying counts as
    // silent.
    if (!sidetone.prepare()) {
        result.silentKeyings = plan.keyings;
        return result;
    }
    sidetone.activate();
    KeyedOutput output(sidetone);
    KeyingSession session(timers, output);
    KeyingSettings settings;
    // The keyings below are straight-key presses given to the session with the software keyer off.
    settings.softwareKeyer = false;
    session.enterTab(settings);
    // The device settles at its period and the sidetone's latency follows it.
    std::this_thread::sleep_for(1500ms);
    // A fixed seed, so every run draws the same sequence of pauses.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pause(kShortestPauseMs, kLongestPauseMs);
    for (int i = 0; i < plan.keyings; ++i) {
        // Rests come before keyings 0, 5, 10 and so on, so the first keying of each group is the
        // one recorded as after a rest.
        const bool afterRest = plan.restMs > 0 && i % KeyingPlan::kKeyingsPerGroup == 0;
        if (afterRest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.restMs));
        }
        // Armed before the key goes down, so the first tone sample after the press is the one that
        // is dated.
        watched.arm();
        session.straightKey(true);
        if (waitFor(watched, 2000ms)) {
            // The delay from the key event's time to the sounded time, converted from ns to ms.
            const double ms = static_cast<double>(watched.soundedNs() - output.keyedNs()) / 1e6;
            result.delaysMs.push_back(ms);
            if (afterRest) {
                result.afterRestMs.push_back(ms);
            }
            // The key is held only after the tone has sounded; after a 2 s timeout it is released
            // at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
        } else {
            ++result.silentKeyings;
        }
        // Each release is followed by a pause drawn from 120 to 200 ms.
        session.straightKey(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        if (progress) {
            progress(i + 1);
        }
    }
    // The session leaves the tab before the sidetone is deactivated.
    session.leaveTab();
    sidetone.deactivate();
    return result;
}

// Works on its own copy of the values, sorting it. A quantile q picks index floor(q × n), clamped
// to n − 1. For 50 values the median is index 25, and p99 is index 49, which is the maximum. An
// empty input gives all zeros.
Spread spreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&values](double quantile) {
        const auto index = static_cast<std::size_t>(quantile * static_cast<double>(values.size()));
        return values[std::min(values.size() - 1, index)];
    };
    spread.median = at(0.5);
    spread.p99 = at(0.99);
    spread.max = values.back();
    return spread;
}

} // namespace dittaro::cli
