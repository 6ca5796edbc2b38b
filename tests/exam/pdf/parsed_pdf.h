// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a written PDF back the way a viewer finds its way through it: from startxref to the
// cross-reference table, from there to each object.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace dittaro::test {

struct ParsedPdf {
    std::string bytes;
    std::size_t xrefOffset = 0;
    std::vector<std::string> xrefLines; // the entry lines, the free entry first, with CR LF
    std::vector<std::size_t> offsets;   // index n - 1 for object n
    std::string trailer;

    // The text of object n from its first line to "endobj".
    std::string object(int n) const {
        const std::size_t start = offsets.at(static_cast<std::size_t>(n - 1));
        const std::size_t end = bytes.find("endobj", start);
        return bytes.substr(start, end - start);
    }

    // The raw data between "stream" CR LF and "endstream".
    std::string streamData(int n) const {
        const std::string text = object(n);
        const std::size_t start = text.find("stream\r\n") + 8;
        const std::size_t end = text.rfind("endstream");
        std::string data = text.substr(start, end - start);
        return data;
    }
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline ParsedPdf parsePdf(const std::string& path) {
    ParsedPdf pdf;
    pdf.bytes = readBytes(path);
    const std::size_t startxref = pdf.bytes.rfind("startxref\r\n");
    if (startxref == std::string::npos) {
        throw std::runtime_error("no startxref");
    }
    pdf.xrefOffset = std::stoul(pdf.bytes.substr(startxref + 11));
    std::size_t at = pdf.xrefOffset;
    const auto nextLine = [&] {
        const std::size_t end = pdf.bytes.find("\r\n", at);
        std::string text = pdf.bytes.substr(at, end + 2 - at);
        at = end + 2;
        return text;
    };
    if (nextLine() != "xref\r\n") {
        throw std::runtime_error("startxref does not point at xref");
    }
    const std::string range = nextLine();
    const int count = std::stoi(range.substr(range.find(' ') + 1));
    for (int i = 0; i < count; ++i) {
        pdf.xrefLines.push_back(nextLine());
        if (i > 0) {
            pdf.offsets.push_back(std::stoul(pdf.xrefLines.back().substr(0, 10)));
        }
    }
    pdf.trailer = pdf.bytes.substr(at);
    return pdf;
}

inline std::string inflated(const std::string& data) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw std::runtime_error("inflateInit failed");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("stream does not inflate");
    }
    return out;
}

} // namespace dittaro::test
