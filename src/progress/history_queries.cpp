// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_queries.h"

#include "common/cp1252.h"
#include "material/group_field_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dittaro {
namespace {

// The bucket of an entry, from its local time: the day, the Monday of its week, or the first
// of its month.
std::string bucketOf(Bucket bucket) {
    // The week bucket steps back six days and then forward to the next Monday, or stays put when
    // that day is already a Monday. For a Wednesday, it goes back to the Thursday before and then
    // forward to the Monday two days before the Wednesday. For a Monday, it goes back to the
    // Tuesday before and then forward to that same Monday.
    switch (bucket) {
    case Bucket::Week:
        return "date(substr(e.local_time, 1, 10), '-6 days', 'weekday 1')";
    case Bucket::Month:
        return "substr(e.local_time, 1, 7) || '-01'";
    case Bucket::Day:
        break;
    }
    // Day shares this return with any value the switch does not name, so every bucket yields an
    // expression.
    return "substr(e.local_time, 1, 10)";
}

// The per-character rows of the period: the months after its first from the month sums, its
// first month from the entries' own rows. With no first day, the month sums alone.
constexpr const char* kPeriodCharacters =
    "SELECT character, sent, missed FROM character_months WHERE month > substr(:since, 1, 7) "
    "UNION ALL SELECT c.character, c.sent, c.missed FROM entries e JOIN character_counts c ON "
    "c.entry_id = e.id WHERE e.local_time >= :since AND e.local_time < substr(:since, 1, 7) || "
    "'-32'";
// The same split as the character rows. Appending '-32' to the first month gives a text that sorts
// after every day of that month, so the second branch covers :since up to that month's end. Months
// after it come from the month sums, so no entry is counted twice.
constexpr const char* kPeriodConfusions =
    "SELECT sent, copied, count FROM confusion_months WHERE month > substr(:since, 1, 7) "
    "UNION ALL SELECT f.sent, f.copied, f.count FROM entries e JOIN confusions f ON f.entry_id "
    "= e.id WHERE e.local_time >= :since AND e.local_time < substr(:since, 1, 7) || '-32'";

// Characters are stored as UTF-8 text and turned back into a Windows-1252 byte here. Text that
// converts to nothing reads as kNoCharacter, and only the first byte is kept.
char characterOf(const std::string& utf8) {
    const std::string cp1252 = utf8ToCp1252(utf8);
    return cp1252.empty() ? kNoCharacter : cp1252[0];
}

// Reads the kind and the source in the next column. A pair practiceType does not know falls back
// to TextField, so such a row is still counted rather than dropped.
PracticeType typeOf(const SqliteStatement& row, int kindColumn) {
    return practiceType(row.columnText(kindColumn), row.columnText(kindColumn + 1))
        .value_or(PracticeType::TextField);
}

// Every count, speed and length of the history is a whole number from 0 up; a hand-altered
// row may hold anything, which is read as the nearest such value an int can hold.
int countOf(const SqliteStatement& row, int column) {
    // Clamped in 64 bits before narrowing: a stored -3 reads as 0 and 5000000000 as the largest
    // int.
    return static_cast<int>(
        std::clamp<std::int64_t>(row.columnInt(column), 0, std::numeric_limits<int>::max()));
}

// NULL stays empty; any other value is clamped like a count.
std::optional<int> optionalInt(const SqliteStatement& row, int column) {
    if (row.columnIsNull(column)) {
        return std::nullopt;
    }
    return countOf(row, column);
}

// More errors than characters only a hand-altered row holds: the rate stops at 100 %.
double percentOf(int errors, int characters) {
    // Callers pass characters > 0. For example, 3 errors in 40 characters gives 7.5, while 12
    // errors in 8 characters gives 100.
    return std::min(errors, characters) * 100.0 / characters;
}

// Added in 64 bits so that a sum past the largest int stops there instead of wrapping to a
// negative count.
int saturatingSum(int a, int b) {
    return static_cast<int>(
        std::min<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<int>::max()));
}

