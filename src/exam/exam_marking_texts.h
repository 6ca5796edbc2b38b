// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the examiner's window and its report: the columns of the language table
// form6_texte, German until a language row replaces them. Windows-1252.

#include <array>
#include <string>

namespace dittaro {

enum MarkingText {
    kOpenPdfText,       // check box "PDF-Dokument öffnen"
    kOpenResultText,    // Button1
    kSavePdfText,       // Button2
    kErrorsCaption,     // Label1
    kStartCaption,      // Label2
    kEndCaption,        // Label3
    kSaveCaption,       // Label4
    kDurationCaption,   // Label5
    kSpeedCaption,      // Label6
    kCandidateCaption,  // Label7
    kCharactersCaption, // Label8
    kCommentCaption,    // Label9
    kReportTitle,
    kReportSubject, // followed by the base name and ".txt"
    kReportCallSign,
    kReportDate,
    kReportSpeed,
    kReportStart,
    kReportEnd,
    kReportSave,
    kReportDuration,
    kReportExamHeading,
    kReportTypedHeading,
    kReportComparisonHeading,
    kMarkText, // BitBtn1
    kMarkingWindowCaption,
    kNoErrorsText,
    kTextFileWord,     // the open dialog's filter, before " (*.txt)"
    kAllFilesWord,     // the open dialog's filter, before " (*.*)"
    kPdfDocumentWord,  // the save dialog's filter
    kNoPdfViewerText,  // "%1" the report
    kWriteProblemText, // "%1" the file
    kReadProblemText,  // "%1" the file
    kMarkingTextCount
};

using MarkingTexts = std::array<std::string, kMarkingTextCount>;

// The window's own German captions.
MarkingTexts germanMarkingTexts();

} // namespace dittaro
