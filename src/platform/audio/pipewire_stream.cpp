// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/pipewire_stream.h"

#include <cstdint>
#include <spa/param/audio/format-utils.h>

namespace dittaro::audio {

// Builds a one-entry EnumFormat parameter that offers only 32-bit float mono at `rate`, then
// connects with it; the result is true when pw_stream_connect returns a non-negative value.
bool connectMonoStream(pw_stream* stream, pw_direction direction, int rate) {
    std::uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.channels = 1;
    format.rate = static_cast<std::uint32_t>(rate);
    format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    // The pod is written into the local `buffer`, so `params` points into this stack frame and is
    // used only by the connect call below.
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    // AUTOCONNECT with PW_ID_ANY lets the server choose the target node, MAP_BUFFERS maps the
    // buffer data for direct access, and RT_PROCESS runs the process callback on the real-time
    // thread.
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    return pw_stream_connect(stream, direction, PW_ID_ANY, flags, params, 1) >= 0;
}

} // namespace dittaro::audio
