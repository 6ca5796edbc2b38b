// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/cp1252.h"
#include "common/file_error.h"
#include "common/printable_text.h"
#include "exam/result_file.h"

#include <iostream>
#include <optional>

namespace dittaro::cli {
namespace {

// Writes nine exam result lines into an enciphered result file, or reads one back and prints its
// lines. runResult picks the action from the first positional argument. encode converts the UTF-8
// arguments to Windows-1252 and normalises the texts. It then refuses line breaks, control
// characters and content that fails isResultContent, all before anything is written. decode reads
// through readCheckedResultFile, as the report does, and turns a file that is no result file into
// exit status 1.
constexpr const char* kHelp =
    R"(usage: dittaro-cli result encode --out FILE LINE1 ... LINE9
       dittaro-cli result decode FILE
encode writes an enciphered exam result file from its nine lines: start time, first name,
speed, exam text, end time, last name, typed text, save time, call sign. The exam text is
trimmed and the typed text normalised as the exam does; no line may hold a line break or
another control character; the time stamps are numbers (days since 30 December 1899) and
the speed is 40 to 900 characters per minute.
decode prints the lines of a result file, one per line, control characters shown as
escapes ("\x1B"); a file that is no result file (nine lines, time stamps that are numbers,
a speed the program plays) prints nothing and exits with 1.
)";

// Whether a line holds a character that would act on a terminal instead of being shown.
std::optional<std::size_t> firstControlCharacter(const std::string& line) {
    // Gives the first offending position, or nullopt when there is none; the caller only tests
    // whether one exists.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isControlCp1252(static_cast<unsigned char>(line[i]))) {
            return i;
        }
    }
    return std::nullopt;
}

int encode(const Options& options) {
    const auto file = options.value("--out");
    if (!file) {
        throw UsageError("--out is required");
    }
    const std::vector<std::string>& args = options.positional();
    // The action name is the first positional, so nine lines make ten arguments.
    if (args.size() != 1 + kResultLineCount) {
        throw UsageError("encode takes exactly nine lines");
    }
    ResultLines lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = utf8ToCp1252(args[i + 1]);
    }
    // Normalised before the checks, so the lines that are checked are exactly the lines that are
    // written.
    normaliseResultTexts(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line breaks are tested first so they get their own message.
        if (lines[i].find_first_of("\r\n") != std::string::npos) {
            throw UsageError("line " + std::to_string(i + 1) + " holds a line break");
        }
        if (firstControlCharacter(lines[i])) {
            throw UsageError("line " + std::to_string(i + 1) + " holds a control character");
        }
    }
    if (!isResultContent(std::vector<std::string>(lines.begin(), lines.end()))) {
        throw UsageError("lines 1, 5 and 8 must be time stamps (numbers) and line 3 a speed of " +
                         std::to_string(kSlowestResultBpm) + " to " +
                         std::to_string(kFastestResultBpm) + " characters per minute");
    }
    writeResultFile(*file, lines);
    return 0;
}

int decode(const Options& options, std::ostream& out) {
    if (options.positional().size() != 2) {
        throw UsageError("usage: result decode FILE");
    }
    const std::string& file = options.positional()[1];
    ResultLines lines;
    try {
        lines = readCheckedResultFile(file);
    } catch (const FileError& error) {
        if (error.problem() != FileProblem::NotResultFile) {
            throw;
        }
        std::cerr << "dittaro-cli result: " << error.what() << '\n';
        return 1;
    }
    // Each line passes through printableText, so control characters show as escapes instead of
    // acting on the terminal.
    for (const std::string& line : lines) {
        out << printableText(cp1252ToUtf8(line)) << '\n';
    }
    return 0;
}

} // namespace

int runResult(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--out"}, {});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    // With no positional argument the action is empty, and the run ends in the usage error below.
    const std::string action = options.positional().empty() ? "" : options.positional().front();
    if (action == "encode") {
        return encode(options);
    }
    if (action == "decode") {
        return decode(options, out);
    }
    throw UsageError("an action is required: encode or decode");
}

} // namespace dittaro::cli