// Unlike the integer readers, reals are returned as stored, without clamping.
std::optional<double> optionalReal(const SqliteStatement& row, int column) {
    if (row.columnIsNull(column)) {
        return std::nullopt;
    }
    return row.columnReal(column);
}

// Runs `sql` with :since bound and turns each row into a T; begun afresh when the history
// was set aside on the way.
template <typename T, typename Map>
std::vector<T> collect(HistoryDatabase& db, std::string_view since, const std::string& sql,
                       Map&& map) {
    // The result vector is built inside the lambda. When the history is set aside and the query
    // runs again, it therefore starts empty and holds no rows of the set-aside file.
    return db.read([&](SqliteDatabase& connection) {
        std::vector<T> result;
        SqliteStatement statement = connection.prepare(sql);
        statement.bindText(":since", since);
        while (statement.step()) {
            result.push_back(map(statement));
        }
        return result;
    });
}

// A history read as it is may be of a version before the drills' tables.
bool hasDrillTables(HistoryDatabase& db) {
    // Version 2 is the schema version from which the speed-test and reaction-time tables exist,
    // the same test open() makes.
    return db.read([](SqliteDatabase& connection) {
        return connection.queryInteger("PRAGMA user_version").value_or(0) >= 2;
    });
}

} // namespace

// Errors and characters are summed before dividing, so the rate is weighted by characters. Entries
// with 2 errors in 10 and 10 in 90 give 12 %, not the 15.5 % mean of their rates. Entries without
// an error count, or without characters, are left out.
std::vector<ErrorRatePoint> errorRateOverTime(HistoryDatabase& db, std::string_view since,
                                              Bucket bucket) {
    return collect<ErrorRatePoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, e.kind, e.source, sum(e.characters), sum(e.errors) FROM entries e "
            "WHERE e.local_time >= :since AND e.errors IS NOT NULL AND e.characters > 0 "
            "GROUP BY bucket, e.kind, e.source ORDER BY bucket, e.kind, e.source",
        [](const SqliteStatement& row) {
            ErrorRatePoint point{row.columnText(0), typeOf(row, 1), countOf(row, 3),
                                 countOf(row, 4), 0};
            // A guard so that percentOf never divides by zero, even if the clamped sum of
            // characters comes out as 0.
            point.percent = point.characters > 0 ? percentOf(point.errors, point.characters) : 0;
            return point;
        });
}

// Where no effective speed is stored, the character speed stands in for it. Without Farnsworth
// timing the two averages are therefore equal.
std::vector<SpeedPoint> speedOverTime(HistoryDatabase& db, std::string_view since, Bucket bucket) {
    return collect<SpeedPoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, e.kind, e.source, avg(e.character_speed), "
            "avg(coalesce(e.effective_speed, e.character_speed)) FROM entries e "
            "WHERE e.local_time >= :since AND e.character_speed IS NOT NULL "
            "GROUP BY bucket, e.kind, e.source ORDER BY bucket, e.kind, e.source",
        [](const SqliteStatement& row) {
            return SpeedPoint{row.columnText(0), typeOf(row, 1), row.columnReal(3),
                              row.columnReal(4)};
        });
}

std::vector<KochLevelPoint> kochLevelByDay(HistoryDatabase& db, std::string_view since) {
    // With max(), SQLite takes the other columns from the row holding the maximum.
    return collect<KochLevelPoint>(
        db, since,
        "SELECT substr(e.local_time, 1, 10) AS day, e.level_end, max(e.local_time) "
        "FROM entries e WHERE e.local_time >= :since AND e.level_end IS NOT NULL "
        "GROUP BY day ORDER BY day",
        [](const SqliteStatement& row) {
            // The level is the one the day's latest entry ended at, not the highest level reached
            // that day.
            return KochLevelPoint{row.columnText(0), countOf(row, 1)};
        });
}

