// SPDX-License-Identifier: GPL-3.0-or-later
// The random-text library: a file name, then the file's text, separated by a NUL byte,
// imported into an in-memory library, drawn from, read back and deleted by the name the
// import proposes. Whatever the name holds, only its own table may change.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "fuzz/fuzz_input.h"
#include "material/random_text_import.h"
#include "material/random_text_library.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t count = input.byte();
    const std::string fileName = input.text();
    const std::string bytes(input.remaining());

    dittaro::SqliteDatabase db(":memory:", dittaro::SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE zufallstexte (name TEXT)");
    db.execute("CREATE TABLE calls (textzeile TEXT, gebraucht INTEGER DEFAULT 0)");
    db.execute("INSERT INTO calls (textzeile) VALUES ('dl1abc')");
    db.execute("INSERT INTO zufallstexte (name) VALUES ('calls')");
    const std::string name =
        dittaro::randomTextTableName(dittaro::proposedRandomTextTableName(fileName));
    try {
        dittaro::importRandomTextTable(db, name,
                                       dittaro::splitLines(dittaro::decodeTextFile(bytes)));
        dittaro::drawRandomTexts(db, name, 1 + count % 40, 1 + count / 40 % 3);
        dittaro::randomTextLines(db, name);
        dittaro::deleteRandomTextTable(db, name);
    } catch (const dittaro::RandomTextError&) {
        // Refused names and files without text are told to the user.
    } catch (const dittaro::SqliteError&) {
        // So are database errors; the library must stay usable.
    }
    // SQLite's table names ignore the case of ASCII letters.
    if (::strcasecmp(name.c_str(), "calls") != 0 && db.queryInteger("SELECT count(*) FROM calls") != 1) {
        std::abort(); // another table changed
    }
    return 0;
}
