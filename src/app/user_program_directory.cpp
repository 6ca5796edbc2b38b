// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_program_directory.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAudioLibrary = "libdittaro-audio.so";
constexpr std::string_view kLogo = "VKX-Logo 15mm mit Schatten.png";
constexpr std::array kDatabases{std::string_view("Dittaro_Data.sqlite"),
                                std::string_view("Dittaro_Randomtext.sqlite")};
constexpr std::array kWritableFolders{std::string_view("data"), std::string_view("texte"),
                                      std::string_view("wav"),  std::string_view("mp3"),
                                      std::string_view("ogg"),  std::string_view("cw1")};

[[noreturn]] void fail(const std::string& what, const fs::path& path,
                       const std::error_code& error) {
    throw std::runtime_error(what + " " + path.string() + ": " + error.message());
}

// Size and modification time: enough to tell whether SQLite has written to a file since.
struct FileIdentity {
    std::uintmax_t size = 0;
    long long modified = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    const auto time = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return FileIdentity{size, static_cast<long long>(time.time_since_epoch().count())};
}

// What was copied from where: the installed file's identity, then the copy's.
struct CopyStamp {
    FileIdentity shipped;
    FileIdentity copy;
};

std::optional<CopyStamp> readStamp(const fs::path& stamp) {
    std::ifstream in(stamp);
    CopyStamp s;
    if (in >> s.shipped.size >> s.shipped.modified >> s.copy.size >> s.copy.modified) {
        return s;
    }
    return std::nullopt;
}

void writeStamp(const fs::path& stamp, const CopyStamp& s) {
    std::ofstream out(stamp, std::ios::trunc);
    out << s.shipped.size << ' ' << s.shipped.modified << ' ' << s.copy.size << ' '
        << s.copy.modified << '\n';
    if (!out) {
        fail("cannot write", stamp, std::make_error_code(std::errc::io_error));
    }
}

// Copied beside the target and renamed over it, so an interrupted copy never leaves half a
// database where the program looks.
void copyWritable(const fs::path& from, const fs::path& to) {
    const fs::path partial = to.string() + ".partial";
    std::error_code error;
    fs::remove(partial, error);
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (error) {
        fail("cannot copy to", partial, error);
    }
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
    if (!error) {
        fs::rename(partial, to, error);
    }
    if (error) {
        fs::remove(partial);
        fail("cannot copy to", to, error);
    }
}

void updateDatabase(const fs::path& shipped, const fs::path& copy) {
    const fs::path stamp = copy.parent_path() / ("." + copy.filename().string() + ".installed");
    const auto shippedIdentity = identityOf(shipped);
    if (!shippedIdentity) {
        fail("cannot read", shipped, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const auto copyIdentity = identityOf(copy);
    if (copyIdentity && copyIdentity->size > 0) {
        const auto previous = readStamp(stamp);
        const bool unchangedByUser = previous && previous->copy == *copyIdentity;
        if (!unchangedByUser || previous->shipped == *shippedIdentity) {
            return;
        }
    }
    copyWritable(shipped, copy);
    writeStamp(stamp, {*shippedIdentity, *identityOf(copy)});
}

// A link to a read-only part; one left by another installation is pointed here.
void link(const fs::path& target, const fs::path& name) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(name, error);
    if (fs::is_symlink(status)) {
        if (fs::read_symlink(name, error) == target) {
            return;
        }
        fs::remove(name, error);
    } else if (fs::exists(status)) {
        return; // the user's own file: left alone
    }
    fs::create_symlink(target, name, error);
    if (error) {
        fail("cannot create the link", name, error);
    }
}

} // namespace

std::optional<InstalledLayout> findInstalledLayout(const fs::path& executableDirectory) {
    const fs::path prefix = executableDirectory.parent_path();
    InstalledLayout layout{prefix / DITTARO_INSTALL_LIBRARY_DIR, prefix / "share/dittaro"};
    std::error_code error;
    if (fs::is_regular_file(layout.libraryDirectory / kAudioLibrary, error) &&
        fs::is_regular_file(layout.shareDirectory / "data" / kDatabases[0], error)) {
        return layout;
    }
    return std::nullopt;
}

fs::path userProgramDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative path.
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        return fs::path(dataHome) / "dittaro";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && *home != '\0' ? home : "/") / ".local/share/dittaro";
}

void prepareUserProgramDirectory(const InstalledLayout& installed, const fs::path& directory) {
    std::error_code error;
    for (std::string_view folder : kWritableFolders) {
        fs::create_directories(directory / folder, error);
        if (error) {
            fail("cannot create", directory / folder, error);
        }
    }
    for (std::string_view database : kDatabases) {
        updateDatabase(installed.shareDirectory / "data" / database, directory / "data" / database);
    }
    link(installed.libraryDirectory / kAudioLibrary, directory / kAudioLibrary);
    link(installed.shareDirectory / "doc", directory / "doc");
    link(installed.shareDirectory / "data" / kLogo, directory / "data" / kLogo);
}

} // namespace dittaro
