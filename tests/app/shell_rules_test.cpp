// SPDX-License-Identifier: GPL-3.0-or-later
// The plain rules behind the shell's controls: typed speeds, the start-up
// checks, the file filters of the dialogs.

#include "app/startup_checks.h"
#include "engine/widgets/speed_entry.h"
#include "platform/dialogs/qt_dialogs.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Unit tests for the plain functions behind the shell's controls, with no window involved.
// confirmedSpeed rounds typed text to the field's step and clamps it to the field's range.
// confirmedFarnsworthSpeed raises a Farnsworth speed to at least the playback speed. The id and
// speed conversions map back to the same id. audioVersionMatches accepts only one interface
// version, and qtNameFilters turns the program's filter strings, split at pipes, into Qt name
// filters.
TEST(SpeedEntry, TypedSpeedsAreRoundedToTheirStepAndLimited) {
    const struct {
        const char* typed;
        const SpeedField& field;
        int expected;
    } cases[] = {
        {"62", kPlaybackSpeedField, 60},     {"63", kPlaybackSpeedField, 65},
        {"64", kPlaybackSpeedField, 65},     {"40", kPlaybackSpeedField, 40},
        {"37", kPlaybackSpeedField, 40},     {"0", kPlaybackSpeedField, 40},
        {"902", kPlaybackSpeedField, 900},   {"903", kPlaybackSpeedField, 900},
        {"", kPlaybackSpeedField, 40},       {"0000125", kPlaybackSpeedField, 125},
        {"12a", kPlaybackSpeedField, 40},    {"99999999999999999999", kPlaybackSpeedField, 900},
        {"104", kFarnsworthSpeedField, 100}, {"105", kFarnsworthSpeedField, 110},
        {"55", kFarnsworthSpeedField, 60},   {"", kFarnsworthSpeedField, 60},
        {"905", kFarnsworthSpeedField, 900},
    };
    for (const auto& c : cases) {
        // Prints the input in quotes, so an empty string is still visible when a case fails.
        EXPECT_EQ(confirmedSpeed(c.typed, c.field), c.expected) << '"' << c.typed << '"';
    }
}

TEST(SpeedEntry, AFarnsworthSpeedBelowThePlaybackSpeedIsRaisedToIt) {
    // Typed 100 lies below 150 and is raised to it. Empty text first falls to the field minimum of
    // 60, which is then raised to 75.
    EXPECT_EQ(confirmedFarnsworthSpeed("100", 150), 150);
    EXPECT_EQ(confirmedFarnsworthSpeed("200", 150), 200);
    EXPECT_EQ(confirmedFarnsworthSpeed("", 75), 75);
}

TEST(SpeedEntry, StoredIdsAndSpeedsConvertBothWays) {
    // Runs over every playback id from 4 to 176, the range that maps to 40 through 900.
    for (int id = 4; id <= 176; ++id) {
        EXPECT_EQ(playbackSpeedId(playbackSpeedFromId(id)), id);
    }
    // Farnsworth ids 0 to 84 cover 60 through 900 in steps of 10.
    for (int id = 0; id <= 84; ++id) {
        EXPECT_EQ(farnsworthSpeedId(farnsworthSpeedFromId(id)), id);
    }
    // A Farnsworth speed raised to an odd playback speed is stored as the step below.
    EXPECT_EQ(farnsworthSpeedId(75), 1);
}

TEST(StartupChecks, OnlyInterfaceVersionTwoFourPasses) {
    const struct {
        std::uint32_t version;
        bool passes;
    } cases[] = {{0x02040000, true},  {0x0204FFFF, true},  {0x02040A01, true}, {0x02030000, false},
                 {0x02050000, false}, {0x00000204, false}, {0, false}};
    // Only the upper 16 bits decide the result: any lower half under 0x0204 passes. Printing in
    // hex makes the failing value readable.
    for (const auto& c : cases) {
        EXPECT_EQ(audioVersionMatches(c.version), c.passes) << std::hex << c.version;
    }
}

TEST(FileDialogFilters, TheProgramsFiltersBecomeQtNameFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*",
         {"Textdatei (*.txt)", "Alle Dateien (*.*)"}},
        {"PDF-Dokument|*.pdf", {"PDF-Dokument (*.pdf)"}},
        {"Pruefungsdatei (*_Pruefung.txt)|*_Pruefung.txt", {"Pruefungsdatei (*_Pruefung.txt)"}},
        {"Audio|*.wav;*.mp3", {"Audio (*.wav *.mp3)"}},
        {"", {}},
    };
    // A description without parentheses gets its pattern appended, semicolons between patterns
    // become spaces, and an empty filter gives an empty list.
    for (const auto& c : cases) {
        EXPECT_EQ(qtNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
    }
}

} // namespace
} // namespace dittaro
