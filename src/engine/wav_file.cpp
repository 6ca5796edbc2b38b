// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wav_file.h"

#include "engine/wav_header.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dittaro {
namespace {

// Turns an errno value into the system's message text, which becomes the outcome's reason.
std::string systemReason(int error) {
    return std::strerror(error);
}

// A file in the target's folder that becomes the target by renaming; removed unless kept.
class PartFile {
public:
    // Names the part file ".<target name>.<process id>.<counter>.part" beside the target so the
    // final rename stays in one folder. The counter is shared by the whole process, and O_EXCL
    // never reuses an existing file. A taken name moves on to the next number for up to 100 tries,
    // and any other error ends the search.
    explicit PartFile(const std::filesystem::path& target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            std::string name(".");
            name.append(target.filename().string())
                .append(".")
                .append(std::to_string(getpid()))
                .append(".")
                .append(std::to_string(counter.fetch_add(1)))
                .append(".part");
            path_ = target;
            path_.replace_filename(name);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        // Only a file this object created is ever unlinked; otherwise the errno of the last open
        // becomes the error.
        created_ = fd_ >= 0;
        if (!created_) {
            error_ = errno;
        }
    }
    ~PartFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !kept_) {
            ::unlink(path_.c_str());
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

    // Loops until every byte is out: partial writes resume where they stopped, EINTR retries, and
    // a write of 0 bytes counts as ENOSPC so the loop cannot spin.
    void append(const void* data, std::size_t size) {
        const char* p = static_cast<const char*>(data);
        while (ok() && size > 0) {
            const ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return;
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    // pwrite patches the bytes in place without moving the append position.
    void putAt(std::size_t offset, std::uint32_t value) {
        std::uint8_t bytes[4];
        putLittleEndian(bytes, value, 4);
        if (ok() && ::pwrite(fd_, bytes, 4, static_cast<off_t>(offset)) != 4) {
            fail(errno != 0 ? errno : EIO);
        }
    }

    // Closes the file and gives it the target's name.
    void commit(const std::filesystem::path& target) {
        if (!ok()) {
            return;
        }
        // fd_ is cleared first, so the destructor never closes it again even when close fails; a
        // close error counts as a write failure.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            fail(errno);
            return;
        }
        // Only after the rename succeeds is the file kept; on any earlier failure the destructor
        // removes it.
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            fail(errno);
            return;
        }
        kept_ = true;
    }

private:
    // Keeps the first error only, the one that started the failure.
    void fail(int error) {
        if (error_ == 0) {
            error_ = error;
        }
    }

    std::filesystem::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool kept_ = false;
};

} // namespace

RenderOutcome renderWavFile(const std::filesystem::path& target, std::string_view timingText,
                            const RenderSettings& settings, const RenderProgress& progress) {
    RenderOutcome outcome;
    const std::vector<long long> plain = renderSampleCounts(timingText);
    const std::vector<long long> counts = keyedForBand(settings, plain);
    if (counts.empty()) {
        return outcome;
    }
    // 2 bytes per sample plus 36 must fit the 32-bit RIFF size, so the total may reach (4294967295
    // - 36) / 2 = 2147483629 samples, about 13.5 hours at 44100 per second.
    long long total = 0;
    for (long long count : counts) {
        total += std::llabs(count);
        if (total > (static_cast<long long>(UINT32_MAX) - 36) / 2) {
            outcome.status = RenderStatus::TooLong;
            return outcome;
        }
    }
    // Renaming would replace a write-protected file that opening for writing would refuse.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        outcome.status = RenderStatus::WriteFailed;
        outcome.reason = systemReason(errno);
        return outcome;
    }

    const RenderTables tables = buildRenderTables(settings.amplitude, settings.rampMs);
    const int maximum = static_cast<int>(std::min<std::size_t>(counts.size() - 1, INT_MAX));
    if (progress) {
        progress(0, maximum);
    }

    // If no part file can be made, ok() is false from the start, so nothing is written, the loop
    // ends at once and the open error is reported.
    PartFile file(target);
    const auto header = wavHeader(kRenderRate);
    file.append(header.data(), header.size());
    SampleRenderer::Sink write = [&file](std::span<const std::int16_t> block) {
        // On a little-endian host the samples already lie in file order; otherwise each is stored
        // byte by byte.
        if constexpr (std::endian::native == std::endian::little) {
            file.append(block.data(), block.size_bytes());
        } else {
            std::vector<std::uint8_t> bytes(block.size_bytes());
            for (std::size_t i = 0; i < block.size(); ++i) {
                putLittleEndian(&bytes[2 * i], static_cast<std::uint16_t>(block[i]), 2);
            }
            file.append(bytes.data(), bytes.size());
        }
    };
    SampleRenderer renderer(tables, settings.pitch,
                            onTheBand(settings, shortestTone(plain), counts, std::move(write)));
    // Example: 12 elements give step 2, so progress follows indices 1, 3, 5, 7, 9 and 11, the last
    // equal to the maximum.
    const std::size_t step = std::max<std::size_t>(1, counts.size() / 5);
    for (std::size_t i = 0; i < counts.size() && file.ok(); ++i) {
        renderer.element(counts[i]);
        if (progress && (i + 1) % step == 0) {
            progress(static_cast<int>(std::min<std::size_t>(i, INT_MAX)), maximum);
        }
    }
    renderer.flush();
    // The header went out with both sizes 0; they are patched from the counted total once all
    // samples are written.
    const auto dataBytes = static_cast<std::uint32_t>(total * 2);
    file.putAt(kWavRiffSizeOffset, dataBytes + 36);
    file.putAt(kWavDataSizeOffset, dataBytes);
    file.commit(target);
    if (!file.ok()) {
        outcome.status = RenderStatus::WriteFailed;
        outcome.reason = systemReason(file.error());
        return outcome;
    }
    outcome.status = RenderStatus::Written;
    outcome.samples = total;
    return outcome;
}

} // namespace dittaro
