// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings of the drills of the "Training" menu, each drill's in a table of its own of
// the data database ("tempotest", "echotrainer", "soforterkennen"), with their first values
// and the ranges a stored value must lie in.

#include <string>

namespace dittaro {

// The speeds every drill plays at: the range of the playback speed.
inline constexpr int kLowestDrillSpeed = 40;
inline constexpr int kHighestDrillSpeed = 900;
// A speed step in percent of the speed.
inline constexpr int kLowestStepPercent = 1;
inline constexpr int kHighestStepPercent = 50;

// "Rufzeichen-Tempotest" (table tempotest). A run has 50 calls, as in the competitions.
struct SpeedTestSettings {
    int startSpeed = 100;     // startbpm
    int stepUpPercent = 5;    // schritt_hoch: after a right answer
    int stepDownPercent = 10; // schritt_runter: after a wrong one
    bool band = false;        // bandbedingungen: "Bandbedingungen anwenden"
    bool operator==(const SpeedTestSettings&) const = default;
};

// Where the echo trainer's words come from.
enum class EchoSource { CallSigns = 0, Abbreviations = 1, KochGroups = 2, RandomTexts = 3 };

// "Echo-Trainer" (table echotrainer).
struct EchoSettings {
    EchoSource source = EchoSource::CallSigns; // quelle
    std::string table = "Deutsche_Woerter";    // tabelle: the random-text table (Windows-1252)
    int speed = 80;                            // bpm
    bool faster = false;                       // schneller: a little faster after a right word
    int stepPercent = 5;                       // schritt
    int words = 20;                            // woerter: words of a session
    int answerPauseMs = 1500; // antwortpause: the key resting this long ends an answer
    int groupLength = 5;      // gruppenlaenge: of a Koch group
    bool band = false;        // bandbedingungen
    bool operator==(const EchoSettings&) const = default;
};

inline constexpr int kMinEchoWords = 5;
inline constexpr int kMaxEchoWords = 200;
inline constexpr int kMinAnswerPauseMs = 500;
inline constexpr int kMaxAnswerPauseMs = 5000;
inline constexpr int kMinGroupLength = 2;
inline constexpr int kMaxGroupLength = 10;

// Which characters instant recognition draws from.
enum class RecognitionSet {
    KochLevel = 0,    // the characters of the Koch order in training
    KochOrder = 1,    // the whole Koch order
    CharacterSet = 2, // the character set of "Zufallszeichen"
    Letters = 3,
    Digits = 4,
};

// "Sofort-Erkennen" (table soforterkennen).
struct RecognitionSettings {
    RecognitionSet characterSet = RecognitionSet::KochLevel; // zeichen
    int speed = 150;                                         // bpm: 30 WpM
    int gapMs = 2000;                                        // pause: after an answer
    int slowMs = 1000;                                       // schwelle: slower counts as missed
    int characters = 50;                                     // anzahl: of a session
    bool band = false;                                       // bandbedingungen
    bool operator==(const RecognitionSettings&) const = default;
};

inline constexpr int kMinRecognitionGapMs = 500;
inline constexpr int kMaxRecognitionGapMs = 10000;
inline constexpr int kMinSlowMs = 200;
inline constexpr int kMaxSlowMs = 5000;
inline constexpr int kMinRecognitionCharacters = 10;
inline constexpr int kMaxRecognitionCharacters = 500;

struct DrillSettings {
    SpeedTestSettings speedTest;
    EchoSettings echo;
    RecognitionSettings recognition;
    bool operator==(const DrillSettings&) const = default;
};

// Every value within its range; one outside takes its first value.
DrillSettings withinDrillLimits(DrillSettings settings);

} // namespace dittaro
