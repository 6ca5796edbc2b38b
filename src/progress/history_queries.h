// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the history says about a period: the series of the progress plots, the characters
// from weakest to strongest with their confusions, and the entries one by one. A period is
// given by its first local day ("YYYY-MM-DD"; empty for the whole history) and reaches up to
// the latest entry. Points are grouped by bucket (local_time.h); a bucket is named by its
// first day.

#include "progress/history_database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// A character's error rate means something only after this many times sent.
inline constexpr int kMinimumCharacterSamples = 20;
// How many of the weakest characters "Schwächste Zeichen üben" practises.
inline constexpr int kWeakestCharacterCount = 8;

struct ErrorRatePoint {
    std::string bucket;
    PracticeType type = PracticeType::Groups;
    int characters = 0;
    int errors = 0;
    double percent = 0;
};

struct SpeedPoint {
    std::string bucket;
    PracticeType type = PracticeType::Groups;
    double characterSpeed = 0; // mean, BpM
    double effectiveSpeed = 0;
};

struct KochLevelPoint {
    std::string day;
    int level = 0; // at the end of the day's last Koch practice
};

struct CharacterErrorRate {
    char character = kNoCharacter;
    int sent = 0;
    int missed = 0;
    double percent = 0;
    // What it was most often copied as; nothing when it was never copied as another.
    std::optional<char> confusedWith;
};

struct PracticeMinutes {
    std::string bucket;
    PracticeType type = PracticeType::Groups;
    double minutes = 0;
};

struct FistPoint {
    std::string bucket;
    int recordings = 0;
    FistMeasures mean; // each measure over the recordings that have it
};

// The call-sign speed test's runs of a bucket: the best score and the highest peak speed.
struct SpeedTestPoint {
    std::string bucket;
    int runs = 0;
    int bestScore = 0;
    int peakSpeed = 0; // BpM; 0 when no run had a right call
};

// Instant recognition: a character's reaction time over the period, the sessions' medians
// weighted by their right answers.
struct CharacterReactionTime {
    char character = kNoCharacter;
    int answers = 0;
    double reactionMs = 0;
};

struct HistoryListEntry {
    std::string localTime; // "YYYY-MM-DD HH:MM:SS"
    PracticeType type = PracticeType::Groups;
    std::optional<int> characterSpeed;
    std::optional<int> effectiveSpeed;
    int characters = 0;
    std::optional<int> errors;
    std::optional<double> percent;
    std::optional<int> durationMs;
    std::optional<double> ratio;
    std::optional<std::string> bandConditions;
    std::optional<int> levelStart;
    std::optional<int> levelEnd;
    std::optional<int> elements;
    FistMeasures fist;
};

// Character errors against characters, per type: listening and the Koch trainer.
std::vector<ErrorRatePoint> errorRateOverTime(HistoryDatabase& db, std::string_view since,
                                              Bucket bucket);
std::vector<SpeedPoint> speedOverTime(HistoryDatabase& db, std::string_view since, Bucket bucket);
// From the Koch trainer and listening practice in Koch mode.
std::vector<KochLevelPoint> kochLevelByDay(HistoryDatabase& db, std::string_view since);
// Characters sent at least `minimumSamples` times, weakest first (highest error rate, then
// the more often sent, then in character order).
std::vector<CharacterErrorRate> characterErrorRates(HistoryDatabase& db, std::string_view since,
                                                    int minimumSamples);
// Sent against copied, summed over the period, in character order.
std::vector<Confusion> confusionMatrix(HistoryDatabase& db, std::string_view since);
std::vector<PracticeMinutes> practiceMinutes(HistoryDatabase& db, std::string_view since,
                                             Bucket bucket);
// Straight-key recordings.
std::vector<FistPoint> fistMeasuresOverTime(HistoryDatabase& db, std::string_view since,
                                            Bucket bucket);
std::vector<SpeedTestPoint> speedTestOverTime(HistoryDatabase& db, std::string_view since,
                                              Bucket bucket);
// Slowest first (then the more often answered, then in character order).
std::vector<CharacterReactionTime> reactionTimes(HistoryDatabase& db, std::string_view since);
// In time order.
std::vector<HistoryListEntry> historyEntries(HistoryDatabase& db, std::string_view since);

// Everything the progress window draws for a period ending today.
struct ProgressData {
    std::string since;
    Bucket bucket = Bucket::Day;
    std::vector<ErrorRatePoint> errorRates;
    std::vector<SpeedPoint> speeds;
    std::vector<KochLevelPoint> kochLevels;
    std::vector<CharacterErrorRate> characters; // with at least kMinimumCharacterSamples
    std::vector<Confusion> confusions;
    std::vector<PracticeMinutes> minutes;
    std::vector<FistPoint> fist;
    std::vector<SpeedTestPoint> speedTests;
    std::vector<CharacterReactionTime> reactionTimes;
};
ProgressData loadProgress(HistoryDatabase& db, Period period, std::string_view today);

// "Schwächste Zeichen üben": up to `count` characters of the period that were missed at least
// once, weakest first, among those sent at least `minimumSamples` times and that a random
// group character set may hold. Windows-1252; empty when there is none.
std::string weakestCharacters(HistoryDatabase& db, std::string_view since,
                              int count = kWeakestCharacterCount,
                              int minimumSamples = kMinimumCharacterSamples);
// The same from rates already read, weakest first.
std::string weakestOf(const std::vector<CharacterErrorRate>& rates,
                      int count = kWeakestCharacterCount);

} // namespace dittaro
