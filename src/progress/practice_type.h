// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of practice the history tells apart, as stored: a kind ("listening", "koch",
// "keying") and, within it, a source. The drills of the "Training" menu are copying
// ("listening") or sending ("keying") of their own source.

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
    CallSignTest, // "Rufzeichen-Tempotest"
    Recognition,  // "Sofort-Erkennen"
    EchoTrainer,  // "Echo-Trainer"
};

inline constexpr PracticeType kAllPracticeTypes[] = {
    PracticeType::Groups,      PracticeType::RandomTexts,  PracticeType::TextField,
    PracticeType::KochMode,    PracticeType::KochTrainer,  PracticeType::Keyer,
    PracticeType::StraightKey, PracticeType::CallSignTest, PracticeType::Recognition,
    PracticeType::EchoTrainer,
};

// "listening", "koch" or "keying".
std::string_view kindName(PracticeType type);
// "groups", "randomtexts", "textfield", "koch", "trainer", "keyer", "straight", "callsigns",
// "recognition" or "echo".
std::string_view sourceName(PracticeType type);
std::optional<PracticeType> practiceType(std::string_view kind, std::string_view source);
// A listening practice's source as named on the command line: "groups", "randomtexts",
// "textfield" or "koch" (the drills record themselves).
std::optional<PracticeType> listeningSource(std::string_view source);

} // namespace dittaro
