// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/drill_settings.h"

namespace dittaro {
namespace {

// Bounds are inclusive: a value equal to min or max stays. A value outside becomes first, not the
// nearer bound, so a step of 0 percent becomes 5, not 1.
void keepWithin(int& value, int min, int max, int first) {
    if (value < min || value > max) {
        value = first;
    }
}

} // namespace

// Takes a copy and checks each numeric field against a default-constructed DrillSettings. The band
// and faster switches pass unchanged.
DrillSettings withinDrillLimits(DrillSettings s) {
    const DrillSettings first;
    SpeedTestSettings& t = s.speedTest;
    keepWithin(t.startSpeed, kLowestDrillSpeed, kHighestDrillSpeed, first.speedTest.startSpeed);
    keepWithin(t.stepUpPercent, kLowestStepPercent, kHighestStepPercent,
               first.speedTest.stepUpPercent);
    keepWithin(t.stepDownPercent, kLowestStepPercent, kHighestStepPercent,
               first.speedTest.stepDownPercent);

    EchoSettings& e = s.echo;
    // The enum is compared as an int, since a stored value may hold any number; 0 to RandomTexts
    // is accepted.
    const int source = static_cast<int>(e.source);
    if (source < 0 || source > static_cast<int>(EchoSource::RandomTexts)) {
        e.source = first.echo.source;
    }
    // Only an empty table name is replaced; a non-empty one is not checked against any table here.
    if (e.table.empty()) {
        e.table = first.echo.table;
    }
    keepWithin(e.speed, kLowestDrillSpeed, kHighestDrillSpeed, first.echo.speed);
    keepWithin(e.stepPercent, kLowestStepPercent, kHighestStepPercent, first.echo.stepPercent);
    keepWithin(e.words, kMinEchoWords, kMaxEchoWords, first.echo.words);
    keepWithin(e.answerPauseMs, kMinAnswerPauseMs, kMaxAnswerPauseMs, first.echo.answerPauseMs);
    keepWithin(e.groupLength, kMinGroupLength, kMaxGroupLength, first.echo.groupLength);

    RecognitionSettings& r = s.recognition;
    const int set = static_cast<int>(r.characterSet);
    // Accepted from KochLevel (0) to Digits (4).
    if (set < 0 || set > static_cast<int>(RecognitionSet::Digits)) {
        r.characterSet = first.recognition.characterSet;
    }
    keepWithin(r.speed, kLowestDrillSpeed, kHighestDrillSpeed, first.recognition.speed);
    keepWithin(r.gapMs, kMinRecognitionGapMs, kMaxRecognitionGapMs, first.recognition.gapMs);
    keepWithin(r.slowMs, kMinSlowMs, kMaxSlowMs, first.recognition.slowMs);
    keepWithin(r.characters, kMinRecognitionCharacters, kMaxRecognitionCharacters,
               first.recognition.characters);
    return s;
}

} // namespace dittaro
