// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/sound_file_job.h"

#include "keying/audio_decoder.h"

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

namespace dittaro {
namespace {

// Each turn of the loop reads and decodes this many samples, and the cancel flag is only checked
// between turns. So cancelling waits for at most one block; at a sample rate of 48000 Hz that is
// 8192 / 48000 ≈ 0.17 s of sound.
constexpr std::size_t kBlockSamples = 8192;
// The least time between two progress hooks during the loop; the last hook after the loop ignores
// it.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// The transcript, and the text heard since it was last handed on.
class Listener : public AudioDecoderListener {
public:
    void keyDown(int pauseMs) override { transcript.keyDown(pauseMs); }
    void keyUp(int toneMs) override { transcript.keyUp(toneMs); }
    // The transcript keeps everything for the end, while `fresh` gathers only what has come since
    // the last `take`.
    void decoded(std::string_view text) override {
        transcript.decoded(text);
        fresh.text += text;
    }
    // A withdrawal goes to both, so the next edit handed on carries it as well as the transcript.
    void withdraw(int count) override {
        transcript.withdraw(count);
        fresh.withdraw(count);
    }

    // Hands on the gathered edit and leaves an empty one, so each piece of text is passed to the
    // hook only once.
    HeardEdit take() { return std::exchange(fresh, HeardEdit{}); }

    HeardTranscript transcript;
    HeardEdit fresh;
};

} // namespace

SoundFileJob::SoundFileJob(std::filesystem::path file, std::filesystem::path programDirectory,
                           Hooks hooks)
    : file_(std::move(file)), programDirectory_(std::move(programDirectory)),
      hooks_(std::move(hooks)) {
    // The thread starts in the body, after every member it reads (`file_`, `programDirectory_`,
    // `hooks_`) is set.
    worker_ = std::thread([this] { run(); });
}

SoundFileJob::~SoundFileJob() {
    // Cancel before joining, so the worker stops at the next block instead of decoding the rest of
    // the file.
    cancel();
    worker_.join();
}

void SoundFileJob::run() {
    using Clock = std::chrono::steady_clock;
    SoundFileEnd end;
    try {
        AudioFileSource source(file_, programDirectory_);
        AudioDecoderSettings settings;
        settings.sampleRate = source.sampleRate();
        Listener listener;
        AudioDecoder decoder(settings, listener);
        std::vector<float> block(kBlockSamples);
        Clock::time_point shown = Clock::now();
        bool ended = false;
        while (!cancelled_.load(std::memory_order_relaxed)) {
            const std::size_t n = source.read(block);
            // A read of zero samples is the file's end; only this exit counts as done, while
            // leaving through the cancel flag keeps `ended` false.
            if (n == 0) {
                ended = true;
                break;
            }
            decoder.process(std::span<const float>(block.data(), n));
            // The interval is counted from the end of the last hook, since `shown` is set after
            // the call.
            if (Clock::now() - shown >= kProgressInterval) {
                hooks_.progress(listener.take(), source.progress());
                shown = Clock::now();
            }
        }
        if (ended) {
            // `finish` comes before the last `take`, so text the decoder gives only at the end
            // still reaches the last progress, with a share of 1.0.
            decoder.finish();
            hooks_.progress(listener.take(), 1.0);
            end.heard = listener.transcript.heard();
            end.timingText = listener.transcript.timingText();
            end.wpm = decoder.status().wpm;
        } else {
            // Cancelled: what was heard so far is still handed on, with the share actually read,
            // but no timing text or speed.
            hooks_.progress(listener.take(), source.progress());
            end.kind = SoundFileEnd::Kind::Cancelled;
        }
    } catch (const AudioFileError& error) {
        end.kind = SoundFileEnd::Kind::Failed;
        end.error = error;
    } catch (const std::exception& error) {
        // Any other exception becomes an Unreadable error for this file, carrying the exception's
        // message.
        end.kind = SoundFileEnd::Kind::Failed;
        end.error = AudioFileError(AudioFileError::Kind::Unreadable, file_, error.what());
    }
    // Reached after success, cancelling and both caught failures, and it is the worker's last call
    // to a hook.
    hooks_.finished(end);
}

} // namespace dittaro
