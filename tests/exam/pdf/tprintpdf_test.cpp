// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_error.h"
#include "exam/pdf/pdf_units.h"
#include "exam/pdf/tprintpdf.h"
#include "pdf/parsed_pdf.h"
#include "support/command_run.h"

#include <QImage>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/file.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using test::inflated;
using test::ParsedPdf;
using test::parsePdf;
using test::runCommand;
using ::testing::HasSubstr;
using ::testing::Not;

// The file name contains spaces, which is why shell commands pass paths through quoted().
const fs::path kLogo = fs::path(DITTARO_BINARY_DIR) / "dist/data/VKX-Logo 15mm mit Schatten.png";

// Wraps a path in single quotes so a shell sees it as one argument.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the real folder name.
        std::string pattern = (fs::temp_directory_path() / "dittaro-pdf-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The writer's staged images go here, where the test can see that none is left.
        fs::create_directory(folder_ / "tmp");
        // The third argument 1 overwrites any TMPDIR already set.
        setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        pdf_.fileName = (folder_ / "report.pdf").string();
    }
    void TearDown() override {
        // Restores the environment before the folder is deleted, so later tests stage nothing in a
        // removed folder.
        unsetenv("TMPDIR");
        fs::remove_all(folder_);
    }

    // Keeps the path that finishDocument returns, which can differ from fileName when the target
    // is held.
    ParsedPdf finish() {
        written_ = pdf_.finishDocument();
        return parsePdf(written_.string());
    }

    // The decoded page content (object 2).
    static std::string pageContent(const ParsedPdf& parsed) {
        // Object 2 is the page content stream; inflated throws if it is not Flate data.
        return inflated(parsed.streamData(2));
    }

    fs::path folder_;
    fs::path written_;
    TPrintPDF pdf_;
};

// 10 mm is 10 / 25.4 * 72 = 28.346 points, rounded to 28.35; the sign of the input is dropped and
// pdfNumber always writes two decimals.
TEST(PdfUnits, ConvertWithTwoDecimalsAndNoSign) {
    EXPECT_DOUBLE_EQ(mmToPoints(10), 28.35);
    EXPECT_DOUBLE_EQ(pointsToMm(12), 4.23);
    EXPECT_DOUBLE_EQ(mmToPoints(-10), 28.35);
    EXPECT_DOUBLE_EQ(mmToPoints(210), 595.28);
    EXPECT_EQ(pdfNumber(28.35), "28.35");
    EXPECT_EQ(pdfNumber(3), "3.00");
}

TEST_F(PdfWriterTest, TextInOneFontMakesEightObjectsInTheirOrder) {
    pdf_.title = "Ergebnis";
    pdf_.startDocument();
    pdf_.writeText("Hallo", 10, 20);
    pdf_.writeText("Welt", 20, 20);
    // No runs, or none of them counted: nothing is written and Courier stays unused.
    pdf_.writeTextRuns({}, 30, 20);
    pdf_.writeTextRuns({{"x", 4, TPDFColorSet::poRed}}, 0, 30, 20);
    const ParsedPdf parsed = finish();

    // Info, content, its length, one font, Pages, Resources, Page and Catalog: the trailer's Size
    // 9 counts the free entry too.
    ASSERT_EQ(parsed.offsets.size(), 8U);
    EXPECT_THAT(parsed.trailer, HasSubstr("<< /Size 9\r\n/Root 8 0 R\r\n/Info 1 0 R >>"));
    EXPECT_THAT(parsed.object(1), HasSubstr("/Title (Ergebnis)"));
    EXPECT_THAT(parsed.object(2), HasSubstr("<< /Length 3 0 R\r\n/Filter [/FlateDecode]\r\n>>"));
    // Object 3 holds only the byte length of object 2's stream.
    EXPECT_EQ(parsed.object(3),
              "3 0 obj\r\n" + std::to_string(parsed.streamData(2).size()) + "\r\n");
    EXPECT_THAT(parsed.object(4),
                HasSubstr("/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica"));
    EXPECT_THAT(parsed.object(5), HasSubstr("/Kids [\r\n7 0 R\r\n]\r\n/Count 1 >>"));
    EXPECT_THAT(parsed.object(6), HasSubstr("/F1 4 0 R"));
    // The A4 MediaBox is written in whole points.
    EXPECT_THAT(parsed.object(7), HasSubstr("/MediaBox [ 0 0 595 842]"));
    EXPECT_THAT(parsed.object(7), HasSubstr("/Contents 2 0 R\r\n/Resources 6 0 R >>"));
    EXPECT_THAT(parsed.object(8), HasSubstr("/Type /Catalog\r\n/Pages 5 0 R >>"));
    // 12 pt text 10 mm below the top: 841.89 - 12 - 28.35.
    EXPECT_THAT(pageContent(parsed), HasSubstr("/F1 12 Tf\r\n56.69 801.54 Td\r\n(Hallo) Tj"));
}

