// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the audio library tells of the sound output (a fallback, an output gone and back, a
// period too large for a prompt sidetone), shown once in the status bar in the interface
// language.

#include "platform/audio/audio_library.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace dittaro {

class StatusFields;

// The sound output in use, as the user knows it ("PipeWire – Built-in Audio"); empty when
// none runs or the output is silent.
QString soundOutputName(const AudioLibrary& audio);

class SoundNotices : public QObject {
public:
    // `text`: an interface text of the current language (Windows-1252).
    using TextSource = std::function<std::string(const char* table, int column)>;

    // Listens to `audio` until destroyed; set up before the library starts.
    SoundNotices(AudioLibrary& audio, StatusFields& status, TextSource text);
    ~SoundNotices() override;
    SoundNotices(const SoundNotices&) = delete;
    SoundNotices& operator=(const SoundNotices&) = delete;

private:
    void show(AudioNotice notice, std::uint32_t value);

    AudioLibrary& audio_;
    StatusFields& status_;
    TextSource text_;
    GuiThreadQueue guiThread_{this};
};

} // namespace dittaro
