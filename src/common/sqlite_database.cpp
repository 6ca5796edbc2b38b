// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sqlite_database.h"

#include "common/file_error.h"

#include <limits>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace dittaro {
namespace {

// Prefers the connection's own message. Without a connection it falls back to the generic text for
// the code.
[[noreturn]] void fail(sqlite3* db, int rc) {
    throw SqliteError(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// SQLite refuses lengths above INT_MAX; such a value is a caller's fault, not data.
int byteCount(std::string_view bytes) {
    // Example: a 3 GiB string throws here instead of being cut down to an int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw SqliteError(SQLITE_TOOBIG, "string or blob too big");
    }
    return static_cast<int>(bytes.size());
}

} // namespace

// --- SqliteStatement ---

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr)) {
}

// Finalises this object's statement before taking the other's. The other is left null, and
// finalising null does nothing.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK) {
        fail(db_, rc);
    }
}

// SQLite numbers parameters from 1, and 0 means the name is not in the statement. The name
// includes its prefix, as in ":table", and is copied into a string to get a terminating null.
int SqliteStatement::parameterIndex(std::string_view name) const {
    const int index = sqlite3_bind_parameter_index(statement_, std::string(name).c_str());
    if (index == 0) {
        throw SqliteError(SQLITE_RANGE, "no such parameter: " + std::string(name));
    }
    return index;
}

void SqliteStatement::bind(std::string_view name, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, parameterIndex(name), value));
}