TEST_F(PdfWriterTest, CrossReferenceEntriesAreTwentyBytesAndPointAtTheObjects) {
    pdf_.startDocument();
    pdf_.writeText("x", 0, 0);
    // A TrueType font number adds a font object and its descriptor, so offsets shift behind it.
    pdf_.font.number = 16; // TrueType: two objects
    pdf_.writeText("y", 5, 0);
    pdf_.drawImageFile(kLogo, 3, 0, 100);
    const ParsedPdf parsed = finish();

    ASSERT_EQ(parsed.xrefLines.size(), parsed.offsets.size() + 1);
    EXPECT_EQ(parsed.xrefLines[0], "0000000000 65535 f\r\n");
    for (const std::string& entry : parsed.xrefLines) {
        // 10-digit offset, space, 5-digit generation, space, flag and CR LF make 20 bytes.
        EXPECT_EQ(entry.size(), 20U) << entry;
    }
    for (std::size_t n = 1; n <= parsed.offsets.size(); ++n) {
        const std::string head = std::to_string(n) + " 0 obj\r\n";
        EXPECT_EQ(parsed.bytes.compare(parsed.offsets[n - 1], head.size(), head), 0)
            << "object " << n;
    }
    // The 8 bytes of "endobj\r\n" end the last object, and xref must start right there.
    EXPECT_EQ(parsed.bytes.rfind("endobj\r\nxref\r\n") + 8, parsed.xrefOffset);
    EXPECT_TRUE(parsed.bytes.ends_with("%%EOF\r\n"));
    EXPECT_TRUE(parsed.bytes.starts_with("%PDF-1.4\r\n%\xC4\xFC\xA3\r\n"));
}

TEST_F(PdfWriterTest, ImageObjectFollowsResourcesAndPrecedesThePage) {
    pdf_.startDocument();
    pdf_.writeText("Logo", 0, 0);
    pdf_.drawImageFile(kLogo, 3, 5, 10);
    const ParsedPdf parsed = finish();

    // One font and one image give nine objects; the image is inserted as object 7 and pushes the
    // page to 8.
    ASSERT_EQ(parsed.offsets.size(), 9U);
    EXPECT_THAT(parsed.object(6), HasSubstr("/XObject << \r\n/Im1 7 0 R\r\n>>"));
    EXPECT_THAT(parsed.object(7), HasSubstr("/Subtype /Image"));
    EXPECT_THAT(parsed.object(7), HasSubstr("/Name /Im1"));
    EXPECT_THAT(parsed.object(8), HasSubstr("/Type /Page\r\n"));
    EXPECT_THAT(parsed.object(5), HasSubstr("/Kids [\r\n8 0 R\r\n]"));
    EXPECT_THAT(pageContent(parsed), HasSubstr("/Im1 Do"));

    // The pixels survive the trip: dimensions, length and inflated size agree.
    const QImage logo(QString::fromStdString(kLogo.string()));
    const std::string image = parsed.object(7);
    EXPECT_THAT(image, HasSubstr("/Width " + std::to_string(logo.width()) + "\r\n"));
    EXPECT_THAT(image, HasSubstr("/Height " + std::to_string(logo.height()) + "\r\n"));
    const std::string data = parsed.streamData(7);
    // streamData keeps the CR LF before endstream, so /Length is two bytes shorter.
    EXPECT_THAT(image, HasSubstr("/Length " + std::to_string(data.size() - 2) + "\r\n"));
    EXPECT_EQ(inflated(data.substr(0, data.size() - 2)).size(),
              static_cast<std::size_t>(logo.width()) * logo.height() * 3);
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "a staged image file was left behind";
}

struct MarginCase {
    TPDFOrientation orientation;
    double leftMm;
    std::string expectedX; // where text at x = 0 starts
};

