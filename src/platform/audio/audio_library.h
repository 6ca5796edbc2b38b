// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's handle on libdittaro-audio.so: loads it at run time from the program
// directory, checks its version and offers its streams to the sound code.

#include "engine/audio_output.h"
#include "platform/audio/audio_api.h"

#include <QLibrary>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace dittaro {

// Conditions of the sound output worth telling the user (DITTARO_NOTICE_*).
enum class AudioNotice {
    Silent = DITTARO_NOTICE_SILENT,
    PortAudio = DITTARO_NOTICE_PORTAUDIO,
    OutputLost = DITTARO_NOTICE_OUTPUT_LOST,
    OutputBack = DITTARO_NOTICE_OUTPUT_BACK,
    LargePeriod = DITTARO_NOTICE_LARGE_PERIOD,
};

// What the output device is.
struct AudioDevice {
    std::string backend;
    std::string name;
    int rate = 0;
    int period = 0;    // frames per request, 0 before the first
    int underruns = 0; // periods the device went on without our samples
};

class AudioLibrary : public AudioOutput {
public:
    static constexpr const char* kFileName = "libdittaro-audio.so";
    static constexpr std::uint32_t kInterfaceVersion = 0x0204;
    static constexpr std::uint32_t kNormalBufferMs = 500;
    static constexpr std::uint32_t kKeyboardBufferMs = 200;

    AudioLibrary() = default;
    // Releases the output if it is still running.
    ~AudioLibrary() override;
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    // False when the file is missing or lacks an entry point; error() says which.
    bool load(const std::filesystem::path& programDirectory);
    bool loaded() const { return getVersion_ != nullptr; }
    const std::string& error() const { return error_; }

    // 0 when not loaded.
    std::uint32_t version() const;
    bool versionMatches() const { return version() >> 16 == kInterfaceVersion; }

    // Told of the output's conditions, on a thread of the library (never within a call
    // into it); `value` as DITTARO_NOTICE_* says. Set before init().
    using NoticeHandler = std::function<void(AudioNotice notice, std::uint32_t value)>;
    void setNoticeHandler(NoticeHandler handler);

    // The default device at 44100 Hz; false when no output could be opened.
    bool init();
    bool initialized() const { return initialized_; }
    bool setBufferMs(std::uint32_t ms);
    // True while the operator keys (the keying tab, keyboard Morse): the smallest period the
    // device grants; false: the normal buffer and a large period.
    void setKeyingLatency(bool keying);
    void free();

    // Why init() failed or which fallback it took; "" when neither.
    std::string errorText() const;
    // Empty when no output runs.
    std::optional<AudioDevice> device() const;

    // Captured mono samples at `rate`, on a thread of the library; `adcNs` the steady-clock
    // time of the first one at the converter, 0 when unknown.
    using CaptureProc = DITTARO_RECORDPROC;
    // `source` DITTARO_RECORD_DEFAULT or DITTARO_RECORD_OUTPUT; the rate, 0 when it fails.
    int startCapture(std::uint32_t source, CaptureProc proc, void* user);
    void stopCapture();

    StreamHandle createStream(StreamProc proc, void* user) override;
    bool play(StreamHandle stream, bool restart) override;
    bool stop(StreamHandle stream) override;
    bool pause(StreamHandle stream) override;
    bool isActive(StreamHandle stream) override;
    BufferTime bufferTime() override;

private:
    static void notice(std::uint32_t notice, std::uint32_t value, void* user);

    QLibrary library_;
    std::mutex noticeMutex_;
    NoticeHandler noticeHandler_;
    std::string error_;
    bool initialized_ = false;

    decltype(&dittaro_audio_get_version) getVersion_ = nullptr;
    decltype(&dittaro_audio_init) init_ = nullptr;
    decltype(&dittaro_audio_set_config) setConfig_ = nullptr;
    decltype(&dittaro_audio_stream_create) streamCreate_ = nullptr;
    decltype(&dittaro_audio_channel_play) channelPlay_ = nullptr;
    decltype(&dittaro_audio_channel_stop) channelStop_ = nullptr;
    decltype(&dittaro_audio_channel_pause) channelPause_ = nullptr;
    decltype(&dittaro_audio_channel_is_active) channelIsActive_ = nullptr;
    decltype(&dittaro_audio_free) free_ = nullptr;
    decltype(&dittaro_audio_get_device_info) getDeviceInfo_ = nullptr;
    decltype(&dittaro_audio_get_error_text) getErrorText_ = nullptr;
    decltype(&dittaro_audio_get_output_time) getOutputTime_ = nullptr;
    decltype(&dittaro_audio_set_notice_proc) setNoticeProc_ = nullptr;
    decltype(&dittaro_audio_record_start) recordStart_ = nullptr;
    decltype(&dittaro_audio_record_stop) recordStop_ = nullptr;
};

} // namespace dittaro
