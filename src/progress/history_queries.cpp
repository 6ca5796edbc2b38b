// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_queries.h"

#include "common/cp1252.h"
#include "material/group_field_rules.h"

#include <algorithm>

namespace dittaro {
namespace {

// The bucket of an entry, from its local time: the day, the Monday of its week, or the first
// of its month.
std::string bucketOf(Bucket bucket) {
    switch (bucket) {
    case Bucket::Week:
        return "date(substr(e.local_time, 1, 10), '-6 days', 'weekday 1')";
    case Bucket::Month:
        return "substr(e.local_time, 1, 7) || '-01'";
    case Bucket::Day:
        break;
    }
    return "substr(e.local_time, 1, 10)";
}

char characterOf(const std::string& utf8) {
    const std::string cp1252 = utf8ToCp1252(utf8);
    return cp1252.empty() ? kNoCharacter : cp1252[0];
}

PracticeType typeOf(const SqliteStatement& row, int kindColumn) {
    return practiceType(row.columnText(kindColumn), row.columnText(kindColumn + 1))
        .value_or(PracticeType::TextField);
}

std::optional<int> optionalInt(const SqliteStatement& row, int column) {
    if (row.columnIsNull(column)) {
        return std::nullopt;
    }
    return static_cast<int>(row.columnInt(column));
}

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

} // namespace

std::vector<ErrorRatePoint> errorRateOverTime(HistoryDatabase& db, std::string_view since,
                                              Bucket bucket) {
    return collect<ErrorRatePoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, e.kind, e.source, sum(e.characters), sum(e.errors) FROM entries e "
            "WHERE e.local_time >= :since AND e.errors IS NOT NULL AND e.characters > 0 "
            "GROUP BY bucket, e.kind, e.source ORDER BY bucket, e.kind, e.source",
        [](const SqliteStatement& row) {
            ErrorRatePoint point{row.columnText(0), typeOf(row, 1),
                                 static_cast<int>(row.columnInt(3)),
                                 static_cast<int>(row.columnInt(4)), 0};
            point.percent = point.errors * 100.0 / point.characters;
            return point;
        });
}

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
            return KochLevelPoint{row.columnText(0), static_cast<int>(row.columnInt(1))};
        });
}

std::vector<CharacterErrorRate> characterErrorRates(HistoryDatabase& db, std::string_view since,
                                                    int minimumSamples) {
    std::vector<CharacterErrorRate> rates = collect<CharacterErrorRate>(
        db, since,
        "SELECT c.character, sum(c.sent), sum(c.missed) FROM character_counts c "
        "JOIN entries e ON e.id = c.entry_id WHERE e.local_time >= :since "
        "GROUP BY c.character HAVING sum(c.sent) >= " +
            std::to_string(std::max(minimumSamples, 1)),
        [](const SqliteStatement& row) {
            CharacterErrorRate rate{characterOf(row.columnText(0)),
                                    static_cast<int>(row.columnInt(1)),
                                    static_cast<int>(row.columnInt(2)), 0, std::nullopt};
            rate.percent = rate.missed * 100.0 / rate.sent;
            return rate;
        });
    const auto mostConfused = collect<std::pair<char, char>>(
        db, since,
        "SELECT sent, copied FROM (SELECT f.sent, f.copied, row_number() OVER (PARTITION BY "
        "f.sent ORDER BY sum(f.count) DESC, f.copied) AS rank FROM confusions f JOIN "
        "entries e ON e.id = f.entry_id WHERE e.local_time >= :since AND f.sent <> '' AND "
        "f.copied <> '' GROUP BY f.sent, f.copied) WHERE rank = 1",
        [](const SqliteStatement& row) {
            return std::pair(characterOf(row.columnText(0)), characterOf(row.columnText(1)));
        });
    for (const auto& [sent, copied] : mostConfused) {
        const auto rate = std::find_if(rates.begin(), rates.end(),
                                       [&](const auto& r) { return r.character == sent; });
        if (rate != rates.end()) {
            rate->confusedWith = copied;
        }
    }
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

std::vector<Confusion> confusionMatrix(HistoryDatabase& db, std::string_view since) {
    std::vector<Confusion> cells = collect<Confusion>(
        db, since,
        "SELECT f.sent, f.copied, sum(f.count) FROM confusions f JOIN entries e ON e.id = "
        "f.entry_id WHERE e.local_time >= :since GROUP BY f.sent, f.copied",
        [](const SqliteStatement& row) {
            return Confusion{characterOf(row.columnText(0)), characterOf(row.columnText(1)),
                             static_cast<int>(row.columnInt(2))};
        });
    // In Windows-1252 order, which the UTF-8 text of the database does not keep.
    std::sort(cells.begin(), cells.end(), [](const Confusion& a, const Confusion& b) {
        const auto key = [](const Confusion& c) {
            return std::pair(static_cast<unsigned char>(c.sent),
                             static_cast<unsigned char>(c.copied));
        };
        return key(a) < key(b);
    });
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
            return PracticeMinutes{row.columnText(0), typeOf(row, 1), row.columnInt(3) / 60000.0};
        });
}

std::vector<FistPoint> fistMeasuresOverTime(HistoryDatabase& db, std::string_view since,
                                            Bucket bucket) {
    return collect<FistPoint>(
        db, since,
        "SELECT " + bucketOf(bucket) +
            " AS bucket, count(*), avg(k.dot_ms), avg(k.dash_dot_ratio), "
            "avg(k.element_gap_percent), avg(k.letter_gap_percent), avg(k.word_gap_percent) "
            "FROM entries e JOIN keying k ON k.entry_id = e.id WHERE e.local_time >= :since "
            "AND e.source = 'straight' GROUP BY bucket ORDER BY bucket",
        [](const SqliteStatement& row) {
            return FistPoint{row.columnText(0), static_cast<int>(row.columnInt(1)),
                             FistMeasures{optionalReal(row, 2), optionalReal(row, 3),
                                          optionalReal(row, 4), optionalReal(row, 5),
                                          optionalReal(row, 6)}};
        });
}

std::vector<HistoryListEntry> historyEntries(HistoryDatabase& db, std::string_view since) {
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
            entry.characters = static_cast<int>(row.columnInt(5));
            entry.errors = optionalInt(row, 6);
            if (entry.errors && entry.characters > 0) {
                entry.percent = *entry.errors * 100.0 / entry.characters;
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
    data.characters = characterErrorRates(db, data.since, kMinimumCharacterSamples);
    data.confusions = confusionMatrix(db, data.since);
    data.minutes = practiceMinutes(db, data.since, data.bucket);
    data.fist = fistMeasuresOverTime(db, data.since, data.bucket);
    return data;
}

std::string weakestCharacters(HistoryDatabase& db, std::string_view since, int count,
                              int minimumSamples) {
    std::string weakest;
    for (const CharacterErrorRate& rate : characterErrorRates(db, since, minimumSamples)) {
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
