// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_report.h"

#include "common/file_error.h"
#include "exam/pdf/helvetica_widths.h"
#include "exam/pdf/pdf_units.h"
#include "exam/pdf/tprintpdf.h"

#include <algorithm>
#include <string_view>

namespace dittaro {
namespace {

// Line width, in characters, of the monospaced text blocks that reportLines breaks.
constexpr std::size_t kLineCharacters = 84;
// Helvetica-Bold at 10 pt averages about 5.6 pt a character: 90 of them fill the 182 mm.
constexpr std::size_t kCommentCharacters = 90;
// A4's 210 mm, less the 18 mm left and 10 mm right margins set below, gives 182 mm.
constexpr double kPrintableWidth = 182;
// The header's right column ends where the logo begins.
constexpr double kRightColumn = 80;
// The logo's left edge is 141 mm from the left margin, leaving 41 mm up to the right margin.
constexpr double kLogoLeft = kPrintableWidth - 41;
constexpr double kColumnGap = 2;
constexpr int kSmallestValueSize = 6;
constexpr const char* kEllipsis = "\x85";

// Font numbers as pdf.font.number takes them; the values do not run contiguously.
enum Font : std::uint8_t {
    kHelvetica = 0,
    kHelveticaBold = 1,
    kLucidaConsole = 14,
    kLucidaConsoleBold = 15,
};

// The label is set in regular black and the value in bold in the given colour, as one line of runs
// starting at x.
void labelled(TPrintPDF& pdf, const std::string& label, const std::string& value,
              TPDFColorSet valueColor, double y, double x) {
    pdf.writeTextRuns(
        {{label, kHelvetica, TPDFColorSet::poBlack}, {value, kHelveticaBold, valueColor}}, y, x);
}

// A label and its value on one line that must end before `right` (millimetres from the left
// margin): a value too wide at the line's size is set smaller, its baseline kept, down to
// kSmallestValueSize, and shortened with an ellipsis beyond that.
void labelledWithin(TPrintPDF& pdf, const std::string& label, const std::string& value, double y,
                    double x, double right) {
    // The caller's font size is remembered here and restored at the end.
    const int size = pdf.font.size;
    // room is the width in points left for the value: the span in millimetres, converted, less the
    // label's width at the current size.
    const double room = mmToPoints(right - x) - pdf::helveticaWidth(label, false, size);
    if (value.empty() || pdf::helveticaWidth(value, true, size) <= room) {
        labelled(pdf, label, value, TPDFColorSet::poBlack, y, x);
        return;
    }
    // Width grows linearly with size, so room divided by the width at size 1 gives the largest
    // whole size that fits. For example, a room of 100 pt and a width of 12.5 gives size 8.
    // Anything below 6 is raised to 6.
    const double widthAtOne = pdf::helveticaWidth(value, true, 1);
    const int smaller = std::max(kSmallestValueSize, static_cast<int>(room / widthAtOne));
    std::string shown = value;
    // The check is repeated because raising the size to kSmallestValueSize can make the value too
    // wide again.
    if (pdf::helveticaWidth(value, true, smaller) > room) {
        // The longest start that fits with the ellipsis, measured in one pass (a result file
        // may hold a name of any length).
        const double ellipsisUnits = pdf::helveticaWidth(kEllipsis, true, 1000);
        double units = 0;
        std::size_t fits = 0;
        for (; fits < value.size(); ++fits) {
            const double next =
                units + pdf::helveticaWidth(std::string_view(value).substr(fits, 1), true, 1000);
            if ((next + ellipsisUnits) * smaller / 1000.0 > room) {
                break;
            }
            units = next;
        }
        shown = value.substr(0, fits) + kEllipsis;
    }
    pdf.font.number = kHelvetica;
    pdf.color.setFillColorSet(TPDFColorSet::poBlack);
    pdf.writeText(label, y, x);
    pdf.font.number = kHelveticaBold;
    pdf.font.size = smaller;
    // The smaller value is moved down by the size difference, so it shares the label's baseline.
    // For example, 12 pt against 8 pt moves it 4 pt, about 1.4 mm. Its x position follows the
    // label measured at the label's own size.
    pdf.writeText(shown, y + pointsToMm(size - smaller),
                  x + pointsToMm(pdf::helveticaWidth(label, false, size)));
    pdf.font.size = size;
}

void plain(TPrintPDF& pdf, const std::string& text, double y, double x) {
    // The font and colour are set on every call because writeText uses whatever state the previous
    // call left.
    pdf.font.number = kHelvetica;
    pdf.color.setFillColorSet(TPDFColorSet::poBlack);
    pdf.writeText(text, y, x);
}

TPDFTextArray runs(const std::vector<std::string>& words, std::uint8_t font, TPDFColorSet color) {
    TPDFTextArray line;
    for (const std::string& word : words) {
        // Every word after the first gets a leading blank, so the runs join with single spaces.
        line.push_back({line.empty() ? word : " " + word, font, color});
    }
    return line;
}

void rule(TPrintPDF& pdf, double y) {
    // A horizontal line at height y, spanning the printable width.
    pdf.drawLine(true, y, kPrintableWidth, y, 0);
}

// Returns the number of lines written.
std::size_t textBlock(TPrintPDF& pdf, const std::vector<std::string>& words, double top,
                      double lineHeight) {
    // Line k is placed at top + k·h. The returned count lets the caller place whatever follows the
    // block.
    const auto lines = reportLines(words);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        pdf.writeTextRuns(runs(lines[k], kLucidaConsole, TPDFColorSet::poBlack),
                          top + static_cast<double>(k) * lineHeight, 0);
    }
    return lines.size();
}

// Pairs of lines, broken where the exam words break; returns the number of pairs.
std::size_t comparisonBlock(TPrintPDF& pdf, const ExamReport& report, double top,
                            double lineHeight) {
    // The breaks come from the exam words only. A running index takes the typed words in step, so
    // each typed word sits under its exam word. A missing typed word is shown as empty, and the
    // columns line up when the paired words have equal lengths.
    const auto lines = reportLines(report.comparedExamWords);
    std::size_t next = 0;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        TPDFTextArray exam;
        TPDFTextArray typed;
        for (std::size_t w = 0; w < lines[j].size(); ++w, ++next) {
            const std::string& sent = report.comparedExamWords[next];
            const std::string& copied =
                next < report.comparedTypedWords.size() ? report.comparedTypedWords[next] : "";
            const std::string blank = w == 0 ? "" : " ";
            if (sent == copied) {
                exam.push_back({blank + sent, kLucidaConsole, TPDFColorSet::poBlack});
                typed.push_back({blank + copied, kLucidaConsole, TPDFColorSet::poBlack});
            } else {
                exam.push_back({blank + sent, kLucidaConsoleBold, TPDFColorSet::poBlue});
                typed.push_back({blank + copied, kLucidaConsoleBold, TPDFColorSet::poRed});
            }
        }
        const double pair = static_cast<double>(j);
        // Each pair takes two line heights plus 1 mm. For example, pair 2 puts the exam line at
        // top + 2 + 4h and the typed line at top + 2 + 5h.
        pdf.writeTextRuns(exam, top + pair + 2 * pair * lineHeight, 0);
        pdf.writeTextRuns(typed, top + pair + (2 * pair + 1) * lineHeight, 0);
    }
    return lines.size();
}

} // namespace

