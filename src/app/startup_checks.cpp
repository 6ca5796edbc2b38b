// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup_checks.h"

#include <array>
#include <string_view>

namespace dittaro {
namespace {

// One file the program needs, with the German and English text that is shown when it is absent.
struct RequiredFile {
    std::string_view path; // relative to the program directory
    std::string_view message;
};

// SQLite is linked from the system: the dynamic loader refuses to start without it, so it
// needs no check of its own.
constexpr std::array kRequiredFiles{
    RequiredFile{"libdittaro-audio.so", "Wichtige Datei \"libdittaro-audio.so\" fehlt.\n"
                                        "Missing shared library \"libdittaro-audio.so\"."},
    RequiredFile{"doc/aide.chm",
                 "Hilfedatei \"doc/aide.chm\" fehlt.\nMissing Helpfile \"aide.chm\"."},
    RequiredFile{"doc/help.chm",
                 "Hilfedatei \"doc/help.chm\" fehlt.\nMissing Helpfile \"help.chm\"."},
    RequiredFile{"doc/hilfe.chm",
                 "Hilfedatei \"doc/hilfe.chm\" fehlt.\nMissing Helpfile \"hilfe.chm\"."},
    RequiredFile{"data/Dittaro_Data.sqlite", "Datenbank \"Dittaro_Data.sqlite\" fehlt.\n"
                                             "Missing database \"Dittaro_Data.sqlite\"."},
    RequiredFile{"data/Dittaro_Randomtext.sqlite",
                 "Datenbank \"Dittaro_Randomtext.sqlite\" fehlt.\n"
                 "Missing database \"Dittaro_Randomtext.sqlite\"."},
};

} // namespace

std::optional<std::string> missingFileMessage(const std::filesystem::path& programDirectory) {
    // Checked in the order of kRequiredFiles, so with both databases gone only the message of the
    // first one is returned.
    for (const RequiredFile& file : kRequiredFiles) {
        std::error_code error;
        // The error_code overload does not throw; when the file's state cannot be read, exists()
        // returns false and the file counts as missing.
        if (!std::filesystem::exists(programDirectory / file.path, error)) {
            // Copied out of the string_view, which points into the constant table.
            return std::string(file.message);
        }
    }
    return std::nullopt;
}

bool audioVersionMatches(std::uint32_t version) {
    // Only the high 16 bits are compared and the low word is ignored: 0x02040007 shifts to 0x0204
    // and matches, while 0x02050000 gives 0x0205 and does not.
    return version >> 16 == 0x0204;
}

// Fixed text in the same German-then-English form as the missing-file messages, for a box with the
// caption kStartupMessageCaption.
std::string wrongAudioVersionMessage() {
    return "Falsche Version der Datei \"libdittaro-audio.so\".\n"
           "Wrong version of shared library \"libdittaro-audio.so\".";
}

} // namespace dittaro