namespace {

// Sums in Windows-1252 order, summed here rather than by SQLite: the rows come as stored, and
// sorting tens of thousands of them into groups would cost more than adding them up.
std::vector<CharacterCount> periodCharacters(HistoryDatabase& db, std::string_view since) {
    // Rows arrive unsorted, as many per character as there are months and first-month entries.
    const auto rows =
        collect<CharacterCount>(db, since, kPeriodCharacters, [](const SqliteStatement& row) {
            return CharacterCount{characterOf(row.columnText(0)), countOf(row, 1), countOf(row, 2)};
        });
    // Each character gets one slot, indexed by its unsigned byte, so the sums come out in
    // Windows-1252 order without sorting.
    std::vector<CharacterCount> sums(256);
    for (const CharacterCount& row : rows) {
        CharacterCount& sum = sums[static_cast<unsigned char>(row.character)];
        sum.character = row.character;
        sum.sent = saturatingSum(sum.sent, row.sent);
        sum.missed = saturatingSum(sum.missed, row.missed);
    }
    // This removes the slots that no row touched, and also characters that were only ever missed
    // but never counted as sent.
    std::erase_if(sums, [](const CharacterCount& sum) { return sum.sent == 0; });
    return sums;
}

// The rates of the characters sent often enough, each with what it was most often copied as.
std::vector<CharacterErrorRate> ratesOf(const std::vector<CharacterCount>& sums,
                                        const std::vector<Confusion>& matrix, int minimumSamples) {
    // The minimum is raised to at least 1, so percentOf never divides by a zero sent count.
    std::vector<CharacterErrorRate> rates;
    for (const CharacterCount& sum : sums) {
        if (sum.sent >= std::max(minimumSamples, 1)) {
            rates.push_back({sum.character, sum.sent, sum.missed, percentOf(sum.missed, sum.sent),
                             std::nullopt});
        }
    }
    // Only a count strictly greater than the best so far wins. With the matrix in sent-then-copied
    // order, a tie keeps the lowest copied byte. A confusion with nothing copied never counts, so
    // confusedWith stays empty when every confusion of the character is of that kind.
    for (CharacterErrorRate& rate : rates) {
        int most = 0;
        for (const Confusion& cell : matrix) {
            if (cell.sent == rate.character && cell.copied != kNoCharacter && cell.count > most) {
                most = cell.count;
                rate.confusedWith = cell.copied;
            }
        }
    }
    // Worst rate first, then the more often sent, then byte order. For example, a character missed
    // 10 of 50 times comes before one missed 2 of 10 times: both are at 20 %.
    std::sort(rates.begin(), rates.end(), [](const auto& a, const auto& b) {
        if (a.percent != b.percent) {
            return a.percent > b.percent;
        }
        if (a.sent != b.sent) {
            return a.sent > b.sent;
        }
        return static_cast<unsigned char>(a.character) < static_cast<unsigned char>(b.character);
    });
    return rates;
}

} // namespace

// The characters and the confusions are read separately, each through its own guarded read.
std::vector<CharacterErrorRate> characterErrorRates(HistoryDatabase& db, std::string_view since,
                                                    int minimumSamples) {
    return ratesOf(periodCharacters(db, since), confusionMatrix(db, since), minimumSamples);
}

std::vector<Confusion> confusionMatrix(HistoryDatabase& db, std::string_view since) {
    const auto rows =
        collect<Confusion>(db, since, kPeriodConfusions, [](const SqliteStatement& row) {
            return Confusion{characterOf(row.columnText(0)), characterOf(row.columnText(1)),
                             countOf(row, 2)};
        });
    // One counter for each pair of sent and copied byte, 65536 in all, indexed as sent * 256 +
    // copied. Walking them in index order yields the cells sorted by sent, then by copied
    // character.
    std::vector<int> counts(256 * 256);
    for (const Confusion& row : rows) {
        counts[static_cast<unsigned char>(row.sent) * 256 +
               static_cast<unsigned char>(row.copied)] =
            saturatingSum(counts[static_cast<unsigned char>(row.sent) * 256 +
                                 static_cast<unsigned char>(row.copied)],
                          row.count);
    }
    std::vector<Confusion> cells;
    // Each index is split back into its pair: 19277 = 75 * 256 + 77 gives sent byte 75 and copied
    // byte 77. Pairs with no count are skipped.
    for (std::size_t cell = 0; cell < counts.size(); ++cell) {
        if (counts[cell] > 0) {
            cells.push_back(
                {static_cast<char>(cell / 256), static_cast<char>(cell % 256), counts[cell]});
        }
    }
    return cells;
}

