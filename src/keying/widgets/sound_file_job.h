// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One sound file decoded on a worker thread of its own, for "Audiodatei dekodieren …": the
// text as it comes, a few times a second with the share of the file read, and at the end the
// timing text of what was heard. It can be cancelled at any time; the window never waits for
// more than one block of sound.

#include "keying/heard_transcript.h"
#include "platform/encoders/audio_file_source.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace dittaro {

struct SoundFileEnd {
    enum class Kind { Done, Cancelled, Failed };
    Kind kind = Kind::Done;
    // Done: a tone was heard, and the timing text as a recording of it would hold it.
    bool heard = false;
    std::string timingText;
    // The speed heard at the end, in words per minute, once it had settled.
    std::optional<double> wpm;
    // Failed: why.
    std::optional<AudioFileError> error;
};

class SoundFileJob {
public:
    struct Hooks {
        // On the worker, at most every 50 ms and once more at the end: the text heard since
        // the last call, and the share of the file read (none when its size is unknown).
        std::function<void(const HeardEdit& text, std::optional<double> progress)> progress;
        // On the worker, its last call.
        std::function<void(const SoundFileEnd& end)> finished;
    };

    // Starts at once. Decoder programs are looked for in `programDirectory`, then on PATH.
    SoundFileJob(std::filesystem::path file, std::filesystem::path programDirectory, Hooks hooks);
    // Cancels, and waits for the worker.
    ~SoundFileJob();
    SoundFileJob(const SoundFileJob&) = delete;
    SoundFileJob& operator=(const SoundFileJob&) = delete;

    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }

private:
    void run();

    const std::filesystem::path file_;
    const std::filesystem::path programDirectory_;
    const Hooks hooks_;
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

} // namespace dittaro
