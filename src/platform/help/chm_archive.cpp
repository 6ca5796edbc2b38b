#include "platform/help/chm_archive.h"

#include <chm_lib.h>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <system_error>

namespace dittaro {
namespace {

std::uint64_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The first `count` bytes of an uncompressed system object.
bool readSystemObject(chmFile* file, const char* path, unsigned char* data, std::size_t count) {
    chmUnitInfo info{};
    if (chm_resolve_object(file, path, &info) != CHM_RESOLVE_SUCCESS ||
        info.space != CHM_UNCOMPRESSED || info.length < count) {
        return false;
    }
    const auto length = static_cast<LONGINT64>(count);
    return chm_retrieve_object(file, &info, data, 0, length) == length;
}

// chmlib takes the figures of the compressed section from its control data and reset table
// unchecked, and crashes on the first compressed object when they are off: an LZX window
// its decompressor refuses (it accepts 2^15 .. 2^21 bytes), a reset interval shorter than
// half a window or a block length of 0 (both divide). Such a file is refused before anything
// is decompressed.
bool hasUsableCompressedSection(chmFile* file) {
    unsigned char control[20];
    if (!readSystemObject(file, "::DataSpace/Storage/MSCompressed/ControlData", control,
                          sizeof control) ||
        std::memcmp(control + 4, "LZXC", 4) != 0) {
        return false;
    }
    // 32-bit figures, as chmlib computes them (overflow included).
    const auto version = static_cast<std::uint32_t>(littleEndian(control + 8, 4));
    auto resetInterval = static_cast<std::uint32_t>(littleEndian(control + 12, 4));
    auto window = static_cast<std::uint32_t>(littleEndian(control + 16, 4));
    if (version == 2) {
        // counted in 32 KiB units from version 2 on
        resetInterval *= 0x8000;
        window *= 0x8000;
    }
    const int bits = ::ffs(static_cast<int>(window)) - 1;
    if (bits < 15 || bits > 21 || resetInterval < window / 2) {
        return false;
    }
    unsigned char table[40];
    if (!readSystemObject(file,
                          "::DataSpace/Storage/MSCompressed/Transform/"
                          "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
                          table, sizeof table)) {
        return false;
    }
    const std::uint64_t blockLength = littleEndian(table + 32, 8);
    return blockLength > 0 && blockLength <= window;
}

} // namespace

void ChmArchive::Closer::operator()(chmFile* file) const {
    chm_close(file);
}

std::optional<ChmArchive> ChmArchive::open(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "help file \"" + path.string() + "\" is missing or not a file";
        return std::nullopt;
    }
    chmFile* file = chm_open(path.c_str());
    if (file == nullptr) {
        error = "\"" + path.string() + "\" is not a readable compiled help file";
        return std::nullopt;
    }
    if (!hasUsableCompressedSection(file)) {
        chm_close(file);
        error = "\"" + path.string() + "\" is a damaged compiled help file";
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
    if (info.length > kMaxObjectSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.length), '\0');
    if (bytes.empty()) {
        return bytes;
    }
    const LONGINT64 got =
        chm_retrieve_object(file_.get(), &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(bytes.size()));
    if (got != static_cast<LONGINT64>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

int collectFile(chmFile*, chmUnitInfo* info, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(info->path);
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

std::vector<std::string> ChmArchive::enumerate(int what) const {
    std::vector<std::string> paths;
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