// Greedy filling: counter holds the characters used so far, including one blank after each word
// that was added. A word goes on the current line while its size plus counter is at most 84.
std::vector<std::vector<std::string>> reportLines(const std::vector<std::string>& words) {
    std::vector<std::vector<std::string>> lines(1);
    std::size_t counter = 0;
    for (const std::string& word : words) {
        if (word.size() + counter <= kLineCharacters) {
            lines.back().push_back(word);
            counter += word.size() + 1;
            continue;
        }
        // A word too long for the first line does not leave an empty line above it.
        if (!lines.back().empty()) {
            lines.emplace_back();
        }
        lines.back().push_back(word);
        counter = word.size();
    }
    // With no words, only the initial empty line remains, and it is dropped, so the result is
    // empty.
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::vector<std::string> commentLines(const std::string& caption, const std::string& comment) {
    std::vector<std::string> lines(1);
    // The caption stands before the first line, so it takes from that line's room. For example, an
    // 11-character caption leaves 79 characters. A caption of 90 or more leaves half a line.
    std::size_t room = caption.size() < kCommentCharacters ? kCommentCharacters - caption.size()
                                                           : kCommentCharacters / 2;
    std::size_t start = 0;
    while (start < comment.size()) {
        const std::size_t blank = comment.find(' ', start);
        std::string_view word(comment.data() + start,
                              (blank == std::string::npos ? comment.size() : blank) - start);
        // start skips the blank after the word. Consecutive blanks give empty words, which the
        // inner loop skips.
        start += word.size() + 1;
        while (!word.empty()) {
            std::string& line = lines.back();
            const std::size_t needed = word.size() + (line.empty() ? 0 : 1);
            if (needed <= room) {
                line += (line.empty() ? "" : " ") + std::string(word);
                room -= needed;
                break;
            }
            // A word is split only at the start of a line or when it is longer than any line.
            // Otherwise it moves whole to the next line. On a line that already has text, one
            // character of room goes to the separating blank.
            if (line.empty() || word.size() > kCommentCharacters) {
                // Too long for any line: as much as fits here.
                const std::size_t part = line.empty() ? room : (room > 1 ? room - 1 : 0);
                if (part > 0) {
                    line += (line.empty() ? "" : " ") + std::string(word.substr(0, part));
                    word.remove_prefix(part);
                }
            }
            // After a split or a move, a new line with full room is opened, and the loop continues
            // with whatever is left of the word.
            lines.emplace_back();
            room = kCommentCharacters;
        }
    }
    // Only a trailing empty line is dropped, never the first one, so lines[0] always exists for
    // the caption row in writeExamReport.
    if (lines.back().empty() && lines.size() > 1) {
        lines.pop_back();
    }
    return lines;
}

std::filesystem::path writeExamReport(const ExamReport& report, const std::filesystem::path& file) {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing, for example when the report
    // does not exist yet. In that case the files count as different.
    if (!report.resultFile.empty() &&
        std::filesystem::equivalent(file, report.resultFile, ignored)) {
        throw FileError(FileProblem::IsInputFile, file);
    }
    const MarkingTexts& t = report.texts;
    const ReportFields& f = report.fields;
    TPrintPDF pdf;
    pdf.compress = true;
    pdf.fileName = file.string();
    pdf.title = t[kReportTitle];
    pdf.subject = t[kReportSubject] + report.baseName + ".txt";
    pdf.creator = report.creator;
    pdf.author = f.candidate + ", " + f.callSign;
    pdf.producer = "Valdora Telegraphy Club - VKX";
    pdf.startDocument();
    pdf.page.setPapersize(TPDFPaperSize::poA4);
    pdf.page.setOrientation(TPDFOrientation::poPortrait);
    pdf.page.setLeftMargin(18);
    pdf.page.setTopMargin(10);
    pdf.page.setRightMargin(10);
    pdf.page.setBottomMargin(10);

    pdf.font.size = 14;
    plain(pdf, t[kReportTitle], 0, 0);
    // The underline under the title ends at 42 mm when the language is 1, and at 38 mm otherwise.
    pdf.drawLineWithWidth(true, 1, 7, report.language == 1 ? 42 : 38, 7, 0);

    pdf.font.size = 12;
    // Left-column values end at 78 mm, and right-column values end at 139 mm, short of the logo.
    const double leftEnd = kRightColumn - kColumnGap;
    const double rightEnd = kLogoLeft - kColumnGap;
    labelledWithin(pdf, t[kCandidateCaption] + ": ", f.candidate, 10, 0, leftEnd);
    labelledWithin(pdf, t[kReportCallSign], f.callSign, 10, kRightColumn, rightEnd);
    labelledWithin(pdf, t[kReportDate], f.startDate, 16, 0, leftEnd);
    labelledWithin(pdf, t[kReportSpeed], f.speed, 16, kRightColumn, rightEnd);
    // The start, end and save labels go at 23, 28 and 33 mm, with their grey clock texts at x 22
    // mm.
    const std::pair<MarkingText, const std::string*> times[] = {
        {kReportStart, &f.startClock}, {kReportEnd, &f.endClock}, {kReportSave, &f.saveClock}};
    double y = 23;
    for (const auto& [label, clock] : times) {
        plain(pdf, t[label], y, 0);
        pdf.font.number = kHelveticaBold;
        pdf.color.setFillColorSet(TPDFColorSet::poGrey);
        pdf.writeText(*clock, y, 22);
        y += 5;
    }
    // The durations go at x 45 mm on the end and save rows, so playing time stands beside the end
    // time and time to saving beside the save time.
    labelled(pdf, t[kReportDuration], f.playingTime, TPDFColorSet::poGrey, 28, 45);
    labelled(pdf, t[kReportDuration], f.timeToSaving, TPDFColorSet::poBlack, 33, 45);
    labelled(pdf, t[kCharactersCaption] + ": ", f.characters, TPDFColorSet::poBlack, 41, 0);
    labelled(pdf, t[kErrorsCaption] + ": ", f.errors + " (" + f.percentage + ")",
             TPDFColorSet::poBlack, 46, 0);

    pdf.font.size = 10;
    // h is the line height in millimetres, taken from the font size plus pdf.durchschuss.
    const double h = pointsToMm(pdf.font.size + pdf.durchschuss);
    plain(pdf, t[kReportExamHeading], 54, 0);
    const double n1 = static_cast<double>(textBlock(pdf, report.examWords, 59, h));
    // Each section follows the one above it: a rule, its heading 1 mm lower, and its block 5 mm
    // below the heading.
    rule(pdf, 60 + n1 * h);
    plain(pdf, t[kReportTypedHeading], 61 + n1 * h, 0);
    const double y2 = 66 + n1 * h;
    const double n2 = static_cast<double>(textBlock(pdf, report.typedWords, y2, h));
    rule(pdf, y2 + n2 * h + 1);
    plain(pdf, t[kReportComparisonHeading], y2 + n2 * h + 2, 0);
    const double y3 = y2 + n2 * h + 7;
    const double p = static_cast<double>(comparisonBlock(pdf, report, y3, h));
    // y4 is the same sum comparisonBlock uses for its pairs, which puts the rule just below the
    // last typed line.
    const double y4 = y3 + p + 2 * p * h;
    rule(pdf, y4);
    if (!f.comment.empty()) {
        const std::string caption = t[kCommentCaption] + ": ";
        const std::vector<std::string> lines = commentLines(caption, f.comment);
        // The caption and the first comment line share a row. Further lines start at the left
        // margin, each h lower.
        labelled(pdf, caption, lines[0], TPDFColorSet::poBlack, y4 + 1, 0);
        for (std::size_t k = 1; k < lines.size(); ++k) {
            pdf.writeTextRuns({{lines[k], kHelveticaBold, TPDFColorSet::poBlack}},
                              y4 + 1 + static_cast<double>(k) * h, 0);
        }
    }

    // This separator at 53 mm lies between the errors row at 46 mm and the exam heading at 54 mm.
    pdf.drawLineWithWidth(true, 1, 53, kPrintableWidth, 53, 0);
    pdf.drawImageFile(report.logo, 3, 7, kLogoLeft);
    // finishDocument's result is returned as the report's path.
    return pdf.finishDocument();
}

} // namespace dittaro
