// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the examiner's window and its report: the columns of the language table
// form6_texte, German until a language row replaces them. Windows-1252.

#include <array>
#include <string>

namespace dittaro {

enum MarkingText {
    kOpenPdfText,       // check box "PDF-Dokument öffnen"
    kOpenResultText,    // openResultButton
    kSavePdfText,       // savePdfButton
    kErrorsCaption,     // errorsLabel
    kStartCaption,      // startLabel
    kEndCaption,        // endLabel
    kSaveCaption,       // savedLabel
    kDurationCaption,   // durationLabel
    kSpeedCaption,      // speedLabel
    kCandidateCaption,  // candidateLabel
    kCharactersCaption, // charactersLabel
    kCommentCaption,    // commentLabel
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
    kMarkText, // markButton
    kMarkingWindowCaption,
    kNoErrorsText,
    kTextFileWord,    // the open dialog's filter, before " (*.txt)"
    kAllFilesWord,    // the open dialog's filter, before " (*.*)"
    kPdfDocumentWord, // the save dialog's filter
    kNoPdfViewerText, // "%1" the report
    kMarkingTextCount
};

using MarkingTexts = std::array<std::string, kMarkingTextCount>;

// The window's own German captions.
MarkingTexts germanMarkingTexts();

} // namespace dittaro
