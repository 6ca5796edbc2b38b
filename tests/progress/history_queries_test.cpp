// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress plots show after a week of simulated practice, the characters over a
// period with their minimum sample count, the weakest characters, and the CSV forms.

#include "progress/history_csv.h"
#include "progress/history_queries.h"
#include "simulated_practice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <tuple>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Builds one simulated week of practice ending on kToday and checks what each progress query makes
// of it. The queries cover error rates, speeds, Koch levels, minutes and fist measures per bucket,
// per-character error rates with their minimum sample count, the weakest characters, the confusion
// matrix, the whole load per period and the CSV forms. A second fixture writes drills for the
// speed test, reaction times and the per-drill series. A stand-alone test checks the month sums
// against plain SQL over the entries, and the last tests cover CSV quoting and period arithmetic.
// The week fixture is written once and its tests only read it.
constexpr const char* kToday = "2024-05-07"; // a Tuesday

class SimulatedWeek : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the database lives behind static pointers and every test
    // reads the same week. The process id in the file name keeps parallel runs apart, and a file
    // left over from an earlier run is removed before writing. writeSimulatedWeek returns the
    // first day it wrote, which is kept in first_.
    static void SetUpTestSuite() {
        path_ = new fs::path(fs::temp_directory_path() /
                             ("dittaro_history_week_" + std::to_string(::getpid()) + ".sqlite"));
        fs::remove(*path_);
        history_ = new HistoryDatabase(*path_);
        first_ = test::writeSimulatedWeek(*history_, kToday);
    }
    // The database is deleted before its files so it is closed when they go; the -wal and -shm
    // suffixes also remove SQLite's write-ahead log and shared-memory files.
    static void TearDownTestSuite() {
        delete history_;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(path_->string() + suffix);
        }
        delete path_;
    }

    static inline fs::path* path_ = nullptr;
    static inline HistoryDatabase* history_ = nullptr;
    static inline std::string first_;
};

// Index 0 is 2024-05-01, the week's first day, so day(6) is kToday.
std::string day(int index) {
    return dayAfter("2024-05-01", index);
}

TEST_F(SimulatedWeek, ErrorRateOverTimePerPracticeType) {
    EXPECT_EQ(first_, "2024-05-01");
    const auto points = errorRateOverTime(*history_, first_, Bucket::Day);
    std::vector<std::tuple<std::string, PracticeType, int, int>> seen;
    for (const auto& p : points) {
        seen.emplace_back(p.bucket, p.type, p.characters, p.errors);
        // Each point's percent is its own errors over its characters, e.g. 2 errors in 25
        // characters give 8.0.
        EXPECT_DOUBLE_EQ(p.percent, p.errors * 100.0 / p.characters);
    }
    std::vector<std::tuple<std::string, PracticeType, int, int>> expected;
    // The groups session sends 25 characters every day with i % 3 errors (0, 1, 2, 0, 1, 2, 0);
    // Koch comes only on the even days, with 10 characters and one miss.
    for (int i = 0; i < 7; ++i) {
        expected.emplace_back(day(i), PracticeType::Groups, 25, i % 3);
        if (i % 2 == 0) {
            expected.emplace_back(day(i), PracticeType::KochTrainer, 10, 1);
        }
    }
    // Within a day in the order of the stored kind and source: "koch" before "listening".
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        // Groups maps to true and false sorts first, so within a day the Koch point precedes the
        // groups point.
        return std::pair(std::get<0>(a), std::get<1>(a) == PracticeType::Groups) <
               std::pair(std::get<0>(b), std::get<1>(b) == PracticeType::Groups);
    });
    EXPECT_EQ(seen, expected);

    // The whole week in one month bucket.
    const auto month = errorRateOverTime(*history_, "", Bucket::Month);
    // Each bucket holds one point per type, with Koch first, so index 1 is the groups series for
    // May: 7 × 25 = 175 characters and 0+1+2+0+1+2+0 = 6 errors.
    ASSERT_EQ(month.size(), 2u);
    EXPECT_EQ(month[1].bucket, "2024-05-01");
    EXPECT_EQ(month[1].characters, 175);
    EXPECT_EQ(month[1].errors, 6);
    // Weeks begin on Monday: 1 to 5 May in the week of 29 April, 6 and 7 May in the next.
    const auto weeks = errorRateOverTime(*history_, "", Bucket::Week);
    // Two weeks times the same two types give four points; indexes 1 and 3 are the groups series
    // of each week.
    ASSERT_EQ(weeks.size(), 4u);
    EXPECT_EQ(weeks[1].bucket, "2024-04-29");
    EXPECT_EQ(weeks[1].errors, 0 + 1 + 2 + 0 + 1);
    EXPECT_EQ(weeks[3].bucket, "2024-05-06");
    EXPECT_EQ(weeks[3].errors, 2 + 0);
}

