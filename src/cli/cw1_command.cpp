// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/cp1252.h"
#include "common/printable_text.h"
#include "keying/timing_file.h"

#include <ostream>

namespace dittaro::cli {
namespace {

constexpr const char* kCw1Help =
    R"(usage: dittaro-cli cw1 write FILE [--decodable] TIMINGTEXT
       dittaro-cli cw1 read FILE
write: writes TIMINGTEXT as a timing file (.cw1), marked decodable with --decodable.
read:  prints "decodable" or "not decodable" and, on the second line, the timing text
       (without the line break that ends it in the file); exit 1 for a file of 3 bytes or
       fewer, which holds no timing text.
)";

// Strips one trailing CRLF pair only; a lone "\n" or "\r" at the end stays, and a text shorter
// than two characters comes back unchanged. For example, "ab\r\n" becomes "ab", while "ab\n" stays
// "ab\n".
std::string withoutFinalLineBreak(std::string text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

} // namespace

int runCw1(const std::vector<std::string>& args, std::ostream& out) {
    // No option here takes a value, and --decodable is the only flag.
    const Options options(args, {}, {"--decodable"});
    if (options.helpRequested()) {
        out << kCw1Help;
        return 0;
    }
    const std::vector<std::string>& words = options.positional();
    // write needs exactly FILE and TIMINGTEXT. The text is checked before any file is written, and
    // it is stored converted from UTF-8 to Windows-1252.
    if (words.size() == 3 && words[0] == "write") {
        requireTimingText(words[2]);
        // A file that cannot be written or read is named by main(): exit 2.
        writeTimingFile(words[1], utf8ToCp1252(words[2]), options.has("--decodable"));
        return 0;
    }
    // read given together with --decodable does not match here and falls through to the usage
    // error.
    if (words.size() == 2 && words[0] == "read" && !options.has("--decodable")) {
        const TimingFileContent content = readTimingFile(words[1]);
        // The decodable line is printed before the check for timing text, so even a file without
        // any still shows it before exit 1.
        out << (content.decodable ? "decodable" : "not decodable") << '\n';
        if (!content.timingText) {
            return 1;
        }
        // Whatever the file holds, the terminal shows it rather than obeying it.
        out << printableText(cp1252ToUtf8(withoutFinalLineBreak(*content.timingText))) << '\n';
        return 0;
    }
    throw UsageError("give 'write FILE [--decodable] TIMINGTEXT' or 'read FILE'");
}

} // namespace dittaro::cli
