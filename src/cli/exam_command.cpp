// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/printable_text.h"
#include "common/random.h"
#include "exam/data_database.h"
#include "exam/exam_text_generator.h"

#include <filesystem>

namespace dittaro::cli {
namespace {

constexpr const char* kHelp =
    R"(usage: dittaro-cli exam --class 60|80|100|120 [--lang 1|2|3] [--db PATH] [--seed S]
Composes an exam text for the speed class from the category tables of the data database
(default: data/Dittaro_Data.sqlite of the program directory) and marks the rows it used, as
"Prüfung Start" does. --lang 1 (default) takes the German tables, 2 and 3 the English ones.
Prints the sections as they are played, one per line ("<" a pause of one second), a line
"---", then the exam text.
)";

} // namespace

int runExam(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--class", "--lang", "--db", "--seed"}, {});
    if (options.helpRequested()) {
        out << kHelp << programDirectoryHelp();
        return 0;
    }
    if (!options.positional().empty()) {
        throw UsageError("unexpected argument '" + printableText(options.positional().front(), 60) +
                         "'");
    }
    // --class is first looked up as raw text so that its absence gets its own message, and so that
    // a rejected value can be quoted as given.
    const auto speedClass = options.value("--class");
    if (!speedClass) {
        throw UsageError("--class is required: 60, 80, 100 or 120");
    }
    // The range 0..1000 only bounds the number. A value that examBudget gives no budget for is
    // rejected next, even if it lies within this range.
    const int chosen = options.integer("--class", 0, 0, 1000);
    if (examBudget(chosen) == 0) {
        throw UsageError("--class must be 60, 80, 100 or 120, not " +
                         printableText(*speedClass, 20));
    }
    const int language = options.integer("--lang", 1, 1, 3);
    const std::filesystem::path database = databaseOption(options, "Dittaro_Data.sqlite");
    // The database is checked before the seed is set and before anything is generated, so a wrong
    // database fails before any exam text is composed.
    checkDataDatabase(database);
    // With --seed the draw can be repeated. Without it, the generator is left as it is, and
    // nothing here seeds it from the clock.
    if (const auto seed = options.value("--seed")) {
        seedRandom(seedOption(*seed));
    }
    const ExamText exam = generateExamText(chosen, language, database);
    // The sections and the text are Windows-1252 and are converted to UTF-8. They then pass
    // through printableText, so stored control characters reach the terminal only in visible form.
    for (const std::string& section : exam.sections) {
        out << printableText(cp1252ToUtf8(section)) << '\n';
    }
    out << "---\n" << printableText(cp1252ToUtf8(exam.text)) << '\n';
    return 0;
}

} // namespace dittaro::cli