TEST_F(SimulatedWeek, SpeedKochLevelMinutesAndFist) {
    // Groups speed climbs by 10 a day, from 60 on day 0 to 120 on day 6, with effective speed
    // equal to character speed; Koch stays at 90 and the straight key at 60.
    const auto speeds = speedOverTime(*history_, first_, Bucket::Day);
    int groups = 0;
    for (const auto& p : speeds) {
        if (p.type == PracticeType::Groups) {
            EXPECT_EQ(p.bucket, day(groups));
            EXPECT_EQ(p.characterSpeed, 60 + 10 * groups);
            EXPECT_EQ(p.effectiveSpeed, 60 + 10 * groups);
            ++groups;
        } else if (p.type == PracticeType::KochTrainer) {
            EXPECT_EQ(p.characterSpeed, 90);
        } else {
            EXPECT_EQ(p.type, PracticeType::StraightKey);
            EXPECT_EQ(p.characterSpeed, 60);
        }
    }
    // Counting the groups points also proves there is exactly one per day, in day order.
    EXPECT_EQ(groups, 7);

    // Levels appear only on the even days that have a Koch session, one higher each time.
    const auto levels = kochLevelByDay(*history_, first_);
    std::vector<std::pair<std::string, int>> seenLevels;
    for (const auto& p : levels) {
        seenLevels.emplace_back(p.day, p.level);
    }
    EXPECT_EQ(seenLevels, (std::vector<std::pair<std::string, int>>{
                              {day(0), 4}, {day(2), 5}, {day(4), 6}, {day(6), 7}}));

    double total = 0;
    for (const auto& p : practiceMinutes(*history_, first_, Bucket::Day)) {
        // Per session there are 5 minutes of groups, 10 of Koch, and the straight-key recording's
        // length turned from milliseconds into minutes.
        const double expected = p.type == PracticeType::Groups ? 5.0
                                : p.type == PracticeType::KochTrainer
                                    ? 10.0
                                    : test::kPerfectFistMs / 60000.0;
        EXPECT_DOUBLE_EQ(p.minutes, expected) << p.bucket;
        total += p.minutes;
    }
    // Seven groups days, four Koch days and three recordings.
    EXPECT_DOUBLE_EQ(total, 7 * 5.0 + 4 * 10.0 + 3 * test::kPerfectFistMs / 60000.0);

    const auto fist = fistMeasuresOverTime(*history_, first_, Bucket::Day);
    // The straight-key recordings fall on the odd days 1, 3 and 5, one each. The five measures
    // follow the CSV columns below: dot length in ms, dash-to-dot ratio, then the element, letter
    // and word gap percents.
    ASSERT_EQ(fist.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fist[i].bucket, day(1 + 2 * i));
        EXPECT_EQ(fist[i].recordings, 1);
        EXPECT_EQ(fist[i].mean, (FistMeasures{100.0, 3.0, 100.0, 100.0, 100.0}));
    }
}

