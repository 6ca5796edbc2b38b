// SPDX-License-Identifier: GPL-3.0-or-later
// What "report" runs on a result file's content: the check that it is a result, the examiner's
// sheet, the marking and the PDF report. A flags byte, then the nine lines split at NUL bytes;
// unless flag 1 is set, the time stamps and the speed are made valid, so that most inputs reach
// the marking.

#include "exam/exam_marking.h"
#include "exam/exam_marking_sheet.h"
#include "exam/exam_report.h"
#include "exam/result_file.h"
#include "fuzz/fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    dittaro::ResultLines lines;
    for (std::string& line : lines) {
        line = input.text();
    }
    if ((flags & 1) == 0) {
        lines[dittaro::kResultStartTime] = "46023.4";
        lines[dittaro::kResultEndTime] = "46023.41";
        lines[dittaro::kResultSaveTime] = "46023.42";
        lines[dittaro::kResultSpeed] = std::to_string(40 + flags % 100);
    }
    const std::vector<std::string> decoded = dittaro::decodeResult(dittaro::encodeResult(lines));
    if (!dittaro::isResultContent(decoded)) {
        return 0;
    }
    const dittaro::MonthAbbreviations months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto sheet = dittaro::markingSheet(decoded, months);
    if (!sheet) {
        std::abort(); // a result gives a sheet
    }
    const dittaro::ExamMarking marking = dittaro::markExam(sheet->examText, sheet->typedText);
    if (marking.wordCountDiffers || marking.tooLong) {
        return 0;
    }
    if (marking.shownErrors() > marking.characters ||
        marking.examText.size() != marking.typedText.size()) {
        std::abort();
    }
    for (const dittaro::WordHighlight& word : marking.wrongWords) {
        if (word.offset + word.length > marking.examText.size()) {
            std::abort();
        }
    }
    dittaro::ExamReport report;
    report.baseName = "r";
    report.examWords = dittaro::markingWords(sheet->examText);
    report.typedWords = dittaro::markingWords(sheet->typedText);
    report.comparedExamWords = marking.examWords;
    report.comparedTypedWords = marking.typedWords;
    report.fields = {sheet->candidate,
                     sheet->callSign,
                     sheet->startDate,
                     sheet->speed,
                     sheet->startClock,
                     sheet->endClock,
                     sheet->saveClock,
                     sheet->playingTime,
                     sheet->timeToSaving,
                     std::to_string(marking.characters),
                     std::to_string(marking.shownErrors()),
                     marking.percentage(","),
                     lines[dittaro::kResultCallSign]};
    // A device is written in place: the whole report is made, nothing stays behind.
    dittaro::writeExamReport(report, "/dev/null");
    return 0;
}
