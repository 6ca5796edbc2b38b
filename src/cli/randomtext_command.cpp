// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/file_error.h"
#include "common/printable_text.h"
#include "common/random.h"
#include "common/sqlite_database.h"
#include "material/group_field_rules.h"
#include "material/random_text_import.h"
#include "material/random_text_library.h"

#include <filesystem>
#include <iostream>

namespace dittaro::cli {
namespace {

// Runs the random-text library actions on a SQLite database named by --db, or otherwise taken from
// data/ of the program directory. runRandomText checks the action name and the database before
// opening it read-write, then hands over to one helper per action. Each helper checks its own
// operands through operands, and knownTable checks any table the action needs to exist. Names are
// UTF-8 on the command line and Windows-1252 inside the library. A RandomTextError of kind NoText
// ends the run with status 1 and a message, and any other kind becomes a UsageError.
constexpr const char* kHelp =
    R"(usage: dittaro-cli randomtext [--db PATH] ACTION ...
Works on the random-text library as the window does (default database:
data/Dittaro_Randomtext.sqlite of the program directory).
  list                       the table names, sorted as the window lists them
  import FILE [--name NAME]  imports FILE (UTF-8 or Windows-1252) under the name the window
                             proposes, or NAME sanitised as an edited name; prints the name
  draw NAME [--count N] [--repeat R] [--exercises K] [--seed S]
                             K draws (default 1) of N lines (1..40, default 1), each word
                             sent R times (1..3, default 1), as "Zufallstexte Start" does;
                             each practice text on its own line
  export NAME --out FILE     writes the table's lines to FILE (Windows-1252, CR LF)
  delete NAME                deletes the table and its index row
)";

// The action's arguments after its name, exactly `count` of them.
const std::vector<std::string>& operands(const Options& options, std::size_t count,
                                         const std::string& usage) {
    // The action name is itself the first positional, hence count + 1: draw NAME needs two. The
    // whole list is returned, so the first operand sits at index 1.
    if (options.positional().size() != count + 1) {
        throw UsageError("usage: randomtext " + usage);
    }
    return options.positional();
}

// A name of the command line as the library knows it; unknown names are bad input.
std::string knownTable(SqliteDatabase& db, const std::string& utf8Name) {
    // Converted before the lookup because the library is asked with the Windows-1252 name, while
    // the error message shows the UTF-8 name as typed.
    const std::string name = utf8ToCp1252(utf8Name);
    if (!hasRandomTextTable(db, name)) {
        throw UsageError("no random-text table named " + printableText(utf8Name, 80));
    }
    return name;
}

int list(SqliteDatabase& db, const Options& options, std::ostream& out) {
    // Called only to refuse extra operands, since list takes none.
    operands(options, 0, "list");
    for (const std::string& name : randomTextTableNames(db)) {
        out << printableText(cp1252ToUtf8(name)) << '\n';
    }
    return 0;
}

int import(SqliteDatabase& db, const Options& options, std::ostream& out) {
    const std::filesystem::path file = operands(options, 1, "import FILE [--name NAME]")[1];
    const auto edited = options.value("--name");
    // A --name goes through randomTextTableName just as the name proposed from the file's name
    // does, so both end up sanitised the same way.
    const std::string name = randomTextTableName(
        edited ? utf8ToCp1252(*edited)
               : proposedRandomTextTableName(utf8ToCp1252(file.filename().string())));
    try {
        importRandomTextTable(db, name, readRandomTextFile(file));
    } catch (const RandomTextError& refused) {
        // Only a NoText refusal is rethrown, with the file's shown path put in front; other kinds
        // pass on unchanged and runRandomText turns them into usage errors.
        if (refused.kind() != RandomTextError::Kind::NoText) {
            throw;
        }
        // Which file it was: the library's words do not say.
        throw RandomTextError(refused.kind(), shownPath(file) + ": " + refused.what());
    }
    // Prints the sanitised name, which can differ from the --name given.
    out << printableText(cp1252ToUtf8(name)) << '\n';
    return 0;
}

int draw(SqliteDatabase& db, const Options& options, std::ostream& out) {
    // The table is checked before any option is read, so an unknown name is reported ahead of a
    // bad --count.
    const std::string table = knownTable(db, operands(options, 1, "draw NAME [OPTIONS]")[1]);
    const int count = options.integer("--count", 1, 1, kMaxRandomTextCount);
    const int repeat = options.integer("--repeat", 1, 1, 3);
    const int exercises = options.integer("--exercises", 1, 1, 100000);
    // Seeding happens once before the loop, so K exercises are K successive draws from one
    // sequence; the same --seed repeats the whole output.
    if (const auto seed = options.value("--seed")) {
        seedRandom(seedOption(*seed));
    } else {
        randomize();
    }
    for (int i = 0; i < exercises; ++i) {
        out << printableText(cp1252ToUtf8(drawRandomTexts(db, table, count, repeat).practiceText))
            << '\n';
    }
    return 0;
}

int exportTable(SqliteDatabase& db, const Options& options) {
    const std::string table = knownTable(db, operands(options, 1, "export NAME --out FILE")[1]);
    const auto file = options.value("--out");
    if (!file) {
        throw UsageError("--out is required");
    }
    const std::vector<std::string> lines = randomTextLines(db, table);
    // An empty table is reported with status 1 before anything is written, so an existing FILE is
    // left as it was.
    if (lines.empty()) {
        std::cerr << "dittaro-cli randomtext: the table holds no lines\n";
        return 1;
    }
    writeRandomTextFile(*file, lines);
    return 0;
}

int remove(SqliteDatabase& db, const Options& options) {
    // knownTable runs first, so deleting an unknown table is a usage error and changes nothing.
    deleteRandomTextTable(db, knownTable(db, operands(options, 1, "delete NAME")[1]));
    return 0;
}

} // namespace

int runRandomText(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(
        args, {"--db", "--name", "--count", "--repeat", "--exercises", "--seed", "--out"}, {});
    if (options.helpRequested()) {
        out << kHelp << programDirectoryHelp();
        return 0;
    }
    if (options.positional().empty()) {
        throw UsageError("an action is required: list, import, draw, export or delete");
    }
    const std::string& action = options.positional().front();
    // Checked before the database is touched, so a misspelt action never opens a file.
    if (action != "list" && action != "import" && action != "draw" && action != "export" &&
        action != "delete") {
        throw UsageError("unknown action " + printableText(action, 40));
    }
    const std::filesystem::path database = databaseOption(options, "Dittaro_Randomtext.sqlite");
    // The program never creates its databases, nor adds its tables to another one.
    checkRandomTextDatabase(database);
    // Opened read-write for every action, list and draw included.
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadWrite);
    try {
        if (action == "list") {
            return list(db, options, out);
        }
        if (action == "import") {
            return import(db, options, out);
        }
        if (action == "draw") {
            return draw(db, options, out);
        }
        if (action == "export") {
            return exportTable(db, options);
        }
        return remove(db, options);
    } catch (const RandomTextError& refused) {
        if (refused.kind() != RandomTextError::Kind::NoText) {
            throw UsageError(refused.what());
        }
        std::cerr << "dittaro-cli randomtext: " << refused.what() << '\n';
        return 1;
    }
}

} // namespace dittaro::cli
