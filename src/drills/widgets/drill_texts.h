// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface texts of the "Training" menu and its drill windows: the columns of the table
// texte_12 in the current language, each with its German text for a database from before the
// table (interface_text_columns.h lists their uses).

#include <QString>
#include <string>
#include <vector>

namespace dittaro {

namespace drill_text {
enum Column : int {
    Menu = 1,
    SpeedTestItem,
    EchoItem,
    RecognitionItem,
    ApplyBand,
    SettingsGroup,
    SpeedTestKeys,
    StartSpeed,
    StepUp,
    StepDown,
    CallOf,
    SpeedIs,
    ScoreIs,
    PeakIs,
    CallLabel,
    HeaderNumber,
    HeaderCall,
    HeaderTyped,
    HeaderSpeed,
    HeaderPoints,
    Right,
    Wrong,
    TopList,
    HeaderRank,
    HeaderDate,
    HeaderRight,
    RunComplete,
    TopListRank,
    AbortRun,
    NoCallTable,
    NotMorse,
    RepeatOnce,
    HistoryFailed,
    EnterStartsRun,
    WordsFrom,
    SourceCallSigns,
    SourceAbbreviations,
    SourceKochGroups,
    SourceRandomTexts,
    TableLabel,
    SpeedLabel,
    Faster,
    WordsPerSession,
    AnswerPause,
    GroupLength,
    EchoKeys,
    KeyerSources,
    StraightKeySources,
    SerialKeyReady,
    NoSerialKey,
    KeyFieldCaption,
    WordOf,
    AttemptOf,
    Listen,
    KeyNow,
    RightWord,
    WrongWord,
    PauseInWord,
    ItWas,
    Keyed,
    Asked,
    SentSpeed,
    Accuracy,
    RightFirstTime,
    DotLength,
    Gaps,
    EndSession,
    NoWordTable,
    CharactersLabel,
    SetKochLevel,
    SetKochOrder,
    SetCharacterSet,
    SetLetters,
    SetDigits,
    CharacterSpeed,
    GapAfterAnswer,
    SlowFrom,
    CharactersPerSession,
    RecognitionKeys,
    CharacterOf,
    Reaction,
    TooSlow,
    WrongCharacter,
    NoAnswer,
    ReactionHeading,
    HeaderCharacter,
    HeaderAnswers,
    HeaderErrors,
    HeaderMedian,
    EmptySet,
    Close,
    HistorySetAside,
    SessionComplete,
    EnterStartsSession,
    HeaderResult,
    HeaderPeak,
    SoundInputReady,
    NoSoundInput,
    Count // the number of columns
};
} // namespace drill_text

class DrillTexts {
public:
    DrillTexts() = default;
    // The row of texte_12 (Windows-1252), and the language's word for characters per minute.
    DrillTexts(std::vector<std::string> row, QString speedUnit);

    // The column's text, or the German one.
    QString text(drill_text::Column column) const;
    // "105 BpM"
    QString speed(int bpm) const;
    const QString& speedUnit() const { return speedUnit_; }

private:
    std::vector<std::string> row_;
    QString speedUnit_ = QStringLiteral("BpM");
};

} // namespace dittaro
