// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound file as a stream of mono samples for the audio decoder: WAV read directly, MP3
// and Ogg through the decoder programs (lame, oggdec), whose output is read as it comes.
// The kind is told from the file's content.

#include "engine/sound_file_kind.h"
#include "engine/wav_reader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace dittaro {

struct AudioFileError : std::runtime_error {
    enum class Kind {
        Unreadable,     // cannot be opened or read
        NotSound,       // neither WAV nor MP3 nor Ogg
        Unsupported,    // a sound, in a form or at a rate that is not read
        DecoderMissing, // MP3 or Ogg without its decoder program
        DecoderFailed,  // the decoder program could not decode it
    };
    // what(): one line in English naming the file; `detail` without it.
    AudioFileError(Kind kind, std::filesystem::path file, std::string detail);

    Kind kind;
    std::filesystem::path file;
    std::string detail;
    // DecoderMissing, DecoderFailed: the decoder program's name.
    std::string program;
};

class AudioFileSource {
public:
    static constexpr int kLowestRate = 8000;
    static constexpr int kHighestRate = 48000;

    // Opens the file and reads its header; throws AudioFileError. Decoder programs are
    // looked for in programDirectory and then on PATH.
    AudioFileSource(const std::filesystem::path& file,
                    const std::filesystem::path& programDirectory);
    ~AudioFileSource();
    AudioFileSource(const AudioFileSource&) = delete;
    AudioFileSource& operator=(const AudioFileSource&) = delete;

    SoundFileKind kind() const { return kind_; }
    const WavFormat& format() const { return reader_->format(); }
    int sampleRate() const { return reader_->format().sampleRate; }

    // Up to out.size() mono samples; 0 at the end. Throws AudioFileError.
    std::size_t read(std::span<float> out);
    // The share of the file read so far, 0 .. 1; empty when the file's size is unknown (a
    // pipe).
    std::optional<double> progress() const;

private:
    class Input;

    [[noreturn]] void fail(AudioFileError::Kind kind, const std::string& detail) const;
    [[noreturn]] void failDecoding(const std::string& detail);

    // Closed when the source goes, after the decoder program that reads it (declared before
    // the input, it outlives it).
    struct OpenFile {
        int fd = -1;
        OpenFile() = default;
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        ~OpenFile();
    };

    std::filesystem::path file_;
    OpenFile open_;
    std::uint64_t fileSize_ = 0;
    SoundFileKind kind_ = SoundFileKind::Unknown;
    std::unique_ptr<Input> input_;
    std::unique_ptr<WavReader> reader_;
    bool produced_ = false;
};

} // namespace dittaro
