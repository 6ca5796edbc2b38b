// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_notices.h"

#include "app/status_bar.h"
#include "platform/widgets/qt_text.h"

#include <QLocale>
#include <optional>

namespace dittaro {
namespace {

// texte_06: the notices of the sound output.
int textColumn(AudioNotice notice) {
    // Maps each notice to its column in the text table; the columns run from 30 to 34 in the order
    // of the cases.
    switch (notice) {
    case AudioNotice::Silent:
        return 30;
    case AudioNotice::PortAudio:
        return 31;
    case AudioNotice::OutputLost:
        return 32;
    case AudioNotice::OutputBack:
        return 33;
    case AudioNotice::LargePeriod:
        return 34;
    }
    // Reached only for a value outside the named cases; 0 tells show() that there is no text for
    // it.
    return 0;
}

// Long enough to be read while keying goes on.
constexpr int kShownMs = 15000;

} // namespace

QString soundOutputName(const AudioLibrary& audio) {
    const std::optional<AudioDevice> device = audio.device();
    // Without a device, or with the "null" backend, the name is empty.
    if (!device || device->backend == "null") {
        return {};
    }
    // The two known backends get their usual spelling; any other backend name is shown exactly as
    // the library gives it.
    const QString backend = device->backend == "pipewire" ? QStringLiteral("PipeWire")
                            : device->backend == "portaudio"
                                ? QStringLiteral("PortAudio")
                                : QString::fromStdString(device->backend);
    // With an empty device name only the backend is shown, so "portaudio" with no name gives
    // "PortAudio".
    return device->name.empty()
               ? backend
               : backend + QStringLiteral(" – ") + QString::fromStdString(device->name);
}

SoundNotices::SoundNotices(AudioLibrary& audio, StatusFields& status, TextSource text)
    : audio_(audio), status_(status), text_(std::move(text)) {
    // The handler only queues the notice, with the notice and value copied into the queued call;
    // show() then runs through guiThread_, not inside the library's call of the handler.
    audio_.setNoticeHandler([this](AudioNotice notice, std::uint32_t value) {
        guiThread_.post([this, notice, value] { show(notice, value); });
    });
}

SoundNotices::~SoundNotices() {
    // Clearing the handler keeps the library from queueing calls on this object once it is gone.
    audio_.setNoticeHandler(nullptr);
}

void SoundNotices::show(AudioNotice notice, std::uint32_t value) {
    const int column = textColumn(notice);
    // A notice with no text column shows nothing.
    if (column == 0) {
        return;
    }
    // The text is looked up again for each notice, so it follows the current interface language,
    // and it is converted from Windows-1252.
    QString message = fromCp1252(text_("texte_06", column));
    // The period, in ms with one decimal in the language's notation.
    message.replace(QStringLiteral("%1"), QLocale().toString(value / 1000.0, 'f', 1));
    // For a value of 21333, "%1" becomes 21.3 in English notation or 21,3 in German. A later
    // notice replaces this one before its 15 s are up.
    status_.showNotice(message, kShownMs);
}

} // namespace dittaro
