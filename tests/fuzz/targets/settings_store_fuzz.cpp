// SPDX-License-Identifier: GPL-3.0-or-later
// The settings read at start-up from the data database, whatever its two settings tables hold:
// a byte for the number of random-text tables, then per table the number of columns and of
// rows, then each value as a type byte and its bytes (NULL, integer, real, text up to a NUL,
// blob up to a NUL). What loads must lie within the ranges the windows take.

#include "app/settings_store.h"
#include "common/sqlite_database.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/temporary_file.h"
#include "koch/koch_order.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using dittaro::fuzz::FuzzInput;

constexpr int kSettingsColumns = 50;
constexpr int kKochTrainerColumns = 7;

std::int64_t integer(FuzzInput& input) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value << 8 | input.byte();
    }
    // Small values matter most: the ranges of the settings lie near zero.
    return (value & 0x8000000000000000u) != 0 ? static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value % 2000) - 100;
}

void bindValue(dittaro::SqliteStatement& insert, const std::string& name, FuzzInput& input) {
    switch (input.byte() % 5) {
    case 0:
        insert.bindNull(name);
        break;
    case 1:
        insert.bind(name, integer(input));
        break;
    case 2: {
        const std::int64_t bits = integer(input);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        insert.bindText(name, std::to_string(value));
        break;
    }
    case 3:
        insert.bindText(name, input.text());
        break;
    default:
        insert.bindBlob(name, input.text());
        break;
    }
}

void fillTable(dittaro::SqliteDatabase& db, const std::string& table, int columns,
               FuzzInput& input) {
    const int count = input.byte() % (columns + 1);
    if (count == 0) {
        return; // no table at all
    }
    std::string create = "CREATE TABLE " + table + " (";
    std::string insert = "INSERT INTO " + table + " VALUES (";
    for (int c = 0; c < count; ++c) {
        create += (c == 0 ? "c" : ", c") + std::to_string(c);
        insert += (c == 0 ? ":v" : ", :v") + std::to_string(c);
    }
    db.execute(create + ")");
    const int rows = input.byte() % 3;
    for (int r = 0; r < rows; ++r) {
        dittaro::SqliteStatement statement = db.prepare(insert + ")");
        for (int c = 0; c < count; ++c) {
            bindValue(statement, ":v" + std::to_string(c), input);
        }
        statement.run();
    }
}

bool within(int value, int min, int max) {
    return value >= min && value <= max;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int randomTextTables = input.byte();
    const dittaro::fuzz::TemporaryFile file("", ".sqlite");
    {
        dittaro::SqliteDatabase db(file.path());
        fillTable(db, "voreinstellungen", kSettingsColumns, input);
        fillTable(db, "kochtrainer", kKochTrainerColumns, input);
    }
    dittaro::Settings settings;
    try {
        dittaro::loadSettings(file.path(), randomTextTables, settings);
    } catch (const dittaro::SqliteError&) {
        return 0; // a table missing: the start-up checks name it
    }
    const dittaro::Voreinstellungen& v = settings.voreinstellungen;
    const dittaro::KochTrainerSettings& k = settings.kochtrainer;
    const bool inRange =
        within(v.Volume, 0, 20) && within(v.Frequency, 400, 1200) && within(v.KeyerID, 4, 36) &&
        within(v.GeschwindigkeitID, 4, 176) && within(v.KG, 4, 176) && within(v.IambicMode, 0, 3) &&
        within(v.Gruppen, 2, 99) && within(v.FarnsworthBpMID, 0, 84) && within(v.KF, 0, 84) &&
        within(v.PunktStrichID, 0, 2) && within(v.KSP, 0, 2) && within(v.KA, 0, 12) &&
        within(v.WortabstandID, 0, 12) && within(v.ZeichenProGruppe, 0, 3) &&
        within(v.KZPG, 0, 3) && within(v.COM, 1, 10) && within(v.Zeilen, 1, 20) &&
        within(v.ZufallstextIndex, 0, std::max(0, randomTextTables - 1)) &&
        within(v.DecodierSpeed, 40, 300) && v.DecodierSpeed % 5 == 0 && within(v.TabIndex, 0, 3) &&
        within(v.relGeschw, 0, 15) && (v.TastungID == 2 || v.TastungID == 5 || v.TastungID == 8) &&
        within(v.GruppenWiederholungID, 1, 3) && within(v.WortWiederholungID, 1, 3) &&
        within(v.VerzID, 1, 3) && within(v.TastenModus, 1, 3) && within(v.FontsizeID, 1, 8) &&
        within(v.Sprache, 1, 3) && !v.Zeichenvorrat.empty() && v.KochString.size() > 3 &&
        within(v.KochStufe, 2, static_cast<int>(v.KochString.size())) &&
        within(k.punktstrich, 0, 2) && within(k.minbpm, 60, 169) && k.minbpm <= k.maxbpm &&
        within(k.maxbpm, 60, 169) && within(k.tiefsterton, 400, 1299) &&
        k.tiefsterton <= k.hoechsterton && within(k.hoechsterton, 400, 1299) &&
        (k.tasthaerte == 2 || k.tasthaerte == 5 || k.tasthaerte == 8);
    if (!inRange) {
        std::abort();
    }
    // What switching Koch mode on at start-up does with the stored order and level.
    const std::string order = dittaro::normalisedKochOrder(v.KochString);
    dittaro::kochStatusText(order, dittaro::clampedKochLevel(v.KochStufe, order));
    return 0;
}
