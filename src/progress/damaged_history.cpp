// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/damaged_history.h"

#include "common/cp1252.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// The names SQLite gives its write-ahead log, shared-memory and rollback journal files beside a
// database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames without ever replacing `to`: errno EEXIST when it exists.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST, in one step and
    // without overwriting it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS means the flag or the call is unsupported. Any other errno, EEXIST
    // included, goes back to the caller as it is.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: a hard link is refused for an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        // errno is link's: EEXIST when the target name exists.
        return false;
    }
    ::unlink(from.c_str());
    // A failed unlink is ignored; the file then keeps both names and true is still returned.
    return true;
}

// symlink_status counts a dangling symbolic link as present. An error reading the status counts as
// absent.
bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// "2024-05-01-183000" of the local time.
std::string stamp(TimePoint now) {
    // The date is taken from the first ten characters of the text and the time from the twelfth
    // character on, with its colons dropped.
    std::string text = localDateTimeText(now);
    std::string result = text.substr(0, 10) + '-';
    for (char c : std::string_view(text).substr(11)) {
        if (c != ':') {
            result += c;
        }
    }
    return result;
}

// "%1" and "%2" replaced in one pass, so a file name that holds either stays as it is.
std::string filledIn(std::string_view text, const std::string& first, const std::string& second) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' at the end, or followed by anything but 1 or 2, is copied. Inserted text is never
        // scanned again, so a first value of "a%2" stays "a%2".
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            result += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

fs::path setAsideDamagedFile(const fs::path& file, TimePoint now) {
    // The stem and the stamp form the base and the extension is put back last. For example,
    // "history.db" becomes "history-damaged-<stamp>.db", then "history-damaged-<stamp>-2.db" and
    // so on.
    const std::string base = (file.parent_path() / file.stem()).string() + "-damaged-" + stamp(now);
    const std::string extension = file.extension().string();
    constexpr int kTries = 100;
    for (int n = 1; n <= kTries; ++n) {
        const fs::path target = base + (n > 1 ? "-" + std::to_string(n) : "") + extension;
        // A companion of an earlier file by that name would attach itself to this one.
        bool taken = present(target);
        for (const char* companion : kCompanions) {
            taken = taken || present(target.string() + companion);
        }
        if (taken) {
            continue;
        }
        // A name can still appear between the check and the rename. renameNoReplace then refuses
        // it with EEXIST, and the next number is tried.
        if (!renameNoReplace(file, target)) {
            if (errno == EEXIST) {
                continue;
            }
            // Any other failure leaves the file where it was, and the throw reports that.
            throw HistoryError("cannot set the damaged history " + file.string() +
                               " aside: " + std::strerror(errno));
        }
        // Companions are moved only after the main file has its new name. One that cannot be moved
        // is deleted, with any error of the deletion ignored.
        for (const char* companion : kCompanions) {
            const fs::path from = file.string() + companion;
            if (present(from) && !renameNoReplace(from, target.string() + companion)) {
                std::error_code ignored;
                fs::remove(from, ignored);
            }
        }
        return target;
    }
    // Reached only after all 100 numbered names were taken or refused.
    throw HistoryError("cannot set the damaged history " + file.string() +
                       " aside: every new name is taken");
}

// Windows-1252: "ä" is \xE4, "é" \xE9, "«" \xAB, "»" \xBB.
std::string_view setAsideText(int language) {
    // Any language other than 2 or 3 gets the German text.
    switch (language) {
    case 2:
        return "The practice history \"%1\" was damaged. It has been kept as \"%2\", and a new "
               "history has been started.";
    case 3:
        return "L'historique des exercices \xAB %1 \xBB \xE9tait endommag\xE9. Il a \xE9t\xE9 "
               "conserv\xE9 sous le nom \xAB %2 \xBB et un nouvel historique a \xE9t\xE9 "
               "commenc\xE9.";
    default:
        // The literal is split after "\xDC" and "\xE4" because the next letters, 'b' and 'd', are
        // hex digits that the escape would otherwise take in.
        return "Der \xDC"
               "bungsverlauf \"%1\" war besch\xE4"
               "digt. Er wurde als \"%2\" aufbewahrt, ein neuer Verlauf wurde begonnen.";
    }
}

// Only the file names are shown, not their folders, converted from UTF-8 to Windows-1252 to match
// the text.
std::string setAsideMessage(const SetAsideFile& setAside, std::string_view text) {
    return filledIn(text, utf8ToCp1252(setAside.damaged.filename().string()),
                    utf8ToCp1252(setAside.keptAs.filename().string()));
}

} // namespace dittaro
