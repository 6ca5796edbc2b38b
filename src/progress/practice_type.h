// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of practice the history tells apart, as stored: a kind ("listening", "koch",
// "keying") and, within it, a source.

#include <optional>
#include <string_view>

namespace dittaro {

enum class PracticeType {
    Groups,      // "Zeichen Start"
    RandomTexts, // "Zufallstexte Start"
    TextField,   // "Textfeld Start"
    KochMode,    // "Zeichen Start" in Koch mode
    KochTrainer,
    Keyer,
    StraightKey,
};

inline constexpr PracticeType kAllPracticeTypes[] = {
    PracticeType::Groups,      PracticeType::RandomTexts, PracticeType::TextField,
    PracticeType::KochMode,    PracticeType::KochTrainer, PracticeType::Keyer,
    PracticeType::StraightKey,
};

// "listening", "koch" or "keying".
std::string_view kindName(PracticeType type);
// "groups", "randomtexts", "textfield", "koch", "trainer", "keyer" or "straight".
std::string_view sourceName(PracticeType type);
std::optional<PracticeType> practiceType(std::string_view kind, std::string_view source);
// A listening practice's source as named on the command line.
std::optional<PracticeType> listeningSource(std::string_view source);

} // namespace dittaro