std::vector<PracticeMinutes> practiceMinutes(HistoryDatabase& db, std::string_view since,
                                             Bucket bucket) {
    return collect<PracticeMinutes>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, e.kind, e.source, sum(e.duration_ms) FROM entries e "
            "WHERE e.local_time >= :since AND e.duration_ms IS NOT NULL "
            "GROUP BY bucket, e.kind, e.source ORDER BY bucket, e.kind, e.source",
        [](const SqliteStatement& row) {
            // The milliseconds are summed by SQLite and divided here: 90000 ms becomes 1.5
            // minutes.
            return PracticeMinutes{row.columnText(0), typeOf(row, 1), row.columnInt(3) / 60000.0};
        });
}

std::vector<FistPoint> fistMeasuresOverTime(HistoryDatabase& db, std::string_view since,
                                            Bucket bucket) {
    // Only straight-key entries that have a keying row count. avg() skips NULLs, so a measure that
    // is missing in some entries is averaged over the others, and it reads as empty when every
    // entry lacks it.
    return collect<FistPoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, count(*), avg(k.dot_ms), avg(k.dash_dot_ratio), "
            "avg(k.element_gap_percent), avg(k.letter_gap_percent), avg(k.word_gap_percent) "
            "FROM entries e JOIN keying k ON k.entry_id = e.id WHERE e.local_time >= :since "
            "AND e.source = 'straight' GROUP BY bucket ORDER BY bucket",
        [](const SqliteStatement& row) {
            return FistPoint{row.columnText(0), countOf(row, 1),
                             FistMeasures{optionalReal(row, 2), optionalReal(row, 3),
                                          optionalReal(row, 4), optionalReal(row, 5),
                                          optionalReal(row, 6)}};
        });
}

std::vector<SpeedTestPoint> speedTestOverTime(HistoryDatabase& db, std::string_view since,
                                              Bucket bucket) {
    // Without this check, a history of an earlier version read as it stands has no speed_tests
    // table, so preparing the query would fail and throw.
    if (!hasDrillTables(db)) {
        return {};
    }
    return collect<SpeedTestPoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, count(*), max(s.score), max(s.peak_speed) FROM entries e JOIN "
            "speed_tests s ON s.entry_id = e.id WHERE e.local_time >= :since GROUP BY bucket "
            "ORDER BY bucket",
        [](const SqliteStatement& row) {
            return SpeedTestPoint{row.columnText(0), countOf(row, 1), countOf(row, 2),
                                  countOf(row, 3)};
        });
}

std::vector<CharacterReactionTime> reactionTimes(HistoryDatabase& db, std::string_view since) {
    if (!hasDrillTables(db)) {
        return {};
    }
    // Each character's medians are weighted by their answers. For example, 4 answers at 300 ms and
    // 1 at 800 ms give (1200 + 800) / 5 = 400 ms.
    auto times = collect<CharacterReactionTime>(
        db, since,
        "SELECT r.character, sum(r.answers), sum(r.answers * r.median_ms) FROM entries e JOIN "
        "reaction_times r ON r.entry_id = e.id WHERE e.local_time >= :since AND r.answers > 0 "
        "AND r.median_ms >= 0 GROUP BY r.character",
        [](const SqliteStatement& row) {
            const int answers = countOf(row, 1);
            return CharacterReactionTime{characterOf(row.columnText(0)), answers,
                                         answers > 0 ? row.columnReal(2) / answers : 0};
        });
    // This drops rows for "no character", and rows whose answer sum was clamped to 0.
    std::erase_if(times, [](const CharacterReactionTime& time) {
        return time.character == kNoCharacter || time.answers == 0;
    });
    // Slowest first, then the more often answered, then byte order.
    std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) {
        if (a.reactionMs != b.reactionMs) {
            return a.reactionMs > b.reactionMs;
        }
        if (a.answers != b.answers) {
            return a.answers > b.answers;
        }
        return static_cast<unsigned char>(a.character) < static_cast<unsigned char>(b.character);
    });
    return times;
}