TEST_F(SimulatedWeek, CharactersOverAPeriodWeakestFirst) {
    // Sorted by error percent, highest first: k misses 6 of 35 (about 17.1 %) and f misses 4 of 40
    // (10 %). The four characters without a miss follow in letter order.
    const auto rates = characterErrorRates(*history_, first_, kMinimumCharacterSamples);
    std::vector<std::tuple<char, int, int>> seen;
    for (const auto& r : rates) {
        seen.emplace_back(r.character, r.sent, r.missed);
    }
    EXPECT_EQ(
        seen,
        (std::vector<std::tuple<char, int, int>>{
            {'k', 35, 6}, {'f', 40, 4}, {'m', 35, 0}, {'r', 35, 0}, {'s', 35, 0}, {'u', 35, 0}}));
    EXPECT_NEAR(rates[0].percent, 600.0 / 35, 1e-9);
    // confusedWith is the character copied in place of this one; a character never missed has
    // none.
    EXPECT_EQ(rates[0].confusedWith, 'm');
    EXPECT_EQ(rates[1].confusedWith, 'j');
    EXPECT_FALSE(rates[2].confusedWith.has_value());

    // The last two days: k sent 10 times (missed twice), f 10 times (missed once).
    const std::string lastTwo = dayAfter(kToday, -1);
    // From 2024-05-06 each character was sent only 10 times. That is below the default minimum,
    // which drops every character, while a minimum of 10 keeps all six.
    EXPECT_TRUE(characterErrorRates(*history_, lastTwo, kMinimumCharacterSamples).empty());
    const auto recent = characterErrorRates(*history_, lastTwo, 10);
    ASSERT_EQ(recent.size(), 6u);
    EXPECT_EQ(recent[0].character, 'k');
    EXPECT_EQ(recent[0].missed, 2);
    EXPECT_EQ(recent[1].character, 'f');
    EXPECT_EQ(recent[1].sent, 10);
    // A first day after the last entry leaves nothing, even with a minimum of 1.
    EXPECT_TRUE(characterErrorRates(*history_, "2024-05-08", 1).empty());
}

TEST_F(SimulatedWeek, WeakestCharactersNeedEnoughSamplesAndAMiss) {
    // Only characters with at least one miss count, so the four flawless ones never appear. The
    // default gives both missed characters, weakest first, and a first number of 1 keeps just the
    // weakest.
    EXPECT_EQ(weakestCharacters(*history_, first_), "kf");
    EXPECT_EQ(weakestCharacters(*history_, first_, 1), "k");
    // A minimum of 36 samples leaves only f, with its 40.
    EXPECT_EQ(weakestCharacters(*history_, first_, 8, 36), "f"); // k was sent 35 times
    // Over the last two days the default minimum is not met; lowering it to 10 brings both back.
    EXPECT_EQ(weakestCharacters(*history_, dayAfter(kToday, -1)), "");
    EXPECT_EQ(weakestCharacters(*history_, dayAfter(kToday, -1), 8, 10), "kf");
}

TEST_F(SimulatedWeek, ConfusionMatrixAndTheWholeLoad) {
    // Every miss was copied as one character only: all 4 of f as j and all 6 of k as m. The pairs
    // are ordered by the sent character.
    EXPECT_EQ(confusionMatrix(*history_, first_),
              (std::vector<Confusion>{{'f', 'j', 4}, {'k', 'm', 6}}));

    // A week ending on kToday starts six days back, on first_, and is drawn per day: 7 groups
    // points plus 4 Koch points make 11 error points.
    const ProgressData week = loadProgress(*history_, Period::Week, kToday);
    EXPECT_EQ(week.since, first_);
    EXPECT_EQ(week.bucket, Bucket::Day);
    EXPECT_EQ(week.errorRates.size(), 11u);
    EXPECT_EQ(week.kochLevels.size(), 4u);
    EXPECT_EQ(week.characters.size(), 6u);
    EXPECT_EQ(week.confusions.size(), 2u);
    EXPECT_EQ(week.fist.size(), 3u);
    // All time has no first day and is drawn per month, so the three recordings fall into one fist
    // point.
    const ProgressData all = loadProgress(*history_, Period::All, kToday);
    EXPECT_EQ(all.since, "");
    EXPECT_EQ(all.bucket, Bucket::Month);
    EXPECT_EQ(all.fist.size(), 1u);
    EXPECT_EQ(all.fist[0].recordings, 3);
}

