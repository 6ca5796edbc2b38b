// SPDX-License-Identifier: GPL-3.0-or-later
// The text normaliser with its in-text commands, and TMorse's conversion of the result.

#include "engine/tmorse.h"
#include "fuzz/fuzz_input.h"

#include <cstddef>
#include <cstdint>

// Sets TMorse's normalising options, speeds, ratio and minimum word pause from three header bytes,
// then converts the remaining bytes as text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    const std::uint8_t speed = input.byte();
    const std::uint8_t farnsworth = input.byte();

    dittaro::TMorse morse;
    auto& options = morse.options();
    // Each of the flag bits 1, 2, 4 and 8 turns on one option of its own.
    options.umlautExpansion = (flags & 1) != 0;
    options.szExpansion = (flags & 2) != 0;
    options.chAsOneCharacter = (flags & 4) != 0;
    options.accentFolding = (flags & 8) != 0;
    morse.setSpeedFromBpm(speed * 4);
    // Bit 16 either sets a Farnsworth speed or turns Farnsworth off.
    if ((flags & 16) != 0) {
        morse.setFarnsworthSpeedFromBpm(farnsworth * 4);
    } else {
        morse.setFarnsworth(false);
    }
    static constexpr double kRatios[] = {3.0, 3.5, 4.0};
    // flags >> 5 runs from 0 to 7; taken modulo 3, 5 picks 4.0.
    morse.setRatio(kRatios[(flags >> 5) % 3]);
    // With bit 128 set, the pause ranges from 0 to 10200.
    morse.setMinimumWordPause((flags & 128) != 0 ? farnsworth * 40 : 0);
    morse.setText(std::string(input.remaining()));
    morse.convert();
    return 0;
}