TEST_F(PdfWriterTest, MarginOfHalfThePageOrMoreIsDropped) {
    // Margins of half the page width or more are set to 0; 100 mm becomes 283.46 points and 140 mm
    // becomes 396.85 points.
    const std::vector<MarginCase> cases = {
        {TPDFOrientation::poPortrait, 150, "0.00"},   // more than half of 210 mm
        {TPDFOrientation::poPortrait, 105, "0.00"},   // exactly half
        {TPDFOrientation::poPortrait, 100, "283.46"}, // kept
        {TPDFOrientation::poLandscape, 150, "0.00"},  // half of 297 mm is 148.5
        {TPDFOrientation::poLandscape, 140, "396.85"},
    };
    for (const MarginCase& margin : cases) {
        TPrintPDF pdf;
        pdf.fileName = (folder_ / "margin.pdf").string();
        pdf.page.setOrientation(margin.orientation);
        pdf.page.setLeftMargin(margin.leftMm);
        pdf.startDocument();
        pdf.writeText("m", 0, 0);
        const ParsedPdf parsed = parsePdf(pdf.finishDocument().string());
        EXPECT_THAT(pageContent(parsed), HasSubstr("\r\n" + margin.expectedX + " "))
            << margin.leftMm << " mm";
    }
    TPDFPage page;
    // 150 mm is at least half of 297 mm, so the top margin becomes 0.
    page.setTopMargin(150);
    page.setBottomMargin(20);
    EXPECT_EQ(page.topMargin(), 0);
    EXPECT_EQ(page.bottomMargin(), 20);
    // Reading changed() clears the flag, so the second call is false.
    EXPECT_TRUE(page.changed());
    EXPECT_FALSE(page.changed());
}

