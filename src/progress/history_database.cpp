// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_database.h"

#include "common/cp1252.h"
#include "common/file_error.h"
#include "progress/history_schema.h"

#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

bool isDamage(const SqliteError& error) {
    const int primary = error.code() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string characterText(char c) {
    return c == kNoCharacter ? std::string() : cp1252ToUtf8(std::string(1, c));
}

template <typename T>
void bindOptional(SqliteStatement& statement, std::string_view name,
                  const std::optional<T>& value) {
    if (!value) {
        statement.bindNull(name);
    } else if constexpr (std::is_floating_point_v<T>) {
        statement.bindReal(name, *value);
    } else if constexpr (std::is_integral_v<T>) {
        statement.bind(name, *value);
    } else {
        statement.bindText(name, *value);
    }
}

// The file's first bytes: nullopt when it cannot be read as a regular file.
std::optional<std::string> headOf(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    char head[16] = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t n = regular ? ::read(fd, head, sizeof head) : -1;
    ::close(fd);
    if (n < 0) {
        return std::nullopt;
    }
    return std::string(head, static_cast<std::size_t>(n));
}

bool beginsAsSqlite(const std::optional<std::string>& head) {
    return head && *head == std::string_view("SQLite format 3\0", 16);
}

// Only what is, or was, an SQLite database is set aside as a damaged history: a file that
// begins with SQLite's header, an empty one (a history whose first entry never got written), or
// one with a write-ahead log beside it. Anything else is someone's other file.
bool mayBeDamagedHistory(const fs::path& path) {
    std::error_code error;
    if (fs::exists(path.string() + "-wal", error)) {
        return true;
    }
    const std::optional<std::string> head = headOf(path);
    return beginsAsSqlite(head) || (head && head->empty());
}

// Reading leaves the folder as it was. A connection that may write removes the log files it
// made when it closes (for an SQLite file only: on anything else SQLite might clear away what
// lies beside it); where nothing can write (a read-only file or folder) and no log is waiting
// to be read, the file is read as it stands, without any; else SQLite's own read-only access
// is all there is.
SqliteDatabase::Mode readingMode(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    const bool log = fs::exists(path.string() + "-wal", error);
    if (::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0) {
        return beginsAsSqlite(headOf(path)) ? SqliteDatabase::Mode::ReadWrite
                                            : SqliteDatabase::Mode::ReadOnly;
    }
    return log ? SqliteDatabase::Mode::ReadOnly : SqliteDatabase::Mode::ReadOnlyImmutable;
}

// A damaged file shows itself as an SQLite error; this one stands for a file that claims to
// be a history but lacks its tables.
SqliteError missingTables() {
    return SqliteError(SQLITE_CORRUPT, "the history's tables are missing");
}

HistoryError notAnySqliteDatabase(const fs::path& path) {
    return HistoryError(shownPath(path) +
                        " is not a practice history, nor any SQLite database; it is left as it is");
}

} // namespace

fs::path historyDatabasePath(const fs::path& programDirectory) {
    return programDirectory / "data" / "Dittaro_History.sqlite";
}

HistoryDatabase::HistoryDatabase(fs::path path, Access access)
    : path_(std::move(path)), access_(access) {
    guarded([this]() -> int {
        open();
        return 0;
    });
}

SqliteDatabase& HistoryDatabase::connection() {
    if (!db_) {
        open();
    }
    return *db_;
}

