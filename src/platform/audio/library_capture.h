// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default sound input of the audio library's device (PipeWire's default source, or
// PortAudio's default input), as the decoders take live sound.

#include "platform/audio/audio_library.h"
#include "platform/audio/sound_capture.h"

namespace dittaro {

class LibraryCapture final : public SoundCapture {
public:
    explicit LibraryCapture(AudioLibrary& library) : library_(library) {}

    int startCapture(Proc proc, void* user) override {
        return library_.startCapture(DITTARO_RECORD_DEFAULT, proc, user);
    }
    void stopCapture() override { library_.stopCapture(); }

private:
    AudioLibrary& library_;
};

} // namespace dittaro
