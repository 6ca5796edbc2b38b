// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/printable_text.h"
#include "common/program_version.h"
#include "common/temporary_files.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <unistd.h>

namespace {

using Command = std::function<int(const std::vector<std::string>&, std::ostream&)>;

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"timing", dittaro::cli::runTiming},
        {"render", dittaro::cli::runRender},
        {"groups", dittaro::cli::runGroups},
        {"mark", dittaro::cli::runMark},
        {"keying", dittaro::cli::runKeying},
        {"decode", dittaro::cli::runDecode},
        {"koch", dittaro::cli::runKoch},
        {"randomtext", dittaro::cli::runRandomText},
        {"result", dittaro::cli::runResult},
        {"report", dittaro::cli::runReport},
        {"exam-password", dittaro::cli::runExamPassword},
        {"exam", dittaro::cli::runExam},
        {"cw1", dittaro::cli::runCw1},
        {"history", dittaro::cli::runHistory},
        {"audio-check", dittaro::cli::runAudioCheck},
    };
    return table;
}

// Every message is one line of reasonable length, whatever arguments, files or databases it
// quotes: SQLite names the umlaut tables in Windows-1252, arguments may hold anything.
std::string oneLine(const std::string& message) {
    constexpr std::size_t kLongest = 300;
    return dittaro::printableText(
        dittaro::isValidUtf8(message) ? message : dittaro::cp1252ToUtf8(message), kLongest);
}

void printUsage(std::ostream& out) {
    out << "usage: dittaro-cli COMMAND [OPTIONS] ...\n       dittaro-cli --version\ncommands:";
    for (const auto& [name, command] : commands()) {
        out << ' ' << name;
    }
    out << "\n'dittaro-cli COMMAND --help' describes one command.\n"
        << dittaro::cli::programDirectoryHelp();
}

// A standard stream the caller closed ("dittaro-cli history >&-") gets /dev/null opened the
// wrong way round in its place: no file the command opens can take its number and receive
// what was meant for the terminal, and writing the result fails as it should.
void occupyClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::close(opened);
            }
        }
    }
}

// The result must have reached standard output; a full disk, a closed stream or a pipe
// that failed is an error, not a success.
int withOutputChecked(const std::string& name, int status) {
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed) {
        return status;
    }
    // A write that failed earlier left no reason behind; a stream that cannot be written at
    // all is the closed one.
    int error = errno;
    if (error == 0) {
        error = (::fcntl(1, F_GETFL) & O_ACCMODE) == O_RDONLY ? EBADF : EIO;
    }
    std::cerr << "dittaro-cli " << name
              << ": cannot write the standard output: " << std::strerror(error) << '\n';
    return 2;
}

void printVersion(std::ostream& out) {
    out << "dittaro-cli (" << dittaro::kProgramName << ") " << dittaro::kProgramVersion << '\n'
        << "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace

int main(int argc, char** argv) {
    occupyClosedStandardStreams();
    dittaro::removeTemporaryFilesOnTermination();
    std::setlocale(LC_ALL, "");
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        printUsage(std::cout);
        return withOutputChecked(name, 0);
    }
    if (name == "--version") {
        printVersion(std::cout);
        return withOutputChecked(name, 0);
    }
    const auto command = commands().find(name);
    if (command == commands().end()) {
        std::cerr << "dittaro-cli: unknown command '" << oneLine(name) << "'\n";
        return 2;
    }
    try {
        const int status =
            command->second(std::vector<std::string>(argv + 2, argv + argc), std::cout);
        return withOutputChecked(name, status);
    } catch (const std::bad_alloc&) {
        std::cerr << "dittaro-cli " << name << ": not enough memory\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "dittaro-cli " << name << ": " << oneLine(error.what()) << '\n';
        return 2;
    }
}
