// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_program_directory.h"

#include "common/interface_text_columns.h"
#include "common/safe_file_writer.h"
#include "common/shipped_tables.h"
#include "common/sqlite_database.h"
#include "common/text_file.h"

#include <array>
#include <cstdlib>
#include <span>
#include <sstream>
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
    std::istringstream in;
    try {
        in.str(readUserFile(stamp, 4096));
    } catch (const FileError&) {
        return std::nullopt;
    }
    CopyStamp s;
    if (in >> s.shipped.size >> s.shipped.modified >> s.copy.size >> s.copy.modified) {
        return s;
    }
    return std::nullopt;
}

void writeStamp(const fs::path& stamp, const CopyStamp& s) {
    writeFileSafely(
        stamp, std::to_string(s.shipped.size) + ' ' + std::to_string(s.shipped.modified) + ' ' +
                   std::to_string(s.copy.size) + ' ' + std::to_string(s.copy.modified) + '\n');
}

// Through the safe writer, so an interrupted copy never leaves half a database where the
// program looks. The copy is the user's to change, whatever the installed file allows.
void copyWritable(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::is_regular_file(to, error)) {
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        error);
    }
    writeFileSafely(to, readFileBytes(from));
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
}

// The tables of a copy that are the program's own and follow each new version, whatever the
// user changed in the rest.
std::span<const std::string_view> programTablesOf(std::string_view database) {
    static const auto interfaceTexts = [] {
        std::array<std::string_view, kInterfaceTextTables.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = kInterfaceTextTables[i].name;
        }
        return names;
    }();
    if (database == kDatabases[0]) {
        return interfaceTexts;
    }
    return {};
}

// The shipped settings speak German; a user whose desktop speaks English or French gets
// theirs until they choose.
void speakTheLocalesLanguage(const fs::path& copy) {
    const int language =
        localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    try {
        SqliteDatabase db(copy);
        SqliteStatement update = db.prepare("UPDATE voreinstellungen SET Sprache = :wert");
        update.bind(":wert", language);
        update.step();
    } catch (const SqliteError&) {
        // The start-up checks report a database they cannot use; its language is no matter.
    }
}

void updateDatabase(const fs::path& shipped, const fs::path& copy,
                    std::span<const std::string_view> programTables) {
    const fs::path stamp = copy.parent_path() / ("." + copy.filename().string() + ".installed");
    const auto shippedIdentity = identityOf(shipped);
    if (!shippedIdentity) {
        fail("cannot read", shipped, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const auto copyIdentity = identityOf(copy);
    if (copyIdentity && copyIdentity->size > 0) {
        const auto previous = readStamp(stamp);
        if (previous && previous->shipped == *shippedIdentity) {
            return;
        }
        const bool unchangedByUser = previous && previous->copy == *copyIdentity;
        if (!unchangedByUser) {
            try {
                replaceShippedTables(copy, shipped, programTables);
            } catch (const SqliteError&) {
                return; // the old texts still serve; tried again at the next start
            }
            // The copy stays the user's: its identity in the stamp is not the one it has now.
            writeStamp(stamp, {*shippedIdentity, previous ? previous->copy : FileIdentity{}});
            return;
        }
    }
    copyWritable(shipped, copy);
    if (copy.filename() == kDatabases[0]) {
        speakTheLocalesLanguage(copy);
    }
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

int localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    return code == "de" ? 1 : code == "fr" ? 3 : 2;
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
        updateDatabase(installed.shareDirectory / "data" / database, directory / "data" / database,
                       programTablesOf(database));
    }
    link(installed.libraryDirectory / kAudioLibrary, directory / kAudioLibrary);
    link(installed.shareDirectory / "doc", directory / "doc");
    link(installed.shareDirectory / "data" / kLogo, directory / "data" / kLogo);
}

} // namespace dittaro
