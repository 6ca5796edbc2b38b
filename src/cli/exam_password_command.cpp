// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/sqlite_database.h"
#include "exam/data_database.h"
#include "exam/exam_import_password.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace dittaro::cli {
namespace {

constexpr const char* kHelp =
    R"help(usage: dittaro-cli exam-password [--db PATH]
Sets the password of the exam-text import window ("Prüfungstextdatei (*.txt)") for this
installation: reads it from standard input (on a terminal without echo, twice) and stores a
salted digest of it in the data database (default: data/Dittaro_Data.sqlite of the program
directory). The window then accepts it beside the password handed out
with the program. An empty password removes the stored one. At most 20 characters, as the
window's field takes.
)help";

// Without echo while reading from a terminal.
class HiddenInput {
public:
    // Echo is switched off only when standard input is a terminal whose settings could be read.
    // hidden_ records whether the change took effect, and the destructor restores the settings
    // only then. TCSAFLUSH also discards input typed before the switch.
    HiddenInput() {
        if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            hidden_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~HiddenInput() {
        if (hidden_) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    // The terminal settings as they were found; the destructor puts them back.
    termios saved_{};
    bool hidden_ = false;
};

// The prompt goes to standard error so that standard output carries only the result. The newline
// afterwards stands in for the one that hidden echo did not show. A trailing CR is dropped so that
// CRLF input gives the same password. At end of input, getline leaves the line empty, which means
// the password is removed.
std::string readLine(const char* prompt, bool terminal) {
    if (terminal) {
        std::cerr << prompt << std::flush;
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        std::cerr << '\n';
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

int runExamPassword(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--db"}, {});
    if (options.helpRequested()) {
        out << kHelp << programDirectoryHelp();
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("the password is read from standard input");
    }
    const std::filesystem::path database = databaseOption(options, "Dittaro_Data.sqlite");
    checkDataDatabase(database);
    // Confirmation is asked only on a terminal; piped input is read once.
    const bool terminal = ::isatty(STDIN_FILENO);
    std::string password;
    {
        HiddenInput hidden;
        password = utf8ToCp1252(readLine("New password: ", terminal));
        // An empty first entry is not confirmed, so removing the password takes a single Enter.
        if (terminal && !password.empty() &&
            utf8ToCp1252(readLine("Repeat it: ", terminal)) != password) {
            throw UsageError("the two entries differ; nothing changed");
        }
    }
    // The length is counted in bytes after conversion to Windows-1252, a single-byte encoding. A
    // password with umlauts is measured by its characters, not by its longer UTF-8 form.
    if (password.size() > kExamImportPasswordLength) {
        throw UsageError("the password is longer than the 20 characters the window takes");
    }
    // The database is opened for writing only after every check has passed, so a rejected entry
    // leaves it untouched.
    SqliteDatabase db(database);
    storeLocalExamImportPassword(db, password);
    out << (password.empty() ? "password removed\n" : "password set\n");
    return 0;
}

} // namespace dittaro::cli
