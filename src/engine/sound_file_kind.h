// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What kind of sound a file holds, told from its first bytes rather than its name.

#include <cstdint>
#include <span>

namespace dittaro {

enum class SoundFileKind { Wav, Mp3, Ogg, Unknown };

// The number of leading bytes the test looks at.
constexpr std::size_t kSoundFileKindBytes = 12;

SoundFileKind soundFileKind(std::span<const std::uint8_t> head);

} // namespace dittaro