void HistoryDatabase::open() {
    if (path_.empty()) {
        throw HistoryError("no history file was named");
    }
    std::error_code error;
    if (access_ == Access::Read && !fs::exists(path_, error)) {
        throw HistoryError(shownPath(path_) + ": no such file");
    }
    if (fs::is_directory(path_, error)) {
        throw HistoryError(shownPath(path_) + " is a folder, not a history");
    }
    if (const fs::file_status status = fs::status(path_, error);
        !error && fs::exists(status) && !fs::is_regular_file(status)) {
        throw HistoryError(shownPath(path_) + " is not a regular file");
    }
    // SQLite takes a file shorter than a page for an empty database and writes over it, so
    // another kind of file is refused before SQLite sees it.
    if (fs::exists(path_, error) && !mayBeDamagedHistory(path_)) {
        throw notAnySqliteDatabase(path_);
    }
    db_.emplace(path_, access_ == Access::Read ? readingMode(path_)
                                               : SqliteDatabase::Mode::ReadWriteCreate);
    const std::int64_t application = db_->queryInteger("PRAGMA application_id").value_or(0);
    const std::int64_t version = db_->queryInteger("PRAGMA user_version").value_or(0);
    const std::int64_t objects =
        db_->queryInteger("SELECT count(*) FROM sqlite_master").value_or(0);
    if (application != kHistoryApplicationId && (application != 0 || objects > 0)) {
        db_.reset();
        throw HistoryError(path_.string() + " is not a Dittaro practice history");
    }
    if (version > currentHistorySchemaVersion()) {
        db_.reset();
        throw HistoryError(path_.string() + " was written by a newer version of Dittaro");
    }
    if (access_ == Access::Read) {
        if (version == 0) {
            db_.reset();
            throw HistoryError(path_.string() + " holds no practice history yet");
        }
    } else {
        // Commits need no sync of their own: the log is synced at each checkpoint, and a
        // killed program loses nothing that was committed. The log is copied into the file
        // when it is opened and when its last user closes it, so recording an entry stays as
        // quick as writing a few pages; only a log grown over thousands of entries in one
        // session (40 MB) is copied while recording.
        db_->execute("PRAGMA journal_mode = WAL");
        db_->execute("PRAGMA synchronous = NORMAL");
        db_->execute("PRAGMA wal_autocheckpoint = 10000");
        db_->execute("PRAGMA wal_checkpoint(PASSIVE)");
        upgradeHistorySchema(*db_, historySchemaSteps());
    }
    // A history read as it is may be of an earlier version, without the later tables.
    const bool drills = db_->queryInteger("PRAGMA user_version").value_or(0) >= 2;
    if (db_->queryInteger("SELECT count(*) FROM sqlite_master WHERE name IN ('entries', "
                          "'character_counts', 'confusions', 'character_months', "
                          "'confusion_months', 'keying', 'speed_tests', 'reaction_times')")
            .value_or(0) != (drills ? 8 : 6)) {
        throw missingTables();
    }
}

void HistoryDatabase::recover(const SqliteError& error) {
    if (access_ == Access::Read || !isDamage(error)) {
        fail(error);
    }
    if (!mayBeDamagedHistory(path_)) {
        db_.reset();
        throw notAnySqliteDatabase(path_);
    }
    // Renamed while still open: closing the last connection deletes the log by its name,
    // which by then names nothing, while whatever SQLite still writes on closing goes to the
    // file set aside.
    const fs::path keptAs = setAsideDamagedFile(path_, std::chrono::system_clock::now());
    db_.reset();
    setAside_ = SetAsideFile{path_, keptAs, error.what()};
    try {
        open();
    } catch (const SqliteError& again) {
        db_.reset();
        fail(again);
    }
}

void HistoryDatabase::fail(const SqliteError& error) const {
    if (isDamage(error) && !mayBeDamagedHistory(path_)) {
        throw HistoryError(shownPath(path_) + " is not a practice history (" + error.what() + ")");
    }
    if (isDamage(error)) {
        throw HistoryError(path_.string() + " is damaged: " + error.what());
    }
    throw HistoryError(path_.string() + ": " + error.what());
}

std::optional<SetAsideFile> HistoryDatabase::takeSetAside() {
    return std::exchange(setAside_, std::nullopt);
}

std::int64_t HistoryDatabase::record(const HistoryEntry& entry) {
    if (access_ == Access::Read) {
        throw HistoryError(path_.string() + " is open for reading only");
    }
    return guarded([&]() { return insert(entry); });
}