std::vector<HistoryListEntry> historyEntries(HistoryDatabase& db, std::string_view since) {
    // The LEFT JOIN keeps entries without a keying row; their keying columns read as empty.
    // Ordering by id after local time keeps entries of the same second in the order they were
    // recorded.
    return collect<HistoryListEntry>(
        db, since,
        "SELECT e.local_time, e.kind, e.source, e.character_speed, e.effective_speed, "
        "e.characters, e.errors, e.duration_ms, e.ratio, e.band_conditions, e.level_start, "
        "e.level_end, k.elements, k.dot_ms, k.dash_dot_ratio, k.element_gap_percent, "
        "k.letter_gap_percent, k.word_gap_percent FROM entries e LEFT JOIN keying k ON "
        "k.entry_id = e.id WHERE e.local_time >= :since ORDER BY e.local_time, e.id",
        [](const SqliteStatement& row) {
            HistoryListEntry entry;
            entry.localTime = row.columnText(0);
            entry.type = typeOf(row, 1);
            entry.characterSpeed = optionalInt(row, 3);
            entry.effectiveSpeed = optionalInt(row, 4);
            entry.characters = countOf(row, 5);
            entry.errors = optionalInt(row, 6);
            // A percentage is set only when the errors are known and there are characters to
            // divide by. Otherwise it stays as the field's default.
            if (entry.errors && entry.characters > 0) {
                entry.percent = percentOf(*entry.errors, entry.characters);
            }
            entry.durationMs = optionalInt(row, 7);
            entry.ratio = optionalReal(row, 8);
            if (!row.columnIsNull(9)) {
                entry.bandConditions = row.columnText(9);
            }
            entry.levelStart = optionalInt(row, 10);
            entry.levelEnd = optionalInt(row, 11);
            entry.elements = optionalInt(row, 12);
            entry.fist = {optionalReal(row, 13), optionalReal(row, 14), optionalReal(row, 15),
                          optionalReal(row, 16), optionalReal(row, 17)};
            return entry;
        });
}

ProgressData loadProgress(HistoryDatabase& db, Period period, std::string_view today) {
    ProgressData data;
    data.since = periodStart(period, today);
    data.bucket = bucketFor(period);
    data.errorRates = errorRateOverTime(db, data.since, data.bucket);
    data.speeds = speedOverTime(db, data.since, data.bucket);
    data.kochLevels = kochLevelByDay(db, data.since);
    // The matrix is read once and handed to ratesOf, rather than going through
    // characterErrorRates, which would read the confusions a second time.
    data.confusions = confusionMatrix(db, data.since);
    data.characters =
        ratesOf(periodCharacters(db, data.since), data.confusions, kMinimumCharacterSamples);
    data.minutes = practiceMinutes(db, data.since, data.bucket);
    data.fist = fistMeasuresOverTime(db, data.since, data.bucket);
    data.speedTests = speedTestOverTime(db, data.since, data.bucket);
    data.reactionTimes = reactionTimes(db, data.since);
    return data;
}

std::string weakestCharacters(HistoryDatabase& db, std::string_view since, int count,
                              int minimumSamples) {
    return weakestOf(characterErrorRates(db, since, minimumSamples), count);
}

// The rates arrive worst first, so the first character never missed means that all those after it
// have a rate of 0 as well. A character is added only when cleanedCharacterSet keeps it as exactly
// one character, and count limits the characters added, not the rates looked at.
std::string weakestOf(const std::vector<CharacterErrorRate>& rates, int count) {
    std::string weakest;
    for (const CharacterErrorRate& rate : rates) {
        if (static_cast<int>(weakest.size()) >= count || rate.missed == 0) {
            break;
        }
        if (cleanedCharacterSet(std::string(1, rate.character)).size() == 1) {
            weakest += rate.character;
        }
    }
    return weakest;
}

} // namespace dittaro
