// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dittaro's streams are mono 32-bit float at the graph's rate, processed on its real-time
// thread and linked to the default node of their direction.

#include <pipewire/stream.h>

namespace dittaro::audio {

// False when the server refuses the stream.
bool connectMonoStream(pw_stream* stream, pw_direction direction, int rate);

} // namespace dittaro::audio
