// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/tprintpdf.h"

#include "common/numeric.h"
#include "common/printable_text.h"
#include "common/safe_file_writer.h"
#include "common/text_file.h"
#include "exam/pdf/pdf_image_file.h"
#include "exam/pdf/pdf_tables.h"
#include "exam/pdf/pdf_units.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace dittaro {
namespace {

// Ends every line of the file and of the content stream. The xref entries below must be 20 bytes
// each, which relies on this being two bytes.
constexpr std::string_view kLineEnd = "\r\n";
// The imageType passed to drawImageFile indexes this array; index 1 (".jpg") also makes the file
// be decoded as JPEG.
constexpr std::array<std::string_view, 5> kImageExtensions = {".bmp", ".jpg", ".gif", ".png",
                                                              ".tif"};

// Fourteen digits, year to second in local time, used for /CreationDate and for the timestamped
// fallback file name. The buffer holds them plus the terminating NUL.
std::string localTimeDigits() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 16> digits{};
    std::strftime(digits.data(), digits.size(), "%Y%m%d%H%M%S", &local);
    return digits.data();
}

// Control characters have no glyph and may end a line inside the string: a blank stands in.
std::string literal(const std::string& text) {
    // Wraps the text in parentheses and backslash-escapes the three characters that would end or
    // break the string, so "a(b" becomes "(a\(b)".
    std::string escaped = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            escaped += '\\';
        }
        escaped += isControlCp1252(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    return escaped + ")";
}

// Sizes the output by compressBound, the worst case zlib allows, then shrinks it to the length
// compress2 reports.
std::string deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::runtime_error("PDF: deflating a stream failed");
    }
    packed.resize(size);
    return packed;
}

// Whether another program holds a lock on the file, as viewers do that guard what they show:
// such a file is not pulled from under them.
bool lockedElsewhere(const std::filesystem::path& file) {
    // A missing path, a folder or a file that cannot be opened counts as unlocked.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Only EWOULDBLOCK counts as held elsewhere. If the lock is granted instead, closing the
    // descriptor releases it again.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// An indirect reference with generation 0, the only generation this writer uses.
std::string ref(int object) {
    return std::to_string(object) + " 0 R";
}

// The same name is built when an image is staged and when writeImages reads it back, so image k is
// always file k.
std::filesystem::path stagedImage(const std::filesystem::path& folder, int k) {
    return folder / ("~tmpim" + std::to_string(k));
}

} // namespace

// Deletes any staging folder left by a document that was never finished.
TPrintPDF::~TPrintPDF() {
    removeStagedImages();
}

void TPrintPDF::setLineWidth(double mm) {
    lineWidth_ = mmToPoints(mm);
}

double TPrintPDF::lineWidth() const {
    return pointsToMm(lineWidth_);
}

void TPrintPDF::line(const std::string& text) {
    document_ += text;
    document_ += kLineEnd;
}

// Records the byte offset before writing the header, so the xref points at "n 0 obj". Objects are
// numbered 1, 2, … in the order they are begun, and finishDocument computes references from that
// order.
void TPrintPDF::beginObject() {
    offsets_.push_back(document_.size());
    line(std::to_string(offsets_.size()) + " 0 obj");
}

void TPrintPDF::endObject() {
    line("endobj");
}

// Page drawing goes to a separate buffer, which is placed into the content stream (object 2) only
// by finishDocument.
void TPrintPDF::content(const std::string& text) {
    content_ += text;
    content_ += kLineEnd;
}

// Marked fonts are the only ones writeFonts emits and the resource dictionary lists.
void TPrintPDF::useFont(int number) {
    usedFonts_.at(static_cast<std::size_t>(number)) = true;
}