TEST_F(SimulatedWeek, ListedAndExportedAsCsv) {
    // From 2024-05-06 there are four entries in time order: groups on both days, the straight-key
    // recording on the 6th and Koch on the 7th.
    const auto entries = historyEntries(*history_, dayAfter(kToday, -1));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].localTime, "2024-05-06 18:00:00");
    EXPECT_EQ(entries[1].localTime, "2024-05-06 19:59:57"); // the recording's start
    EXPECT_EQ(entries[1].type, PracticeType::StraightKey);

    // The "," style is the decimal-comma form: fields are split by ';' and 2 of 25 prints as 8,0.
    // The recording has no error count, so its errors and percent fields stay empty.
    EXPECT_EQ(entriesCsv({entries[0], entries[1]}, csvStyleFor(",")),
              "date_time;kind;source;speed;characters;errors;error_percent\n"
              "2024-05-06 18:00:00;listening;groups;110;25;2;8,0\n"
              "2024-05-06 19:59:57;keying;straight;60;3;;\n");
    // Requiring 36 samples over all time leaves only f, and its confusion is written as
    // sent>copied.
    const auto rates = characterErrorRates(*history_, "", 36);
    EXPECT_EQ(charactersCsv(rates, csvStyleFor(".")),
              "character,sent,missed,error_percent,confusion\nf,40,4,10.0,f>j\n");

    const fs::path file = path_->string() + ".csv";
    // The export ends its lines with CRLF; reading in binary keeps them in the string as written.
    exportHistoryCsv(*history_, dayAfter(kToday, -1), file, csvStyleFor("."));
    std::ifstream in(file, std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "date_time,kind,source,duration_s,character_speed,effective_speed,ratio,"
              "band_conditions,characters,errors,error_percent,level_start,level_end,elements,"
              "dot_ms,dash_dot_ratio,element_gap_percent,letter_gap_percent,word_gap_percent");
    // The recording's row: 2.5 s long, with no ratio, band, errors or Koch levels, then 5 elements
    // and its fist measures.
    EXPECT_NE(csv.find("\r\n2024-05-06 19:59:57,keying,straight,2.5,60,60,,,3,,,,,5,100.0,3.0,"
                       "100.0,100.0,100.0\r\n"),
              std::string::npos)
        << csv;
    // The Koch row: 600 s is the 10-minute session, with ratio 3.0 and level 6 to 7; the fist
    // fields stay empty.
    EXPECT_NE(csv.find("\r\n2024-05-07 19:00:00,koch,trainer,600.0,90,90,3.0,,10,1,10.0,6,7,,,,,,"
                       "\r\n"),
              std::string::npos)
        << csv;
}

// The months after a period's first come from the month sums, its first month from the
// entries: for any first day the sums are those of the entries themselves.
class SimulatedDrills : public ::testing::Test {
protected:
    // Unlike the week fixture, this one writes a fresh database for each test. The optional lets
    // TearDown close it before the files are removed.
    void SetUp() override {
        path_ = fs::temp_directory_path() /
                ("dittaro_history_drills_" + std::to_string(::getpid()) + ".sqlite");
        fs::remove(path_);
        history_.emplace(path_);
        test::writeSimulatedDrills(*history_, kToday);
    }
    void TearDown() override {
        history_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(path_.string() + suffix);
        }
    }

    fs::path path_;
    std::optional<HistoryDatabase> history_;
};

TEST_F(SimulatedDrills, SpeedTestBestScoreAndPeakSpeedPerBucket) {
    const auto points = speedTestOverTime(*history_, day(0), Bucket::Day);
    std::vector<std::tuple<std::string, int, int, int>> seen;
    for (const auto& p : points) {
        seen.emplace_back(p.bucket, p.runs, p.bestScore, p.peakSpeed);
    }
    // Two runs on day 0: the best score of one, the peak speed of the other.
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, int, int, int>>{{day(0), 2, 520, 150},
                                                                         {day(2), 1, 610, 170}}));
    // Both days lie in the week from Monday 29 April.
    const auto week = speedTestOverTime(*history_, day(0), Bucket::Week);
    // A week bucket adds up the runs and takes the highest score and speed among them: 3 runs, 610
    // and 170.
    ASSERT_EQ(week.size(), 1u);
    EXPECT_EQ(week[0].bucket, "2024-04-29");
    EXPECT_EQ(week[0].runs, 3);
    EXPECT_EQ(week[0].bestScore, 610);
    EXPECT_EQ(week[0].peakSpeed, 170);
    // No run falls on or after day 3.
    EXPECT_TRUE(speedTestOverTime(*history_, day(3), Bucket::Day).empty());
}

