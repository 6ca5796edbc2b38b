// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one-page PDF report of a marked exam: the candidate and the figures in a header, the
// exam text, the typed text and their comparison with the wrong words in bold colour.

#include "exam/exam_marking_texts.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dittaro {

// What the examiner's window shows when the report is written (the examiner may have
// changed the figures). Windows-1252.
struct ReportFields {
    std::string candidate;
    std::string callSign;
    std::string startDate;
    std::string speed; // with its unit
    std::string startClock;
    std::string endClock;
    std::string saveClock;
    std::string playingTime;
    std::string timeToSaving;
    std::string characters;
    std::string errors;
    std::string percentage;
    std::string comment;
};

struct ExamReport {
    MarkingTexts texts = germanMarkingTexts();
    int language = 1;     // the title's underline is longer for the German title
    std::string baseName; // of the result file
    std::string creator;  // the program's name and version
    ReportFields fields;
    // The stored exam and typed text, split afresh.
    std::vector<std::string> examWords;
    std::vector<std::string> typedWords;
    // The padded word pairs of the last marking.
    std::vector<std::string> comparedExamWords;
    std::vector<std::string> comparedTypedWords;
    std::filesystem::path logo; // without extension; left out when missing
    // The result file the report is made from: never overwritten by it.
    std::filesystem::path resultFile;
};

// The words of each line of a text block: a word joins the line while its length and the
// counter stay within 84 characters. A word too long for any line stands alone.
std::vector<std::vector<std::string>> reportLines(const std::vector<std::string>& words);

// The comment's lines after its caption: broken between words, a word longer than a line
// broken inside, so that a long comment stays on the page instead of running off its edge.
std::vector<std::string> commentLines(const std::string& caption, const std::string& comment);

// Writes the report and returns the path written: the given one, or a time-stamped name
// beside it when a file there cannot be replaced. Throws FileError naming the file when it
// cannot be written, is a folder, or is the result file itself.
std::filesystem::path writeExamReport(const ExamReport& report, const std::filesystem::path& file);

} // namespace dittaro
