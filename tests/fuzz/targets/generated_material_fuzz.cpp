// SPDX-License-Identifier: GPL-3.0-or-later
// Each TMorse2 conversion: groups, random texts, exam texts, keyboard input and the Koch
// trainer's character sequence.

#include "engine/tmorse2.h"
#include "fuzz/fuzz_input.h"

#include <cstddef>
#include <cstdint>

// Runs one of TMorse2's five conversions with settings taken from four header bytes: conversion,
// Farnsworth flag and ratio, speed, character speed, and word gap. The remaining bytes become
// either the text or the groups split at '|'.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t which = input.byte();
    const std::uint8_t speed = input.byte();
    const std::uint8_t second = input.byte();
    const std::uint8_t gap = input.byte();

    dittaro::TMorse2 morse;
    // Times four gives speeds from 0 to 1020, so zero and very high speeds reach the setters too.
    morse.setSpeed(speed * 4);
    morse.setCharacterSpeed(second * 4);
    morse.setFarnsworthSpeed(second * 4);
    morse.setFarnsworth((which & 8) != 0);
    static constexpr double kRatios[] = {3.0, 3.5, 4.0};
    // The upper four bits, taken modulo 3, pick the ratio; for which = 0x25, 2 % 3 = 2 gives 4.0.
    morse.setRatio(kRatios[(which >> 4) % 3]);
    const std::string text(input.remaining());
    // For which = 37, 37 % 5 = 2 converts the groups as an exam text.
    switch (which % 5) {
    case 0:
        morse.groups() = dittaro::fuzz::splitAt(text, '|');
        // The gap stays within 0 to 12.
        morse.convertGroups(gap % 13);
        break;
    case 1:
        morse.groups() = dittaro::fuzz::splitAt(text, '|');
        morse.convertRandomTexts(gap % 13);
        break;
    case 2:
        morse.groups() = dittaro::fuzz::splitAt(text, '|');
        morse.convertExamText();
        break;
    case 3:
        morse.convertString(text);
        break;
    default:
        morse.buildCharacterSequence(text);
        break;
    }
    return 0;
}