void SqliteStatement::bindReal(std::string_view name, double value) {
    check(sqlite3_bind_double(statement_, parameterIndex(name), value));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end right after the call.
void SqliteStatement::bindText(std::string_view name, std::string_view bytes) {
    check(sqlite3_bind_text(statement_, parameterIndex(name), bytes.data(), byteCount(bytes),
                            SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(std::string_view name, std::string_view bytes) {
    check(sqlite3_bind_blob(statement_, parameterIndex(name), bytes.data(), byteCount(bytes),
                            SQLITE_TRANSIENT));
}

void SqliteStatement::bindNull(std::string_view name) {
    check(sqlite3_bind_null(statement_, parameterIndex(name)));
}

// A row gives true and done gives false; any other code resets the statement and throws.
bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement's own error, not a stale one of the connection.
    sqlite3_reset(statement_);
    fail(db_, rc);
}

// Steps until done and discards any rows, for statements whose results are not read.
void SqliteStatement::run() {
    while (step()) {
    }
}

void SqliteStatement::reset() {
    check(sqlite3_reset(statement_));
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(statement_);
}

std::string SqliteStatement::columnName(int column) const {
    const char* name = sqlite3_column_name(statement_, column);
    return name != nullptr ? name : "";
}

bool SqliteStatement::columnIsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::columnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::columnReal(int column) const {
    return sqlite3_column_double(statement_, column);
}

// The text is fetched before its byte count, so the size refers to the text form. A NULL column
// reads as an empty string; columnIsNull tells the two apart.
std::string SqliteStatement::columnText(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : "";
}

std::string SqliteStatement::columnBlob(int column) const {
    const void* blob = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return blob != nullptr ? std::string(static_cast<const char*>(blob), size) : "";
}

// --- SqliteDatabase ---

namespace {

// "file:" and the path with the characters a URI gives a meaning to escaped.
std::string fileUri(const std::filesystem::path& path) {
    // Example: "/a b/x?.db" becomes "file:/a%20b/x%3F.db". Bytes from 0x7F up are escaped too, so
    // 0xE9 becomes %E9.
    std::string uri = "file:";
    for (const char c : path.native()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path, Mode mode) {
    struct stat status {};
    // A path that does not exist passes this check, and the open mode then decides;
    // ReadWriteCreate creates the file.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw SqliteError(SQLITE_CANTOPEN,
                          std::string(S_ISDIR(status.st_mode) ? "a folder, not a database"
                                                              : "not a regular file") +
                              ": " + shownPath(path));
    }
    // FULLMUTEX serialises the use of one connection across threads.
    int flags = SQLITE_OPEN_FULLMUTEX;
    std::string name = path.native();
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadOnlyImmutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        // The immutable parameter needs URI mode. It makes SQLite treat the file as unchanging and
        // take no locks on it.
        name = fileUri(path) + "?immutable=1";
        break;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite's message does not say which file: the user may have several.
        const SqliteError error(
            rc, std::string(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ": " +
                    shownPath(path));
        // On failure SQLite may still have allocated a handle, so the message is copied first and
        // the handle is then closed.
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    // Registered only after a successful open, using the path as given; ProtectedFile makes it
    // absolute.
    protected_.emplace(path);
    // Errors then carry the extended result codes, which reach SqliteError unchanged.
    sqlite3_extended_result_codes(db_, 1);
    // Another Dittaro process (the command-line companion) may hold a lock briefly.
    sqlite3_busy_timeout(db_, 2000);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), protected_(std::move(other.protected_)) {
    // Resetting leaves the other holding an empty optional rather than a moved-from ProtectedFile.
    other.protected_.reset();
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        // The old connection is closed first. Its ProtectedFile is released when protected_ is
        // overwritten.
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        protected_ = std::move(other.protected_);
        other.protected_.reset();
    }
    return *this;
}

// close_v2 defers the close until statements still alive are finalised.
SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

void SqliteDatabase::check(int rc) const {
    if (rc != SQLITE_OK) {
        fail(db_, rc);
    }
}

// Unlike prepare, sqlite3_exec runs every statement in the text. The message is allocated by
// SQLite and freed here once copied.
void SqliteDatabase::execute(std::string_view sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(rc, text);
    }
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // tail is set to point just past the first statement.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), byteCount(sql), &statement, &tail);
    if (rc != SQLITE_OK) {
        fail(db_, rc);
    }
    // Text that is empty, or only whitespace or comments, compiles with OK and no statement.
    if (statement == nullptr) {
        throw SqliteError(SQLITE_MISUSE, "empty statement");
    }
    // Wrapped before the tail check, so a throw below still finalises the statement.
    SqliteStatement result(db_, statement);
    // A second statement would silently be ignored.
    if (std::string_view rest(tail, sql.data() + sql.size() - tail);
        rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        // Example: "SELECT 1; " leaves only a space and passes, while "SELECT 1; SELECT 2" leaves
        // "SELECT 2" and throws.
        throw SqliteError(SQLITE_MISUSE, "more than one statement: " + std::string(sql));
    }
    return result;
}

// Returns the first column of the first row, and nullopt when there is no row. A NULL value reads
// as 0.
std::optional<std::int64_t> SqliteDatabase::queryInteger(std::string_view sql) {
    SqliteStatement statement = prepare(sql);
    if (!statement.step()) {
        return std::nullopt;
    }
    return statement.columnInt(0);
}

std::int64_t SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::changes() const {
    return sqlite3_changes(db_);
}

void SqliteDatabase::close() {
    if (db_ == nullptr) {
        return;
    }
    // Unlike close_v2, sqlite3_close fails with BUSY while statements are alive. db_ is then kept,
    // and the destructor closes it later.
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) {
        fail(db_, rc);
    }
    db_ = nullptr;
    protected_.reset();
}

// --- SqliteTransaction ---

std::string sqlIdentifier(std::string_view name) {
    // Each double quote inside the name is doubled. Example: my"t becomes "my""t".
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    db_.execute("BEGIN");
}

// Rolls back only when commit was not reached, for instance when an exception unwinds the scope.
SqliteTransaction::~SqliteTransaction() {
    if (open_) {
        try {
            db_.execute("ROLLBACK");
        } catch (const SqliteError&) {
            // SQLite may already have rolled back on its own after the error.
        }
    }
}

void SqliteTransaction::commit() {
    db_.execute("COMMIT");
    // Cleared only after COMMIT succeeds. If COMMIT throws, open_ stays true and the destructor
    // rolls back.
    open_ = false;
}

} // namespace dittaro
