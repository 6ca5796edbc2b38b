// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/capture_file.h"

#include "engine/wav_header.h"

namespace dittaro::audio {

constexpr std::uint32_t kCaptureRate = 8000;

bool CaptureFile::open(const std::string& path, std::string& reason) {
    close();
    try {
        file_ = std::make_unique<SafeFileWriter>(path);
        dataBytes_ = 0;
        const auto header = wavHeader(kCaptureRate, 0u);
        file_->write({reinterpret_cast<const char*>(header.data()), header.size()});
    } catch (const FileError& error) {
        file_.reset();
        reason = error.reason();
        return false;
    }
    return true;
}

void CaptureFile::append(const std::int16_t* samples, std::size_t count) {
    if (!file_) {
        return;
    }
    // A WAV file counts at most 4 GiB; beyond that the capture simply ends.
    if (dataBytes_ + 2 * count > UINT32_MAX - 36) {
        return;
    }
    bytes_.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        putLittleEndian(&bytes_[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
    }
    try {
        file_->write({reinterpret_cast<const char*>(bytes_.data()), bytes_.size()});
    } catch (const FileError&) {
        stop();
        return;
    }
    dataBytes_ += 2 * count;
}

void CaptureFile::update() {
    // A pipe or device takes the samples as they come, with the sizes left open.
    if (!file_ || file_->target().inPlace) {
        return;
    }
    const auto header = wavHeader(kCaptureRate, static_cast<std::uint32_t>(dataBytes_));
    try {
        file_->writeAt(0, {reinterpret_cast<const char*>(header.data()), header.size()});
    } catch (const FileError&) {
        stop();
    }
}

void CaptureFile::stop() {
    file_.reset();
}

void CaptureFile::close() {
    if (!file_) {
        return;
    }
    update();
    try {
        if (file_) {
            file_->commit();
        }
    } catch (const FileError&) {
        // Nothing to report to at the end of the capture: the old file stays.
    }
    file_.reset();
}

} // namespace dittaro::audio
