#include "platform/help/chm_archive.h"

#include <chm_lib.h>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <system_error>

namespace dittaro {
namespace {

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// chmlib takes the LZX window of the compressed section from the control data unchecked and
// crashes on the first compressed object when its decompressor refuses that window (it
// accepts 2^15 .. 2^21 bytes). Such a file is refused before anything is decompressed.
bool hasUsableLzxWindow(chmFile* file) {
    chmUnitInfo info{};
    if (chm_resolve_object(file, "::DataSpace/Storage/MSCompressed/ControlData", &info) !=
            CHM_RESOLVE_SUCCESS ||
        info.space != CHM_UNCOMPRESSED || info.length < 20 || info.length > 256) {
        return false;
    }
    unsigned char data[256];
    const auto length = static_cast<LONGINT64>(info.length);
    if (chm_retrieve_object(file, &info, data, 0, length) != length ||
        std::memcmp(data + 4, "LZXC", 4) != 0) {
        return false;
    }
    const std::uint32_t version = littleEndian32(data + 8);
    std::uint32_t window = littleEndian32(data + 16);
    if (version == 2) {
        window *= 0x8000; // counted in 32 KiB units from version 2 on
    }
    const int bits = ::ffs(static_cast<int>(window)) - 1;
    return bits >= 15 && bits <= 21;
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
    if (!hasUsableLzxWindow(file)) {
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
