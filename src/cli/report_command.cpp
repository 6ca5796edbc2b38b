// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "common/file_error.h"
#include "common/printable_text.h"
#include "common/program_version.h"
#include "common/safe_file_writer.h"
#include "common/text_row.h"
#include "exam/exam_marking.h"
#include "exam/exam_marking_sheet.h"
#include "exam/exam_report.h"
#include "exam/result_file.h"

#include <clocale>
#include <filesystem>
#include <iostream>
#include <langinfo.h>
#include <optional>

namespace dittaro::cli {
namespace {

namespace fs = std::filesystem;

// Turns an exam result file into a PDF report from the command line and prints its marking.
// runReport checks the output target first, then decodes and checks the result file into a
// MarkingSheet and marks the typed text against the exam text. It prints the result, fills an
// ExamReport from the sheet, the marking and the texts of the program's data database, and writes
// it. Month abbreviations come from the C library's time locale, and the decimal separator from
// localeconv.
constexpr const char* kHelp =
    R"(usage: dittaro-cli report RESULTFILE --out FILE.pdf [--lang 1|2|3] [--comment TEXT]
Decodes an exam result file, marks the typed text against the exam text as the examiner's
window does, and writes its PDF report (never over the result file itself, nor a folder). Prints the result line "E / C = P %", each wrong
word pair as "sent<TAB>typed" or "no errors", and on the last line the report's path (a
file that cannot be replaced makes way for a time-stamped name beside it).
The texts come from data/Dittaro_Data.sqlite and the logo from data/ of the program
directory, in the language --lang (default 1 Deutsch, 2 English,
3 Français). A file that is no result file, or whose texts differ in their numbers of
words, exits with 1.
)";

MonthAbbreviations localMonths() {
    // The current locale's abbreviated month names, treated as UTF-8 and converted to Windows-1252
    // one by one.
    static constexpr nl_item kMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                          ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    MonthAbbreviations months;
    for (std::size_t i = 0; i < months.size(); ++i) {
        months[i] = utf8ToCp1252(nl_langinfo(kMonths[i]));
    }
    return months;
}

// The interface texts of the language; German where the database has none.
struct ReportTexts {
    // These defaults remain whenever the database is missing, or a row or a field in it is empty.
    MarkingTexts marking = germanMarkingTexts();
    std::string speedUnit = "BpM";
};

ReportTexts readReportTexts(const fs::path& database, int language) {
    ReportTexts texts;
    // Anything but a file (a pipe would never answer) leaves the German texts.
    std::error_code error;
    if (!fs::is_regular_file(database, error)) {
        return texts;
    }
    if (const auto row = readWindowTexts(database, "form6_texte", language)) {
        // At most kMarkingTextCount fields are taken, and an empty field keeps its German text, so
        // a partial translation mixes the two languages.
        for (int i = 0; i < row->size() && i < kMarkingTextCount; ++i) {
            if (!row->text(i).empty()) {
                texts.marking[static_cast<std::size_t>(i)] = row->text(i);
            }
        }
    }
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    // Only a non-empty field 10 of that row replaces the default unit "BpM".
    if (const auto row = readTextRow(db, "texte_05", language); row && !row->text(10).empty()) {
        texts.speedUnit = row->text(10);
    }
    return texts;
}

} // namespace

int runReport(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--out", "--lang", "--comment"}, {});
    if (options.helpRequested()) {
        out << kHelp << programDirectoryHelp();
        return 0;
    }
    const std::string& resultFile = options.single("RESULTFILE");
    const auto pdf = options.value("--out");
    if (!pdf) {
        throw UsageError("--out is required");
    }
    const int language = options.integer("--lang", 1, 1, 3);
    // Before anything is printed: the report never replaces its result file, nor a folder.
    resolveWriteTarget(*pdf);
    std::error_code ignored;
    // equivalent returns false on an error, such as a PDF that does not exist yet, so that case
    // counts as a different file.
    if (fs::equivalent(*pdf, resultFile, ignored)) {
        throw FileError(FileProblem::IsInputFile, *pdf);
    }

    std::optional<MarkingSheet> sheet;
    // Only a file that is no result file leads to status 1; read errors and other file problems
    // propagate.
    try {
        const ResultLines lines = readCheckedResultFile(resultFile);
        sheet = markingSheet({lines.begin(), lines.end()}, localMonths());
    } catch (const FileError& error) {
        if (error.problem() != FileProblem::NotResultFile) {
            throw;
        }
        std::cerr << "dittaro-cli report: " << error.what() << '\n';
        return 1;
    }
    // The marking is printed before any report is written, so a word count difference or too long
    // texts leave no PDF.
    const ExamMarking marking = markExam(sheet->examText, sheet->typedText);
    if (marking.wordCountDiffers) {
        out << "word count differs\n";
        return 1;
    }
    if (marking.tooLong) {
        std::cerr << "dittaro-cli report: the texts are too long to be marked word by word\n";
        return 1;
    }
    const std::string separator = std::localeconv()->decimal_point;
    const std::string percentage = marking.percentage(separator);
    // The percentage is Windows-1252 text; it is converted for printing here, while the report
    // later receives it unconverted.
    out << marking.shownErrors() << " / " << marking.characters << " = " << cp1252ToUtf8(percentage)
        << '\n';
    if (marking.wordErrors() == 0) {
        out << "no errors\n";
    }
    for (const WordHighlight& word : marking.wrongWords) {
        // Each wrong word is cut from both texts at the same offset and length, so the compared
        // texts share their positions.
        out << printableText(cp1252ToUtf8(marking.examText.substr(word.offset, word.length)))
            << '\t'
            << printableText(cp1252ToUtf8(marking.typedText.substr(word.offset, word.length)))
            << '\n';
    }

    // Texts are read only after marking and printing; a database that is no regular file just
    // leaves the German texts.
    const ReportTexts texts = readReportTexts(programDataFile("Dittaro_Data.sqlite"), language);
    ExamReport report;
    report.texts = texts.marking;
    report.language = language;
    report.baseName = resultBaseName(utf8ToCp1252(fs::path(resultFile).filename().string()));
    report.creator = kWindowTitle;
    report.examWords = markingWords(sheet->examText);
    report.typedWords = markingWords(sheet->typedText);
    report.comparedExamWords = marking.examWords;
    report.comparedTypedWords = marking.typedWords;
    report.logo = fs::absolute(programDataFile("VKX-Logo 15mm mit Schatten"));
    // The report fields in their fixed order: the speed carries the unit, characters and errors
    // are the marking's counts, and the comment is converted from UTF-8.
    report.fields = {sheet->candidate,
                     sheet->callSign,
                     sheet->startDate,
                     sheet->speed + " " + texts.speedUnit,
                     sheet->startClock,
                     sheet->endClock,
                     sheet->saveClock,
                     sheet->playingTime,
                     sheet->timeToSaving,
                     std::to_string(marking.characters),
                     std::to_string(marking.shownErrors()),
                     percentage,
                     utf8ToCp1252(options.value("--comment", ""))};
    report.resultFile = resultFile;
    // Prints the path actually written, which per the help can be a time-stamped name beside --out
    // when that file cannot be replaced.
    out << printableText(writeExamReport(report, *pdf).string()) << '\n';
    return 0;
}

} // namespace dittaro::cli
