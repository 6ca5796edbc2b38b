// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound input as a key source in a window: while its owner's tab shows and "Audio-Eingang"
// is ticked, the default input is open and the decoder runs on a worker of its own; the meter
// and the pitch and speed heard follow at the pace of the screen, "Tonhöhe halten" and "Tempo
// halten" hold them. The key changes heard reach the owner on the worker (with their measured
// lengths); the text reaches it as edits on the user-interface thread. Without an input the
// strip says so, and everything else goes on.

#include "keying/heard_transcript.h"
#include "keying/live_audio_decoder.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace dittaro {

class AudioInputControls;
class SoundCapture;

struct AudioInputContext {
    AudioInputControls& controls;
    SoundCapture& capture;
    // On the decoder's worker, in the order of the sound; they must not block. A tone began
    // after a pause of so many milliseconds; a tone of so many ended.
    std::function<void(int ms)> heardPause;
    std::function<void(int ms)> heardTone;
    // On the user-interface thread: the text heard.
    std::function<void(const HeardEdit& edit)> showText;
    // The speed heard, in words per minute, when it settles and when it changes.
    std::function<void(double wpm)> speedHeard;
    // The unit speeds are shown in, as the window names characters per minute.
    std::function<QString()> speedUnit;
    // The input opened or closed.
    std::function<void()> openChanged;
};

class AudioInputFlow : public QObject, private AudioDecoderListener {
public:
    explicit AudioInputFlow(AudioInputContext context);
    // Closes the input; the last character heard is still passed on.
    ~AudioInputFlow() override;

    // The owner's tab shows (the input is open while the box is ticked) or does not.
    void setActive(bool active);
    // While the owner uses its text field otherwise, the input rests.
    void setPaused(bool paused);
    bool running() const { return decoder_->running(); }

private:
    void keyDown(int pauseMs) override;
    void keyUp(int toneMs) override;
    void decoded(std::string_view text) override;
    void withdraw(int count) override;

    // Opens or closes the input as the box, the tab and the pause say.
    void update();
    void holdChanged();
    void refresh();
    void clearShown();

    AudioInputContext c_;
    // Before the decoder, which posts to it, so that it outlives the decoder's worker.
    GuiThreadQueue guiThread_{this};
    QTimer* timer_;
    bool active_ = false;
    bool paused_ = false;
    std::optional<long> shownBpm_;
    // Last: its worker ends first.
    std::unique_ptr<LiveAudioDecoder> decoder_;
};

} // namespace dittaro
