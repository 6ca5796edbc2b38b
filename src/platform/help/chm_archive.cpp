// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/chm_archive.h"

#include <chm_lib.h>
#include <cstdint>
#include <fstream>
#include <openssl/evp.h>
#include <system_error>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Larger than any help file we build; a larger file is not read into memory.
constexpr std::uintmax_t kMaxHelpFileSize = 64u << 20;

// Reads the whole file only if its size can be taken and is at most limit bytes. Returns nullopt
// when the size cannot be taken, is over the limit, or the read comes up short.
std::optional<std::string> readWhole(const fs::path& path, std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > limit) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}

// Produces lower-case hex of the SHA-256, two characters a byte. Returns empty if OpenSSL reports
// failure, which matchesBuildDigest treats as no match.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0x3c becomes "3c".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// chmlib crashes on damaged files, inside chm_open and later, in ways no check of ours can
// foresee (found by fuzzing). Dittaro opens only its own help files, so a file must still
// match the SHA-256 the build wrote beside it before chmlib sees a byte of it.
bool matchesBuildDigest(const fs::path& path) {
    // The digest file is capped at 1024 bytes. Only its first word counts, so a "<digest>
    // hilfe.chm" line as sha256sum writes it also matches.
    const auto expected = readWhole(path.string() + ".sha256", 1024);
    const auto bytes = readWhole(path, kMaxHelpFileSize);
    if (!expected || !bytes) {
        return false;
    }
    const std::string digest = sha256Hex(*bytes);
    // The comparison is exact, so the stored digest must be lower-case hex. An empty first word
    // never matches because digest is non-empty here.
    return !digest.empty() && expected->substr(0, expected->find_first_of(" \t\r\n")) == digest;
}

} // namespace

void ChmArchive::Closer::operator()(chmFile* file) const {
    chm_close(file);
}

std::optional<ChmArchive> ChmArchive::open(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // Checked first, so a missing path gets its own message rather than the damaged-file one.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "help file \"" + path.string() + "\" is missing or not a file";
        return std::nullopt;
    }
    if (!matchesBuildDigest(path)) {
        error = "\"" + path.string() + "\" is damaged or not one of Dittaro's help files";
        return std::nullopt;
    }
    // chm_open only sees a file whose digest has already matched.
    chmFile* file = chm_open(path.c_str());
    if (file == nullptr) {
        error = "\"" + path.string() + "\" is not a readable compiled help file";
        return std::nullopt;
    }
    return ChmArchive(file);
}

bool ChmArchive::contains(std::string_view objectPath) const {
    chmUnitInfo info{};
    return chm_resolve_object(file_.get(), std::string(objectPath).c_str(), &info) ==
           CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmArchive::read(std::string_view objectPath) const {
    chmUnitInfo info{};
    if (chm_resolve_object(file_.get(), std::string(objectPath).c_str(), &info) !=
        CHM_RESOLVE_SUCCESS) {
        return std::nullopt;
    }
    // The claimed length is checked before allocating, so a damaged entry cannot ask for more than
    // kMaxObjectSize bytes.
    if (info.length > kMaxObjectSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.length), '\0');
    // An empty object is returned as is, without asking chmlib to retrieve zero bytes.
    if (bytes.empty()) {
        return bytes;
    }
    const LONGINT64 got =
        chm_retrieve_object(file_.get(), &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(bytes.size()));
    // A short read counts as failure: callers get the whole object or nothing.
    if (got != static_cast<LONGINT64>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

// chmlib callback that appends each object path to the vector passed as context and asks the
// enumeration to go on.
int collectFile(chmFile*, chmUnitInfo* info, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(info->path);
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

std::vector<std::string> ChmArchive::enumerate(int what) const {
    std::vector<std::string> paths;
    // The result of chm_enumerate is not looked at; whatever was collected is returned.
    chm_enumerate(file_.get(), what, collectFile, &paths);
    return paths;
}

std::vector<std::string> ChmArchive::files() const {
    return enumerate(CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES);
}

std::vector<std::string> ChmArchive::allFiles() const {
    return enumerate(CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_SPECIAL | CHM_ENUMERATE_META |
                     CHM_ENUMERATE_FILES);
}

} // namespace dittaro