TEST_F(PdfWriterTest, BracketsAndBackslashAreEscapedInTextAndInfo) {
    pdf_.author = "A (B) \\ C";
    pdf_.startDocument();
    pdf_.writeText("f(x) = a\\b)", 0, 0);
    // After the counted red run, the font and the black fill colour are set again before the next
    // run.
    pdf_.writeTextRuns({{"(", 1, TPDFColorSet::poRed}, {")\\", 0, TPDFColorSet::poBlack}}, 10, 0);
    const ParsedPdf parsed = finish();

    EXPECT_THAT(parsed.object(1), HasSubstr("/Author (A \\(B\\) \\\\ C)\r\n"));
    const std::string content = pageContent(parsed);
    EXPECT_THAT(content, HasSubstr("(f\\(x\\) = a\\\\b\\)) Tj"));
    EXPECT_THAT(content, HasSubstr("(\\() Tj\r\n/F1 12 Tf\r\n0.0 0.0 0.0 rg\r\n(\\)\\\\) Tj"));

    // qpdf checks the structure, and pdftotext checks that the escapes read back as the original
    // characters.
    const auto check = runCommand("qpdf --check " + quoted(written_) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    const auto text = runCommand("pdftotext " + quoted(written_) + " - 2>&1");
    EXPECT_THAT(text.out, HasSubstr("f(x) = a\\b)"));
    EXPECT_THAT(text.out, HasSubstr("()\\"));
}

TEST_F(PdfWriterTest, LinesCarryWidthDashAndColourAndTheWidthIsRestored) {
    pdf_.page.setLeftMargin(10);
    pdf_.page.setBottomMargin(10);
    pdf_.startDocument();
    // A 0.5 mm width is 1.42 points; afterwards lineWidth() is back at 0.1 mm, written as 0.28 w.
    pdf_.drawLineWithWidth(true, 0.5, 10, 100, 10, 0);
    EXPECT_DOUBLE_EQ(pdf_.lineWidth(), 0.1);
    pdf_.color.setStrokeColorSet(TPDFColorSet::poBlue);
    // Dash 2 mm and gap 1 mm become [5.67 2.83]; after the dashed line, "[] 0 d" turns dashing off
    // again.
    pdf_.dashPattern = {2, 1, 0};
    pdf_.drawLine(false, 0, 50, 20, 50);
    // A gap of 0 leaves only the dash in the array.
    pdf_.dashPattern = {2, 0, 0};
    pdf_.drawLine(false, 0, 50, 20, 50);
    const std::string content = pageContent(finish());

    EXPECT_THAT(content, HasSubstr("0.0 0.0 0.0 RG\r\n1.42 w\r\n28.35 813.54 m\r\n311.81 813.54 "
                                   "l\r\nS\r\n"));
    EXPECT_THAT(content, HasSubstr("0.0 0.0 1.0 RG\r\n0.28 w\r\n[5.67 2.83] 0.00 d\r\n"
                                   "170.08 85.04 m\r\n170.08 28.35 l\r\nS\r\n[] 0 d\r\n"));
    EXPECT_THAT(content, HasSubstr("[5.67] 0.00 d"));
}

// Two pixels: transparent red and half-transparent black.
QImage transparentPixels() {
    // ARGB32 keeps the alpha channel that the writer has to blend onto white.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 0, 128));
    return image;
}

TEST_F(PdfWriterTest, ImageFilesDecodeWithTransparencyOnWhite) {
    struct Case {
        std::string file;
        const char* format;
        int imageType;
        std::string pixels; // expected RGB bytes, empty for lossy formats
    };
    const std::vector<Case> cases = {
        {"pixels.png", "PNG", 3, std::string("\xFF\xFF\xFF\x7F\x7F\x7F", 6)},
        {"pixels.bmp", "BMP", 0, ""},
        {"pixels.jpg", "JPEG", 1, ""},
        {"pixels.tif", "TIFF", 4, ""},
        {"pixels.gif", "GIF", 2, std::string("\xFF\xFF\xFF", 3)}, // the first pixel only
    };
    for (const Case& image : cases) {
        const fs::path file = folder_ / image.file;
        // Qt writes no GIF: ImageMagick makes one from a PNG.
        const bool written =
            std::string(image.format) == "GIF"
                ? transparentPixels().save(
                      QString::fromStdString((folder_ / "gif.png").string())) &&
                      runCommand("convert " + quoted(folder_ / "gif.png") + " " + quoted(file) +
                                 " 2>&1")
                              .status == 0
                : transparentPixels().save(QString::fromStdString(file.string()), image.format);
        if (!written) {
            // The format has no plugin here, so the case is skipped.
            continue; // no plugin for this format here
        }
        TPrintPDF pdf;
        pdf.fileName = (folder_ / "image.pdf").string();
        pdf.startDocument();
        pdf.drawImageFile(folder_ / image.file, image.imageType, 0, 0);
        const ParsedPdf parsed = parsePdf(pdf.finishDocument().string());
        ASSERT_EQ(parsed.offsets.size(), 8U) << image.file; // no font: the image is object 6
        const std::string data = parsed.streamData(6);
        const std::string pixels = inflated(data.substr(0, data.size() - 2));
        // Two pixels of 3 bytes each.
        EXPECT_EQ(pixels.size(), 6U) << image.file;
        if (!image.pixels.empty()) {
            // Only the leading bytes given in the case are compared.
            EXPECT_EQ(pixels.substr(0, image.pixels.size()), image.pixels) << image.file;
        }
    }
}

TEST_F(PdfWriterTest, ImagesThatCannotBePlacedAreLeftOut) {
    fs::copy_file(kLogo, folder_ / "logo.png");
    fs::copy_file(kLogo, folder_ / "LOGO.PNG");
    std::ofstream(folder_ / "broken.png") << "not an image";
    pdf_.startDocument();
    pdf_.drawImageFile(folder_ / "missing.png", 3, 0, 0);
    // The image type number has to match the file extension, or the file is not placed.
    pdf_.drawImageFile(folder_ / "logo.png", 0, 0, 0); // the type wants .bmp
    pdf_.drawImageFile(folder_ / "LOGO.PNG", 3, 0, 0); // extensions compare exactly
    pdf_.drawImageFile(folder_ / "broken.png", 3, 0, 0);
    pdf_.drawImageFile(folder_ / "logo.png", 9, 0, 0);
    pdf_.drawBitmap({1, 1, 16, {0, 0}}, 0, 0);
    // A 2 x 2 bitmap at 24 bits needs 12 bytes but has 3.
    pdf_.drawBitmap({2, 2, 24, {0, 0, 0}}, 0, 0); // too few pixels
    pdf_.imagedpi = 0;                            // no size can be worked out
    pdf_.drawBitmap({1, 1, 24, {0, 0, 0}}, 0, 0);
    pdf_.imagedpi = 300;
    pdf_.drawImageFile(folder_ / "logo", 3, 0, 0); // the extension is added: placed
    // 32-bit pixels keep their first three bytes, as the stored 01 02 03 shows.
    pdf_.drawBitmap({1, 1, 32, {1, 2, 3, 4}}, 0, 0);
    const ParsedPdf parsed = finish();

    // Only the logo with the added extension and the 32-bit bitmap are placed, as Im1 and Im2.
    ASSERT_EQ(parsed.offsets.size(), 9U); // no font: Resources is object 5
    EXPECT_THAT(parsed.object(5), HasSubstr("/Im1 6 0 R\r\n/Im2 7 0 R\r\n>>"));
    const std::string data = parsed.streamData(7);
    EXPECT_EQ(inflated(data.substr(0, data.size() - 2)), "\x01\x02\x03");
    EXPECT_THAT(pageContent(parsed), Not(HasSubstr("/Im3")));
}

TEST_F(PdfWriterTest, ColourKeyMaskAndUncompressedStreams) {
    // Uncompressed streams carry no /Filter, and their data can be read directly.
    pdf_.compress = false;
    pdf_.withColorKeyMask = true;
    pdf_.keyMaskColorSet = TPDFColorSet::poSkyBlue;
    pdf_.imagedpi = 72;
    pdf_.startDocument();
    pdf_.drawBitmap({2, 1, 24, {9, 8, 7, 6, 5, 4}}, 10, 0);
    const ParsedPdf parsed = finish();

    EXPECT_THAT(parsed.object(2), Not(HasSubstr("/Filter")));
    // 2 x 1 points at 72 dpi, its bottom edge 1 point below 10 mm.
    EXPECT_THAT(parsed.streamData(2), HasSubstr("q\r\n2 0 0 1 0.00 812.54 cm\r\n/Im1 Do\r\nQ"));
    EXPECT_THAT(parsed.object(6), HasSubstr("/Mask [130 140 200 210 230 240]\r\n/Length 6\r\n"));
    // The six pixel bytes come before the CR LF that ends the stream.
    EXPECT_EQ(parsed.streamData(6), std::string("\x09\x08\x07\x06\x05\x04\r\n"));
}

TEST_F(PdfWriterTest, TargetThatCannotBeReplacedGetsATimeStampedName) {
    // A folder in the way is refused, empty or not, and stays.
    for (const fs::path& held : {folder_ / "report.pdf", folder_ / "report.pdf" / "held"}) {
        fs::create_directories(held);
        pdf_.startDocument();
        pdf_.writeText("x", 0, 0);
        EXPECT_THROW(pdf_.finishDocument(), FileError);
        EXPECT_TRUE(fs::is_directory(held));
    }

    // A file another program holds locked makes way for a time-stamped one.
    fs::remove_all(folder_ / "report.pdf");
    std::ofstream(folder_ / "report.pdf") << "shown";
    const int held = ::open((folder_ / "report.pdf").c_str(), O_RDONLY);
    // A shared flock on the old file makes the writer choose report_ followed by 14 digits,
    // leaving "shown" untouched.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    pdf_.startDocument();
    pdf_.writeText("x", 0, 0);
    const fs::path written = pdf_.finishDocument();
    EXPECT_EQ(written.parent_path(), folder_);
    EXPECT_TRUE(std::regex_match(written.filename().string(), std::regex(R"(report_\d{14}\.pdf)")))
        << written;
    EXPECT_NO_THROW(parsePdf(written.string()));
    EXPECT_EQ(test::readBytes((folder_ / "report.pdf").string()), "shown");
    ::close(held);

    // An existing file is replaced.
    fs::remove_all(folder_ / "report.pdf");
    std::ofstream(folder_ / "report.pdf") << "old";
    pdf_.startDocument();
    pdf_.writeText("x", 0, 0);
    // Once nothing holds the target, the existing file is overwritten under its own name.
    EXPECT_EQ(pdf_.finishDocument(), folder_ / "report.pdf");
    EXPECT_NO_THROW(parsePdf((folder_ / "report.pdf").string()));
}

TEST_F(PdfWriterTest, UnwritableTargetIsReportedToTheCaller) {
    // The parent folder does not exist, so writing fails with an exception.
    pdf_.fileName = (folder_ / "no such folder" / "report.pdf").string();
    pdf_.startDocument();
    pdf_.writeText("x", 0, 0);
    EXPECT_THROW(pdf_.finishDocument(), std::runtime_error);
}

TEST_F(PdfWriterTest, FullPagePassesQpdfAndReadsBackAsText) {
    pdf_.title = "Pr\xFC"
                 "fungsbericht"; // Windows-1252, as all texts of the program
    pdf_.producer = "Dittaro";
    pdf_.page.setLeftMargin(20);
    pdf_.page.setTopMargin(15);
    pdf_.page.setBottomMargin(15);
    pdf_.startDocument();
    pdf_.drawImageFile(kLogo, 3, 0, 140);
    pdf_.font = {1, 16};
    pdf_.writeText("Morsepr\xFC"
                   "fung: Bericht",
                   5, 0);
    pdf_.drawLine(true, 15, 170, 15, 0);
    const std::vector<std::pair<int, std::string>> fonts = {
        {0, "Helvetica line"},       {4, "Courier line"},  {8, "Times line"},
        {14, "Lucida line"},         {16, "Verdana line"}, {17, "Verdana bold line"},
        {18, "Verdana italic line"}, {19, "Tahoma line"},
    };
    // Each font line goes 7 mm below the one before.
    double y = 25;
    pdf_.font.size = 11;
    for (const auto& [number, text] : fonts) {
        pdf_.font.number = number;
        pdf_.writeText(text, y, 0);
        y += 7;
    }
    pdf_.font.number = 12;
    pdf_.writeText("abg", y, 0);
    pdf_.writeTextRuns({{"Vergleich: ", 0, TPDFColorSet::poBlack},
                        {"PARIS", 1, TPDFColorSet::poRed},
                        {" / ", 0, TPDFColorSet::poBlack},
                        {"PARSI", 1, TPDFColorSet::poBlue}},
                       y + 10, 0);
    pdf_.drawLineWithWidth(false, 0.5, 10, 170, 10, 0);
    const ParsedPdf parsed = finish();

    const auto check = runCommand("qpdf --check " + quoted(written_) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, HasSubstr("No syntax or stream encoding errors found"));
    EXPECT_THAT(check.out, Not(HasSubstr("WARNING")));

    // pdftotext must turn the Windows-1252 byte back into the UTF-8 ü.
    const auto text = runCommand("pdftotext -enc UTF-8 " + quoted(written_) + " - 2>&1");
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_THAT(text.out, HasSubstr("Morseprüfung: Bericht"));
    for (const auto& [number, line] : fonts) {
        EXPECT_THAT(text.out, HasSubstr(line));
    }
    EXPECT_THAT(text.out, HasSubstr("Vergleich: PARIS / PARSI"));
    const auto info = runCommand("pdfinfo -enc UTF-8 " + quoted(written_) + " 2>&1");
    EXPECT_THAT(info.out, HasSubstr("Prüfungsbericht"));

    // A TrueType font is the font object and its descriptor, right behind it.
    int verdana = 0;
    // Looks for the font object whose BaseFont is exactly Verdana; if several match, the last one
    // is kept.
    for (int n = 1; n <= static_cast<int>(parsed.offsets.size()); ++n) {
        if (parsed.object(n).find("/BaseFont /Verdana\r\n") != std::string::npos) {
            verdana = n;
        }
    }
    ASSERT_NE(verdana, 0);
    const std::string font = parsed.object(verdana);
    EXPECT_THAT(font, HasSubstr("/FirstChar 32 /LastChar 255"));
    EXPECT_THAT(font, HasSubstr("/FontDescriptor " + std::to_string(verdana + 1) + " 0 R >>"));
    const std::string widths = font.substr(font.find("/Widths [ ") + 10);
    // Characters 32 to 255 are 224 widths, and each is followed by one space before the closing
    // bracket.
    EXPECT_EQ(std::count(widths.begin(), widths.begin() + widths.find(']'), ' '), 224);
    // The descriptor object comes directly after its font object.
    EXPECT_THAT(parsed.object(verdana + 1),
                HasSubstr("/FontName /Verdana\r\n/Flags 32\r\n/FontBBox [ -250 -210 1824 1005 ]"));

    // Rendering at 40 dpi checks that the page can be drawn; pdftoppm names the first page
    // page-1.png.
    const auto render = runCommand("pdftoppm -r 40 -png " + quoted(written_) + " " +
                                   quoted(folder_ / "page") + " 2>&1");
    EXPECT_EQ(render.status, 0) << render.out;
    EXPECT_TRUE(fs::exists(folder_ / "page-1.png"));
}

} // namespace
} // namespace dittaro