TEST_F(SimulatedDrills, ReactionTimesSlowestFirstOverThePeriod) {
    struct Case {
        std::string since;
        std::vector<std::tuple<char, int, double>> expected;
    };
    // Answers add up over the period and times are weighted by answers. For e: from day 0 there
    // are 20 answers at 550 ms, from day 2 only 10 at 800 ms. So the earlier 10 averaged 300 ms,
    // since (10 × 300 + 10 × 800) / 20 = 550. Each list runs slowest first.
    const Case cases[] = {
        // The sessions' medians weighted by their right answers.
        {day(0), {{'q', 10, 1000}, {'k', 20, 580}, {'e', 20, 550}}},
        {day(2), {{'q', 5, 1100}, {'e', 10, 800}, {'k', 12, 500}}},
        {day(4), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        std::vector<std::tuple<char, int, double>> seen;
        for (const auto& time : reactionTimes(*history_, c.since)) {
            seen.emplace_back(time.character, time.answers, time.reactionMs);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(SimulatedDrills, EachDrillIsASeriesOfTheTimePlotsAndTheLoadHoldsItsOwn) {
    const ProgressData data = loadProgress(*history_, Period::Week, kToday);
    std::vector<std::tuple<std::string, PracticeType, double>> errors;
    for (const auto& p : data.errorRates) {
        errors.emplace_back(p.bucket, p.type, p.percent);
    }
    // Each drill type gives its own series, every point at 10 % here. Day 2 holds both the echo
    // trainer and the call sign test, in the order shown.
    EXPECT_EQ(errors, (std::vector<std::tuple<std::string, PracticeType, double>>{
                          {day(0), PracticeType::CallSignTest, 10},
                          {day(1), PracticeType::Recognition, 10},
                          {day(2), PracticeType::EchoTrainer, 10},
                          {day(2), PracticeType::CallSignTest, 10},
                          {day(3), PracticeType::Recognition, 10}}));
    std::vector<std::tuple<std::string, PracticeType, double, double>> speeds;
    for (const auto& p : data.speeds) {
        speeds.emplace_back(p.bucket, p.type, p.characterSpeed, p.effectiveSpeed);
    }
    // Only the echo trainer has an effective speed below its character speed, 90 against 100.
    EXPECT_EQ(speeds, (std::vector<std::tuple<std::string, PracticeType, double, double>>{
                          {day(0), PracticeType::CallSignTest, 145, 145},
                          {day(1), PracticeType::Recognition, 150, 150},
                          {day(2), PracticeType::EchoTrainer, 100, 90},
                          {day(2), PracticeType::CallSignTest, 170, 170},
                          {day(3), PracticeType::Recognition, 150, 150}}));
    double minutes = 0;
    for (const auto& p : data.minutes) {
        minutes += p.minutes;
    }
    EXPECT_DOUBLE_EQ(minutes, 3 * 3 + 2 * 5 + 4);
    // Speed tests fall on days 0 and 2, giving two day points; the three reaction-time rows are q,
    // k and e.
    EXPECT_EQ(data.speedTests.size(), 2u);
    EXPECT_EQ(data.reactionTimes.size(), 3u);
    EXPECT_TRUE(data.fist.empty()) << "the echo trainer's key was not a straight key";
}

TEST(HistoryCharacterSums, AgreeWithTheEntriesForAnyFirstDay) {
    const fs::path path = fs::temp_directory_path() /
                          ("dittaro_history_months_" + std::to_string(::getpid()) + ".sqlite");
    fs::remove(path);
    {
        // 75 days ending on 2024-03-10 start on 27 December 2023, so the data crosses a year end
        // and a leap day.
        HistoryDatabase history(path);
        test::writeSimulatedDays(history, "2024-03-10", 75, 3); // from 27 December 2023
        // Each first day tests a boundary: all time, the first day, the last and first day of a
        // year, a mid-month day, the leap day, the last day and the day after it.
        for (const char* since : {"", "2023-12-27", "2023-12-31", "2024-01-01", "2024-01-17",
                                  "2024-02-29", "2024-03-10", "2024-03-11"}) {
            SCOPED_TRACE(since);
            std::vector<Confusion> expectedMatrix;
            std::vector<std::tuple<char, int, int>> expectedCharacters;
            // The expected sums come straight from the per-entry confusions and character_counts
            // tables joined to entries, filtered by the same first day.
            history.read([&](SqliteDatabase& db) {
                SqliteStatement matrix = db.prepare(
                    "SELECT f.sent, f.copied, sum(f.count) FROM confusions f JOIN entries e ON "
                    "e.id = f.entry_id WHERE e.local_time >= :since GROUP BY f.sent, f.copied "
                    "ORDER BY f.sent, f.copied");
                matrix.bindText(":since", since);
                while (matrix.step()) {
                    const auto character = [&](int column) {
                        const std::string text = matrix.columnText(column);
                        // An empty sent or copied text becomes kNoCharacter, the value the matrix
                        // is compared with.
                        return text.empty() ? kNoCharacter : text[0];
                    };
                    expectedMatrix.push_back(
                        {character(0), character(1), static_cast<int>(matrix.columnInt(2))});
                }
                SqliteStatement counts = db.prepare(
                    "SELECT c.character, sum(c.sent), sum(c.missed) FROM character_counts c JOIN "
                    "entries e ON e.id = c.entry_id WHERE e.local_time >= :since GROUP BY "
                    "c.character ORDER BY c.character");
                counts.bindText(":since", since);
                while (counts.step()) {
                    expectedCharacters.emplace_back(counts.columnText(0)[0],
                                                    static_cast<int>(counts.columnInt(1)),
                                                    static_cast<int>(counts.columnInt(2)));
                }
                return 0;
            });
            EXPECT_EQ(confusionMatrix(history, since), expectedMatrix);
            std::vector<std::tuple<char, int, int>> characters;
            // A minimum of 1 keeps every character sent at all. The query sorts weakest first, so
            // sorting by character lines it up with the SQL's ORDER BY.
            for (const auto& rate : characterErrorRates(history, since, 1)) {
                characters.emplace_back(rate.character, rate.sent, rate.missed);
            }
            std::sort(characters.begin(), characters.end());
            EXPECT_EQ(characters, expectedCharacters);
            // Only the day after the last day has no counts.
            EXPECT_EQ(expectedCharacters.empty(), std::string_view(since) == "2024-03-11");
        }
    }
    // The block above has closed the database, so its files can be removed.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path.string() + suffix);
    }
}

TEST(HistoryCsv, QuotesWhatWouldSplitAField) {
    HistoryListEntry entry;
    entry.localTime = "2024-05-01 10:00:00";
    // The value holds the ';' separator, a comma and quotes.
    entry.bandConditions = "qsb=0,5;\"strong\"";
    entry.characters = 1;
    const std::string csv = historyExportCsv({entry}, csvStyleFor(","));
    // With ';' as separator, the field is wrapped in quotes and each inner quote is doubled.
    EXPECT_NE(csv.find(";\"qsb=0,5;\"\"strong\"\"\";"), std::string::npos) << csv;
}

TEST(HistoryPeriods, EndTodayAndGroupTheirPoints) {
    // A week is seven days ending on the given day, counting 29 February. A month starts the day
    // after the same date a month back. A year is 365 days, so in leap 2024 it starts on 2
    // January.
    EXPECT_EQ(periodStart(Period::Week, "2024-03-02"), "2024-02-25");
    EXPECT_EQ(periodStart(Period::Month, "2024-03-02"), "2024-02-02");
    EXPECT_EQ(periodStart(Period::Year, "2024-12-31"), "2024-01-02");
    EXPECT_EQ(periodStart(Period::All, "2024-12-31"), "");
    EXPECT_EQ(bucketFor(Period::Month), Bucket::Day);
    EXPECT_EQ(bucketFor(Period::Year), Bucket::Week);
    // A time one second before midnight still gives its own day.
    EXPECT_EQ(localDayText(localTimePoint(2024, 5, 1, 23, 59, 59)), "2024-05-01");
    EXPECT_EQ(validDay("2024-02-29"), "2024-02-29");
    // Rejected: 29 February in a non-leap year, month 13, an unpadded month, a two-digit year with
    // trailing text, and the empty string.
    for (const char* wrong : {"2023-02-29", "2024-13-01", "2024-1-01", "24-01-01x", ""}) {
        EXPECT_FALSE(validDay(wrong).has_value()) << wrong;
    }
}

} // namespace
} // namespace dittaro
