// SPDX-License-Identifier: GPL-3.0-or-later
// A help file as the viewer opens it: the digest the build wrote beside it, then the file's
// bytes, separated by a NUL byte. A file that matches its digest is as the build wrote it
// and trusted; any other must be refused before chmlib, which crashes on damaged files,
// reads a byte of it.

#include "fuzz/fuzz_input.h"
#include "fuzz/temporary_file.h"
#include "platform/help/help_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <openssl/evp.h>
#include <string>

namespace {

bool isTheDigestOf(const std::string& digest, std::string_view bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[sum[i] >> 4];
        hex += kHex[sum[i] & 15];
    }
    return digest.substr(0, digest.find_first_of(" \t\r\n")) == hex;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::string digest = input.text();
    if (isTheDigestOf(digest, input.remaining())) {
        return 0;
    }
    const dittaro::fuzz::TemporaryFile file(input.remaining(), ".chm");
    const std::string digestFile = file.path().string() + ".sha256";
    std::ofstream(digestFile, std::ios::binary) << digest;
    std::string error;
    const bool opened = dittaro::HelpFile::open(file.path(), error).has_value();
    std::filesystem::remove(digestFile);
    if (opened || error.find(file.path().string()) == std::string::npos) {
        std::abort(); // a damaged file reached chmlib, or the refusal does not name it
    }
    return 0;
}
