// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TPrintPDF: writes a one-page PDF 1.4 document with text in the 14 standard and a few
// named TrueType fonts, straight lines and RGB images. Callers place everything in
// millimetres from the top left corner of the printable area.
//
// Use: set the properties, startDocument(), draw, finishDocument().

#include "common/temporary_files.h"
#include "exam/pdf/pdf_types.h"
#include "exam/pdf/tpdf_color.h"
#include "exam/pdf/tpdf_page.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace dittaro {

class TPrintPDF {
public:
    TPrintPDF() = default;
    ~TPrintPDF();
    TPrintPDF(const TPrintPDF&) = delete;
    TPrintPDF& operator=(const TPrintPDF&) = delete;

    // Properties. Texts are Windows-1252.
    std::string fileName = "Default.pdf";
    std::string title;
    std::string author;
    std::string creator;
    std::string keywords;
    std::string subject;
    std::string producer;
    TPDFFont font;
    TPDFPage page;
    bool compress = true;
    TPDFColor color;
    int durchschuss = 2; // extra line spacing in points for callers; unused here
    int imagedpi = 300;
    bool withColorKeyMask = false;
    TPDFColorSet keyMaskColorSet = TPDFColorSet::poWhite;
    TPDFDashPattern dashPattern;

    int pageNumber() const { return pageNumber_; }
    // Millimetres; kept in points.
    void setLineWidth(double mm);
    double lineWidth() const;

    void startDocument();
    // y below the top margin, x right of the left margin, in millimetres.
    void writeText(const std::string& text, double y, double x);
    void writeTextRuns(const TPDFTextArray& runs, std::size_t count, double y, double x);
    void writeTextRuns(const TPDFTextArray& runs, double y, double x);
    // y downwards from the top margin when fromTop, else upwards from the bottom margin.
    void drawLine(bool fromTop, double y2, double x2, double y1, double x1);
    void drawLineWithWidth(bool fromTop, double width, double y2, double x2, double y1, double x1);
    // imageType: 0 ".bmp", 1 ".jpg", 2 ".gif", 3 ".png", 4 ".tif". Files that are missing,
    // have another extension or do not decode are left out.
    void drawImageFile(const std::filesystem::path& path, int imageType, double y, double x);
    // 24 or 32 bits per pixel; others are left out.
    void drawBitmap(const PdfBitmap& bitmap, double y, double x);
    // Saves the document through the safe writer and returns the path written: fileName, or
    // a time-stamped name beside it when fileName is a file that is held open (locked) or
    // cannot be replaced. Throws FileError when the document cannot be written at all, and
    // for a folder.
    std::filesystem::path finishDocument();

private:
    void line(const std::string& text);
    void beginObject();
    void endObject();
    void content(const std::string& text);
    void useFont(int number);
    std::string position(double y, double x, double height) const;
    void writeFonts(std::vector<int>& fontObjects);
    void writeImages();
    std::filesystem::path saveDocument();
    void removeStagedImages();

    int pageNumber_ = 0;
    double lineWidth_ = 0.28; // points of 0.1 mm
    std::array<bool, kPdfFontCount> usedFonts_{};
    std::string document_;
    std::string content_;
    std::vector<std::size_t> offsets_;
    std::size_t contentStart_ = 0;
    int imageCount_ = 0;
    std::string creationTime_;
    std::filesystem::path stagingFolder_;
    // The folder and its images, removed on a termination signal too.
    std::vector<TemporaryFile> staged_;
};

} // namespace dittaro