// Objects 1 (info) and 2 (content stream) are always the first two. /Length refers ahead to object
// 3 because the stream's size is known only once finishDocument has the final (possibly deflated)
// content. contentStart_ marks where that data will be spliced in.
void TPrintPDF::startDocument() {
    removeStagedImages();
    pageNumber_ = 1;
    document_.clear();
    content_.clear();
    offsets_.clear();
    imageCount_ = 0;
    creationTime_ = localTimeDigits();

    line("%PDF-1.4");
    // A comment line of bytes above 127 signals to readers that the file holds binary data.
    line("%\xC4\xFC\xA3");

    beginObject();
    line("<< /Producer " + literal(producer));
    line("/Author " + literal(author));
    line("/CreationDate (D:" + creationTime_ + ")");
    line("/Creator " + literal(creator));
    line("/Keywords " + literal(keywords));
    line("/Subject " + literal(subject));
    line("/Title " + literal(title));
    line("/ModDate () >>");
    endObject();

    beginObject();
    line("<< /Length " + ref(3));
    if (compress) {
        line("/Filter [/FlateDecode]");
    }
    line(">>");
    line("stream");
    contentStart_ = document_.size();
}

// Turns millimetre offsets from the top-left corner of the printable area into PDF coordinates,
// whose origin is the page's bottom-left. The height, in points, is subtracted so the item hangs
// below y. For example, on A4 (841.89 pt high) with no top margin, y = 0 and a 12 pt font put the
// text baseline at 829.89.
std::string TPrintPDF::position(double y, double x, double height) const {
    const double left = page.left() + mmToPoints(x);
    const double top = page.height() - height - page.top() - mmToPoints(y);
    return pdfNumber(left) + " " + pdfNumber(top);
}

// Uses the current font and fill colour without changing them, each call in its own BT/ET block.
void TPrintPDF::writeText(const std::string& text, double y, double x) {
    useFont(font.number);
    content("BT");
    content(color.fillString());
    content("/F" + std::to_string(font.number + 1) + " " + std::to_string(font.size) + " Tf");
    content(position(y, x, font.size) + " Td");
    content(literal(text) + " Tj");
    content("ET");
}

// Runs share one text object, so each Tj continues where the previous run ended, and only the
// first run is positioned. Tf or rg is emitted only when a run's font or colour differs from the
// one before. font.number and the fill colour are left as the last run set them, but the size
// stays font.size throughout.
void TPrintPDF::writeTextRuns(const TPDFTextArray& runs, std::size_t count, double y, double x) {
    count = std::min(count, runs.size());
    if (count == 0) {
        return;
    }
    const auto fontLine = [this] {
        content("/F" + std::to_string(font.number + 1) + " " + std::to_string(font.size) + " Tf");
    };
    content("BT");
    font.number = runs[0].font;
    useFont(font.number);
    fontLine();
    color.setFillColorSet(runs[0].color);
    content(color.fillString());
    content(position(y, x, font.size) + " Td");
    content(literal(runs[0].text) + " Tj");
    for (std::size_t i = 1; i < count; ++i) {
        if (runs[i].font != font.number) {
            font.number = runs[i].font;
            useFont(font.number);
            fontLine();
        }
        if (runs[i].color != runs[i - 1].color) {
            color.setFillColorSet(runs[i].color);
            content(color.fillString());
        }
        content(literal(runs[i].text) + " Tj");
    }
    content("ET");
}

void TPrintPDF::writeTextRuns(const TPDFTextArray& runs, double y, double x) {
    writeTextRuns(runs, runs.size(), y, x);
}

// The line runs from (x1, y1) to (x2, y2). With fromTop, y is measured down from the top margin;
// otherwise it is measured up from the bottom margin. Colour and width are written on every call,
// so nothing depends on earlier graphics state.
void TPrintPDF::drawLine(bool fromTop, double y2, double x2, double y1, double x1) {
    const auto pointY = [&](double y) {
        return fromTop ? page.height() - mmToPoints(y) - page.top() : mmToPoints(y) + page.bottom();
    };
    const auto pointX = [&](double x) { return page.left() + mmToPoints(x); };
    content(color.strokeString());
    content(pdfNumber(lineWidth_) + " w");
    // Dash lengths below 0.001 mm count as solid.
    const bool dashed = dashPattern.dash > 0.001F;
    if (dashed) {
        const std::string dash = pdfNumber(mmToPoints(dashPattern.dash));
        const std::string phase = pdfNumber(mmToPoints(dashPattern.phase));
        if (dashPattern.gap > 0.001F) {
            content("[" + dash + " " + pdfNumber(mmToPoints(dashPattern.gap)) + "] " + phase +
                    " d");
        } else {
            // A one-element dash array makes the gap equal to the dash.
            content("[" + dash + "] " + phase + " d");
        }
    }
    content(pdfNumber(pointX(x1)) + " " + pdfNumber(pointY(y1)) + " m");
    content(pdfNumber(pointX(x2)) + " " + pdfNumber(pointY(y2)) + " l");
    content("S");
    if (dashed) {
        // Restores a solid line so later strokes are not dashed.
        content("[] 0 d");
    }
}