std::int64_t HistoryDatabase::insert(const HistoryEntry& entry) {
    SqliteDatabase& db = connection();
    SqliteTransaction transaction(db);
    SqliteStatement row = db.prepare(
        "INSERT INTO entries (local_time, started_at, duration_ms, kind, source, "
        "character_speed, effective_speed, ratio, band_conditions, characters, errors, "
        "level_start, level_end) VALUES (:local_time, :started_at, :duration_ms, :kind, "
        ":source, :character_speed, :effective_speed, :ratio, :band_conditions, :characters, "
        ":errors, :level_start, :level_end)");
    const std::string localTime = localDateTimeText(entry.started);
    const std::string month = localTime.substr(0, 7);
    row.bindText(":local_time", localTime);
    row.bind(
        ":started_at",
        std::chrono::duration_cast<std::chrono::seconds>(entry.started.time_since_epoch()).count());
    bindOptional(row, ":duration_ms", entry.durationMs);
    row.bindText(":kind", kindName(entry.type));
    row.bindText(":source", sourceName(entry.type));
    bindOptional(row, ":character_speed", entry.characterSpeed);
    bindOptional(row, ":effective_speed", entry.effectiveSpeed);
    bindOptional(row, ":ratio", entry.ratio);
    bindOptional(row, ":band_conditions", entry.bandConditions);
    row.bind(":characters", entry.characters);
    bindOptional(row, ":errors", entry.errors);
    bindOptional(row, ":level_start", entry.levelStart);
    bindOptional(row, ":level_end", entry.levelEnd);
    row.run();
    const std::int64_t id = db.lastInsertRowId();

    SqliteStatement counts = db.prepare("INSERT INTO character_counts (entry_id, character, sent, "
                                        "missed) VALUES (:entry, :character, :sent, :missed)");
    counts.bind(":entry", id);
    SqliteStatement monthCounts = db.prepare(
        "INSERT INTO character_months (month, character, sent, missed) VALUES (:month, "
        ":character, :sent, :missed) ON CONFLICT (month, character) DO UPDATE SET sent = sent + "
        "excluded.sent, missed = missed + excluded.missed");
    monthCounts.bindText(":month", month);
    for (const CharacterCount& count : entry.characterCounts) {
        for (SqliteStatement* statement : {&counts, &monthCounts}) {
            statement->bindText(":character", characterText(count.character));
            statement->bind(":sent", count.sent);
            statement->bind(":missed", count.missed);
            statement->run();
            statement->reset();
        }
    }
    SqliteStatement confusions = db.prepare("INSERT INTO confusions (entry_id, sent, copied, "
                                            "count) VALUES (:entry, :sent, :copied, :count)");
    confusions.bind(":entry", id);
    SqliteStatement monthConfusions = db.prepare(
        "INSERT INTO confusion_months (month, sent, copied, count) VALUES (:month, :sent, "
        ":copied, :count) ON CONFLICT (month, sent, copied) DO UPDATE SET count = count + "
        "excluded.count");
    monthConfusions.bindText(":month", month);
    for (const Confusion& confusion : entry.confusions) {
        for (SqliteStatement* statement : {&confusions, &monthConfusions}) {
            statement->bindText(":sent", characterText(confusion.sent));
            statement->bindText(":copied", characterText(confusion.copied));
            statement->bind(":count", confusion.count);
            statement->run();
            statement->reset();
        }
    }
    if (entry.keying) {
        SqliteStatement keying = db.prepare(
            "INSERT INTO keying (entry_id, elements, dot_ms, dash_dot_ratio, element_gap_percent, "
            "letter_gap_percent, word_gap_percent) VALUES (:entry, :elements, :dot, :ratio, "
            ":element_gap, :letter_gap, :word_gap)");
        keying.bind(":entry", id);
        keying.bind(":elements", entry.keying->elements);
        const FistMeasures fist = entry.keying->fist.value_or(FistMeasures{});
        bindOptional(keying, ":dot", fist.dotMs);
        bindOptional(keying, ":ratio", fist.dashDotRatio);
        bindOptional(keying, ":element_gap", fist.elementGapPercent);
        bindOptional(keying, ":letter_gap", fist.letterGapPercent);
        bindOptional(keying, ":word_gap", fist.wordGapPercent);
        keying.run();
    }
    if (entry.speedTest) {
        SqliteStatement score =
            db.prepare("INSERT INTO speed_tests (entry_id, score, peak_speed, calls, right_calls) "
                       "VALUES (:entry, :score, :peak, :calls, :right)");
        score.bind(":entry", id);
        score.bind(":score", entry.speedTest->score);
        score.bind(":peak", entry.speedTest->peakSpeed);
        score.bind(":calls", entry.speedTest->calls);
        score.bind(":right", entry.speedTest->rightCalls);
        score.run();
    }
    if (!entry.reactionTimes.empty()) {
        SqliteStatement reaction = db.prepare(
            "INSERT INTO reaction_times (entry_id, character, answers, median_ms) VALUES "
            "(:entry, :character, :answers, :median)");
        reaction.bind(":entry", id);
        for (const ReactionTime& time : entry.reactionTimes) {
            reaction.bindText(":character", characterText(time.character));
            reaction.bind(":answers", time.answers);
            reaction.bind(":median", time.medianMs);
            reaction.run();
            reaction.reset();
        }
    }
    transaction.commit();
    return id;
}

} // namespace dittaro
