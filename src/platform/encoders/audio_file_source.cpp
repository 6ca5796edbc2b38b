// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoders/audio_file_source.h"

#include "platform/encoders/encoder_locator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace dittaro {
namespace {

std::string messageOf(AudioFileError::Kind kind, const std::filesystem::path& file,
                      const std::string& detail) {
    const std::string name = file.string();
    switch (kind) {
    case AudioFileError::Kind::Unreadable:
        return "cannot read " + name + ": " + detail;
    case AudioFileError::Kind::NotSound:
        return name + " is not a WAV, MP3 or Ogg sound file";
    case AudioFileError::Kind::Unsupported:
        return name + ": " + detail;
    case AudioFileError::Kind::DecoderMissing:
        return name + ": " + detail;
    case AudioFileError::Kind::DecoderFailed:
        return detail + " could not decode " + name;
    }
    return name;
}

struct Decoder {
    const char* format;
    std::string_view program;
};

Decoder decoderFor(SoundFileKind kind) {
    return kind == SoundFileKind::Mp3 ? Decoder{"MP3", "lame"} : Decoder{"Ogg", "oggdec"};
}

// The sound comes on the standard input, so a pipe's bytes read to tell its kind are given
// again; lame needs to be told that it is MP3 when it cannot look at a file's name.
std::vector<std::string> decoderArguments(SoundFileKind kind) {
    if (kind == SoundFileKind::Mp3) {
        return {"lame", "--decode", "--mp3input", "--silent", "-", "-"};
    }
    return {"oggdec", "--quiet", "-o", "-", "-"};
}

// How long a pipe may stay empty before the sound is given up: nobody writes into it.
constexpr int kPipeWaitMs = 10000;

// Copies the first bytes and then the rest of a pipe into a decoder's standard input, on a
// thread of its own; stops when the pipe ends, the decoder leaves, or it is asked to.
class PipeFeeder {
public:
    PipeFeeder(int from, int to, std::vector<std::uint8_t> head)
        : from_(from), to_(to), head_(std::move(head)) {
        if (::pipe2(wake_, O_CLOEXEC) != 0) {
            wake_[0] = wake_[1] = -1;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~PipeFeeder() {
        if (wake_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
        }
        thread_.join();
        for (int fd : {wake_[0], wake_[1], from_, to_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

private:
    void run() {
        // A decoder that has gone is an ended copy, not the end of the program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        if (!put(head_.data(), head_.size())) {
            return finish();
        }
        std::array<std::uint8_t, 65536> buffer{};
        for (;;) {
            pollfd waits[2] = {{from_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(waits, wake_[0] >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (waits[1].revents != 0) {
                break;
            }
            const ssize_t n = ::read(from_, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (n <= 0 || !put(buffer.data(), static_cast<std::size_t>(n))) {
                break;
            }
        }
        finish();
    }
    bool put(const std::uint8_t* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(to_, bytes, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    // The decoder sees the end of its input.
    void finish() {
        ::close(to_);
        to_ = -1;
    }

    int from_;
    int to_;
    std::vector<std::uint8_t> head_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace

AudioFileError::AudioFileError(Kind kind, std::filesystem::path file, std::string detail)
    : std::runtime_error(messageOf(kind, file, detail)), kind(kind), file(std::move(file)),
      detail(std::move(detail)) {}

// The bytes of the file, or of the decoder program's output, with the first bytes (read
// to tell the kind) given again first.
class AudioFileSource::Input : public ByteSource {
public:
    Input(int fd, pid_t program, std::unique_ptr<PipeFeeder> feeder = {})
        : fd_(fd), program_(program), feeder_(std::move(feeder)) {}
    ~Input() override {
        if (program_ > 0 && !reaped_) {
            // Stopped early: the program is not wanted any more.
            ::kill(program_, SIGTERM);
            reap();
        }
        feeder_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void giveAgain(std::span<const std::uint8_t> head) { head_.assign(head.begin(), head.end()); }

    std::size_t read(std::span<std::uint8_t> into) override {
        std::size_t got = 0;
        if (headUsed_ < head_.size()) {
            got = std::min(into.size(), head_.size() - headUsed_);
            std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(headUsed_), got, into.begin());
            headUsed_ += got;
        }
        while (got < into.size() && fd_ >= 0) {
            const ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw std::runtime_error(std::strerror(errno));
            }
            if (n == 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

    // Reads the first bytes without giving them again yet.
    std::size_t peek(std::span<std::uint8_t> into) { return read(into); }

    // The file itself, for a decoder program to read.
    int release() { return std::exchange(fd_, -1); }

    // For a decoder program: whether it succeeded. Its output is not read any more; a
    // program still writing ends on the closed pipe instead of waiting for a reader.
    bool programSucceeded() {
        if (program_ <= 0) {
            return true;
        }
        if (!reaped_) {
            ::close(fd_);
            fd_ = -1;
            reap();
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    void reap() {
        while (::waitpid(program_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }

    int fd_;
    pid_t program_;
    std::unique_ptr<PipeFeeder> feeder_;
    bool reaped_ = false;
    int status_ = 0;
    std::vector<std::uint8_t> head_;
    std::size_t headUsed_ = 0;
};

AudioFileSource::AudioFileSource(const std::filesystem::path& file,
                                 const std::filesystem::path& programDirectory)
    : file_(file) {
    // Opened without waiting: a pipe without a writer would block for ever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(AudioFileError::Kind::Unreadable, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        fail(AudioFileError::Kind::Unreadable, std::strerror(error));
    }
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!pipe && !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(AudioFileError::Kind::Unreadable, "it is neither a file nor a pipe");
    }
    if (pipe) {
        pollfd wait{fd, POLLIN, 0};
        int ready = 0;
        while ((ready = ::poll(&wait, 1, kPipeWaitMs)) < 0 && errno == EINTR) {
        }
        if (ready == 0) {
            ::close(fd);
            fail(AudioFileError::Kind::Unreadable, "nothing arrived through the pipe within " +
                                                       std::to_string(kPipeWaitMs / 1000) +
                                                       " seconds");
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int readFd = fd;
    if (!pipe) {
        // Ours stays open beside a second descriptor of the same open file, which the reading
        // (or the decoder program) moves on: its position is the progress.
        open_.fd = fd;
        fileSize_ = static_cast<std::uint64_t>(info.st_size);
        readFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (readFd < 0) {
            fail(AudioFileError::Kind::Unreadable, std::strerror(errno));
        }
    }
    auto direct = std::make_unique<Input>(readFd, 0);
    std::array<std::uint8_t, kSoundFileKindBytes> head{};
    std::size_t headSize = 0;
    try {
        headSize = direct->peek(head);
    } catch (const std::runtime_error& error) {
        fail(AudioFileError::Kind::Unreadable, error.what());
    }
    kind_ = soundFileKind({head.data(), headSize});
    if (kind_ == SoundFileKind::Unknown) {
        fail(AudioFileError::Kind::NotSound, {});
    }
    if (kind_ == SoundFileKind::Wav) {
        direct->giveAgain({head.data(), headSize});
        input_ = std::move(direct);
    } else {
        const Decoder decoder = decoderFor(kind_);
        const std::string_view names[] = {decoder.program};
        const char* path = std::getenv("PATH");
        const std::optional<std::filesystem::path> program =
            findProgram(names, programDirectory, path != nullptr ? path : "");
        if (!program) {
            fail(AudioFileError::Kind::DecoderMissing,
                 std::string("decoding ") + decoder.format + " needs " +
                     std::string(decoder.program) +
                     ", which is neither beside the program nor on PATH");
        }
        // A file is read by the decoder from its start; a pipe is fed on, its first bytes
        // given again.
        int input = direct->release();
        direct.reset();
        std::unique_ptr<PipeFeeder> feeder;
        if (pipe) {
            int feed[2];
            if (::pipe2(feed, O_CLOEXEC) != 0) {
                ::close(input);
                fail(AudioFileError::Kind::Unreadable, std::strerror(errno));
            }
            feeder = std::make_unique<PipeFeeder>(
                input, feed[1], std::vector<std::uint8_t>(head.begin(), head.begin() + headSize));
            input = feed[0];
        } else {
            ::lseek(input, 0, SEEK_SET);
        }
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ::close(input);
            fail(AudioFileError::Kind::Unreadable, std::strerror(errno));
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Nothing else: a pipe's write end that another thread holds would never close.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        std::vector<std::string> arguments = decoderArguments(kind_);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        const int started =
            posix_spawn(&child, program->c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        ::close(input);
        if (started != 0) {
            ::close(pipeEnds[0]);
            failDecoding(std::strerror(started));
        }
        input_ = std::make_unique<Input>(pipeEnds[0], child, std::move(feeder));
    }
    try {
        reader_ = std::make_unique<WavReader>(*input_);
    } catch (const WavFormatError& error) {
        if (kind_ != SoundFileKind::Wav) {
            failDecoding(error.what());
        }
        fail(AudioFileError::Kind::Unsupported, error.what());
    } catch (const std::runtime_error& error) {
        fail(AudioFileError::Kind::Unreadable, error.what());
    }
    const int rate = reader_->format().sampleRate;
    if (rate < kLowestRate || rate > kHighestRate) {
        fail(AudioFileError::Kind::Unsupported,
             "a sample rate of " + std::to_string(rate) + " Hz is not read (only " +
                 std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) + " Hz)");
    }
}

AudioFileSource::~AudioFileSource() = default;

std::size_t AudioFileSource::read(std::span<float> out) {
    std::size_t n = 0;
    try {
        n = reader_->read(out);
    } catch (const std::runtime_error& error) {
        fail(AudioFileError::Kind::Unreadable, error.what());
    }
    if (n > 0) {
        produced_ = true;
    } else if (!produced_ && !input_->programSucceeded()) {
        failDecoding({});
    }
    return n;
}

AudioFileSource::OpenFile::~OpenFile() {
    if (fd >= 0) {
        ::close(fd);
    }
}

std::optional<double> AudioFileSource::progress() const {
    if (fileSize_ == 0) {
        return std::nullopt;
    }
    const off_t position = ::lseek(open_.fd, 0, SEEK_CUR);
    if (position < 0) {
        return std::nullopt;
    }
    return std::min(1.0, static_cast<double>(position) / static_cast<double>(fileSize_));
}

void AudioFileSource::fail(AudioFileError::Kind kind, const std::string& detail) const {
    AudioFileError error(kind, file_, detail);
    if (kind == AudioFileError::Kind::DecoderMissing ||
        kind == AudioFileError::Kind::DecoderFailed) {
        error.program = decoderFor(kind_).program;
    }
    throw error;
}

// The program's own failure outweighs what its output looked like.
void AudioFileSource::failDecoding(const std::string& detail) {
    const std::string program(decoderFor(kind_).program);
    if (!input_ || !input_->programSucceeded() || detail.empty()) {
        fail(AudioFileError::Kind::DecoderFailed, program);
    }
    fail(AudioFileError::Kind::Unsupported, program + " gave no readable sound: " + detail);
}

} // namespace dittaro