void TPrintPDF::drawLineWithWidth(bool fromTop, double width, double y2, double x2, double y1,
                                  double x1) {
    // Restores the stored points directly, so the previous width does not go through a millimetre
    // round trip and get rounded again.
    const double kept = lineWidth_;
    setLineWidth(width);
    drawLine(fromTop, y2, x2, y1, x1);
    lineWidth_ = kept;
}

// A path without an extension gets the one for imageType. A different extension, compared
// case-sensitively, skips the image, as does a non-regular file or a failed decode, and all of
// these happen silently.
void TPrintPDF::drawImageFile(const std::filesystem::path& path, int imageType, double y,
                              double x) {
    if (imageType < 0 || imageType >= static_cast<int>(kImageExtensions.size())) {
        return;
    }
    const std::string extension(kImageExtensions[static_cast<std::size_t>(imageType)]);
    std::filesystem::path file = path;
    if (!file.has_extension()) {
        file += extension;
    } else if (file.extension().string() != extension) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return;
    }
    if (const auto bitmap = pdf::readImageFile(file, imageType == 1)) {
        drawBitmap(*bitmap, y, x);
    }
}

// Skips bitmaps with a depth other than 24 or 32 bits, no pixels, fewer bytes than width × height
// × bytes per pixel, or a non-positive imagedpi. The staging folder is created once per document
// with mkdtemp.
void TPrintPDF::drawBitmap(const PdfBitmap& bitmap, double y, double x) {
    const int bytesPerPixel = bitmap.bitsPerPixel / 8;
    if ((bitmap.bitsPerPixel != 24 && bitmap.bitsPerPixel != 32) || imagedpi <= 0 ||
        bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() <
            static_cast<std::size_t>(bitmap.width) * bitmap.height * bytesPerPixel) {
        return;
    }
    if (stagingFolder_.empty()) {
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        std::string pattern = temporary / "dittaro-pdf-XXXXXX";
        if (error || mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        stagingFolder_ = pattern;
        staged_.push_back(TemporaryFile::named(stagingFolder_));
    }
    // The size on the page in points, truncated: 300 pixels at 96 dpi gives 300 × 72 / 96 = 225.
    const long long w = static_cast<long long>(bitmap.width) * 72 / imagedpi;
    const long long h = static_cast<long long>(bitmap.height) * 72 / imagedpi;
    const int k = imageCount_ + 1;

    const std::size_t pixelCount = static_cast<std::size_t>(bitmap.width) * bitmap.height;
    std::string data;
    data.reserve(pixelCount * 3);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        // Copies only R, G and B, dropping the fourth byte of a 32-bit pixel, because the image is
        // declared /DeviceRGB at 8 bits per component.
        data.append(reinterpret_cast<const char*>(&bitmap.pixels[i * bytesPerPixel]), 3);
    }
    if (compress) {
        data = deflated(data);
    }
    std::string body;
    const auto bodyLine = [&body](const std::string& text) {
        body += text;
        body += kLineEnd;
    };
    bodyLine("<< /Type /XObject");
    bodyLine("/Subtype /Image");
    bodyLine("/Width " + std::to_string(bitmap.width));
    bodyLine("/Height " + std::to_string(bitmap.height));
    bodyLine("/ColorSpace /DeviceRGB");
    bodyLine("/BitsPerComponent 8");
    if (withColorKeyMask) {
        bodyLine("/Mask [" + std::string(pdf::maskRange(keyMaskColorSet)) + "]");
    }
    bodyLine("/Length " + std::to_string(data.size()));
    bodyLine("/Name /Im" + std::to_string(k));
    if (compress) {
        bodyLine("/Filter [/FlateDecode]");
    }
    bodyLine(">>");
    bodyLine("stream");
    // The staged body stops right after the stream data; writeImages adds the object header,
    // "endstream" and "endobj".
    body += data;

    try {
        staged_.push_back(TemporaryFile::named(stagedImage(stagingFolder_, k)));
        writeFileSafely(stagedImage(stagingFolder_, k), body);
    } catch (const FileError&) {
        return;
    }
    // The count advances only after the file is staged, so writeImages reads exactly the files 1
    // to imageCount_.
    imageCount_ = k;
    content("q");
    // The matrix scales the unit square to w × h points, placed so the image's top edge is at y.
    content(std::to_string(w) + " 0 0 " + std::to_string(h) + " " + position(y, x, h) + " cm");
    content("/Im" + std::to_string(k) + " Do");
    content("Q");
}

