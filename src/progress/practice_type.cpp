// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/practice_type.h"

namespace dittaro {

// The Koch trainer has a kind of its own and the three sending drills are "keying"; every other
// type, call sign test and recognition included, is "listening".
std::string_view kindName(PracticeType type) {
    switch (type) {
    case PracticeType::KochTrainer:
        return "koch";
    case PracticeType::Keyer:
    case PracticeType::StraightKey:
    case PracticeType::EchoTrainer:
        return "keying";
    default:
        return "listening";
    }
}

// Every enumerator has a case; the final return is reached only for a value outside the enum.
std::string_view sourceName(PracticeType type) {
    switch (type) {
    case PracticeType::Groups:
        return "groups";
    case PracticeType::RandomTexts:
        return "randomtexts";
    case PracticeType::TextField:
        return "textfield";
    case PracticeType::KochMode:
        return "koch";
    case PracticeType::KochTrainer:
        return "trainer";
    case PracticeType::Keyer:
        return "keyer";
    case PracticeType::StraightKey:
        return "straight";
    case PracticeType::CallSignTest:
        return "callsigns";
    case PracticeType::Recognition:
        return "recognition";
    case PracticeType::EchoTrainer:
        return "echo";
    }
    return "";
}

// Both names must match, because "koch" is a source under "listening" (KochMode) and also a kind
// (KochTrainer); an unknown pair gives nothing.
std::optional<PracticeType> practiceType(std::string_view kind, std::string_view source) {
    for (PracticeType type : kAllPracticeTypes) {
        if (kindName(type) == kind && sourceName(type) == source) {
            return type;
        }
    }
    return std::nullopt;
}

std::optional<PracticeType> listeningSource(std::string_view source) {
    const auto type = practiceType("listening", source);
    // These two are listening types but are not accepted here; a source that matches no type stays
    // empty, since nullopt compares unequal to both.
    if (type == PracticeType::CallSignTest || type == PracticeType::Recognition) {
        return std::nullopt;
    }
    return type;
}

} // namespace dittaro
