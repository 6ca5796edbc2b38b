// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound_file_kind.h"

#include <cstring>

namespace dittaro {

SoundFileKind soundFileKind(std::span<const std::uint8_t> head) {
    const auto starts = [&head](std::size_t at, const char* text) {
        const std::size_t n = std::strlen(text);
        return head.size() >= at + n && std::memcmp(head.data() + at, text, n) == 0;
    };
    if (starts(0, "RIFF") && starts(8, "WAVE")) {
        return SoundFileKind::Wav;
    }
    if (starts(0, "OggS")) {
        return SoundFileKind::Ogg;
    }
    // An ID3 tag, or the sync word of an MPEG audio frame (eleven 1 bits, a layer).
    if (starts(0, "ID3") || (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 &&
                             (head[1] & 0x06) != 0)) {
        return SoundFileKind::Mp3;
    }
    return SoundFileKind::Unknown;
}

} // namespace dittaro