// Fonts are visited in ascending number, and a TrueType font's descriptor always follows it as the
// next object. fontObjects receives the font object numbers in that same order, and finishDocument
// pairs them with the used fonts by repeating the walk.
void TPrintPDF::writeFonts(std::vector<int>& fontObjects) {
    for (int number = 0; number < kPdfFontCount; ++number) {
        if (!usedFonts_[static_cast<std::size_t>(number)]) {
            continue;
        }
        const pdf::FontEntry& entry = pdf::fontEntry(number);
        const std::string baseFont(entry.baseFont);
        beginObject();
        fontObjects.push_back(static_cast<int>(offsets_.size()));
        line("<< /Type /Font");
        line(entry.trueType ? "/Subtype /TrueType" : "/Subtype /Type1");
        line("/Name /F" + std::to_string(number + 1));
        line("/BaseFont /" + baseFont);
        if (!entry.trueType) {
            line("/Encoding /WinAnsiEncoding >>");
            endObject();
            continue;
        }
        line("/Encoding /WinAnsiEncoding");
        line("/FirstChar " + std::to_string(entry.firstChar) + " /LastChar 255");
        std::string widths = "/Widths [ ";
        for (const int width : entry.widths) {
            widths += std::to_string(width) + " ";
        }
        line(widths + "]");
        // offsets_.size() is the number of the font object just begun, so the descriptor is the
        // object after it.
        line("/FontDescriptor " + ref(static_cast<int>(offsets_.size()) + 1) + " >>");
        endObject();

        const pdf::FontDescriptor& d = entry.descriptor;
        beginObject();
        line("<< /Type /FontDescriptor");
        line("/FontName /" + baseFont);
        line("/Flags " + std::to_string(d.flags));
        line("/FontBBox [ " + std::string(d.boundingBox) + " ]");
        line("/MissingWidth " + std::to_string(d.missingWidth));
        line("/StemV " + std::to_string(d.stem));
        line("/StemH " + std::to_string(d.stem));
        line("/ItalicAngle " + std::to_string(d.italicAngle));
        line("/CapHeight " + std::to_string(d.capHeight));
        line("/XHeight " + std::to_string(d.xHeight));
        line("/Ascent " + std::to_string(d.ascent));
        line("/Descent " + std::to_string(d.descent));
        line("/Leading " + std::to_string(d.leading));
        line("/MaxWidth " + std::to_string(d.maxWidth));
        line("/AvgWidth " + std::to_string(d.avgWidth));
        line(">>");
        endObject();
    }
}

// Images are written back to back, so image k is object resources + k, as the resource dictionary
// expects.
void TPrintPDF::writeImages() {
    for (int k = 1; k <= imageCount_; ++k) {
        beginObject();
        document_ += readFileBytes(stagedImage(stagingFolder_, k));
        document_ += kLineEnd;
        line("endstream");
        endObject();
    }
}

