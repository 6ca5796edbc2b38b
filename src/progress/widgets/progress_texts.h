// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the progress window, its menu item and the history's messages: the data
// database's table texte_09, read in the interface language.

#include "common/text_row.h"

#include <QString>
#include <filesystem>
#include <optional>

namespace dittaro {

// Columns of texte_09.
enum class ProgressText : int {
    // MenuItem is column 1 and each later name is one more, so the order must follow the columns
    // of texte_09. A name inserted in the middle would shift every later text by one column.
    MenuItem = 1,
    WindowTitle,
    PeriodLabel,
    PeriodWeek,
    PeriodMonth,
    PeriodYear,
    PeriodAll,
    ErrorRateTab,
    SpeedTab,
    KochLevelTab,
    CharactersTab,
    ConfusionsTab,
    MinutesTab,
    FistTab,
    PractiseWeakest,
    SaveImage,
    ExportCsv,
    Help,
    Close,
    ErrorPercentAxis,
    SpeedAxis,
    KochLevelAxis,
    MinutesAxis,
    DotLengthAxis,
    DashDotRatio,
    GapAxis,
    SentAxis,
    CopiedAxis,
    CharacterAxis,
    DayFormat,
    MonthFormat,
    DayTipFormat,
    WeekTip,
    Groups,
    RandomTexts,
    TextField,
    KochMode,
    KochTrainer,
    Keyer,
    StraightKey,
    EffectiveSpeed,
    DotLength,
    ElementGap,
    LetterGap,
    WordGap,
    IdealGap,
    NoCharacter,
    EmptyPeriod,
    HowPracticeShows,
    HowKochLevelShows,
    HowCharactersShow,
    NoConfusions,
    HowFistShows,
    ErrorRateTip,
    SpeedTip,
    KochLevelTip,
    CharacterTip,
    CharacterConfusionTip,
    ConfusionTip,
    MissingTip,
    ExtraTip,
    MinutesTip,
    FistTip,
    WeakestTip,
    WeakestTooFew,
    WeakestKochMode,
    ImageFilter,
    CsvFilter,
    RecordingFailed,
    ReadingFailed,
    Loading,
    CallSignTest,
    Recognition,
    EchoTrainer,
    SpeedTestTab,
    ReactionTimeTab,
    BestScore,
    PeakSpeed,
    ScoreAxis,
    ReactionTimeAxis,
    HowSpeedTestShows,
    HowReactionTimesShow,
    SpeedTestTip,
    ReactionTimeTip,
};

// Holds one row of texte_09, or none. A default-constructed instance answers every lookup with an
// empty text.
class ProgressTexts {
public:
    ProgressTexts() = default;
    // A nullopt row, for a language the table lacks, gives the same empty answers as the default
    // constructor.
    explicit ProgressTexts(std::optional<TextRow> row) : row_(std::move(row)) {}

    // Empty when the database has no such text.
    QString operator[](ProgressText column) const;

private:
    std::optional<TextRow> row_;
};

// Opens its own read-only connection on each call and looks up the one row for the given language.
ProgressTexts readProgressTexts(const std::filesystem::path& dataDatabase, int language);

} // namespace dittaro