// Content stream data goes back at contentStart_, followed by object 3, which holds its length.
// The Pages, Resources and Page numbers are computed before they are written, and they hold only
// because the objects are written in that order. For example, with objects 1–3, one Type 1 font
// (4) and one TrueType font plus descriptor (5, 6), Pages is 7, Resources 8, two images 9 and 10,
// the Page 11 and the Catalog 12.
std::filesystem::path TPrintPDF::finishDocument() {
    const std::string data = compress ? deflated(content_) : content_;
    document_.resize(contentStart_);
    document_ += data;
    line("endstream");
    endObject();
    beginObject();
    line(std::to_string(data.size()));
    endObject();

    std::vector<int> fontObjects;
    writeFonts(fontObjects);

    const int pages = static_cast<int>(offsets_.size()) + 1;
    const int resources = pages + 1;
    const int pageObject = resources + imageCount_ + 1;
    beginObject();
    line("<< /Type /Pages");
    line("/Kids [");
    line(ref(pageObject));
    line("]");
    line("/Count " + std::to_string(pageNumber_) + " >>");
    endObject();

    beginObject();
    line("<< /ProcSet [ /PDF /Text /ImageC]");
    line("/XObject << ");
    for (int k = 1; k <= imageCount_; ++k) {
        line("/Im" + std::to_string(k) + " " + ref(resources + k));
    }
    line(">>");
    line("/Font <<");
    std::size_t next = 0;
    for (int number = 0; number < kPdfFontCount; ++number) {
        if (usedFonts_[static_cast<std::size_t>(number)]) {
            line("/F" + std::to_string(number + 1) + " " + ref(fontObjects[next++]));
        }
    }
    line(">> >>");
    endObject();

    writeImages();

    beginObject();
    line("<< /Type /Page");
    line("/Parent " + ref(pages));
    // MediaBox uses whole points, rounded from the page size.
    line("/MediaBox [ 0 0 " + std::to_string(nearest(page.width())) + " " +
         std::to_string(nearest(page.height())) + "]");
    line("/Contents " + ref(2));
    line("/Resources " + ref(resources) + " >>");
    endObject();

    beginObject();
    const int catalog = static_cast<int>(offsets_.size());
    line("<< /Type /Catalog");
    line("/Pages " + ref(pages) + " >>");
    endObject();

    const std::size_t xref = document_.size();
    // One more than the object count, for the free entry 0.
    const std::size_t size = offsets_.size() + 1;
    line("xref");
    line("0 " + std::to_string(size));
    line("0000000000 65535 f");
    for (const std::size_t offset : offsets_) {
        std::array<char, 16> entry{};
        // Offsets are zero-padded to ten digits, so each entry with " 00000 n" and CR LF is 20
        // bytes.
        std::snprintf(entry.data(), entry.size(), "%010zu", offset);
        line(std::string(entry.data()) + " 00000 n");
    }
    line("trailer");
    line("<< /Size " + std::to_string(size));
    line("/Root " + ref(catalog));
    line("/Info 1 0 R >>");
    line("startxref");
    line(std::to_string(xref));
    line("%%EOF");

    // Staged images are removed only after saving. If saving throws, they stay until the next
    // startDocument or the destructor.
    const std::filesystem::path written = saveDocument();
    removeStagedImages();
    return written;
}

// Falls back to a sibling named stem_ followed by the fourteen time digits and ".pdf" when another
// program locks the target, or when the target is an existing file that cannot be written. Other
// write errors are rethrown, and a failed fallback write propagates too.
std::filesystem::path TPrintPDF::saveDocument() {
    const std::filesystem::path target = fileName;
    std::filesystem::path stamped = target;
    stamped.replace_extension();
    stamped += "_" + localTimeDigits() + ".pdf";
    if (lockedElsewhere(target)) {
        writeFileSafely(stamped, document_);
        return stamped;
    }
    try {
        writeFileSafely(target, document_);
        return target;
    } catch (const FileError& error) {
        // A folder or a device is refused as it is; a file that cannot be replaced makes way.
        std::error_code ignored;
        if (error.problem() != FileProblem::CannotWrite ||
            !std::filesystem::is_regular_file(target, ignored)) {
            throw;
        }
    }
    writeFileSafely(stamped, document_);
    return stamped;
}

// Failures during removal are ignored. Clearing the folder makes the next drawBitmap create a new
// one.
void TPrintPDF::removeStagedImages() {
    if (stagingFolder_.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(stagingFolder_, error);
    stagingFolder_.clear();
    staged_.clear();
}

} // namespace dittaro
