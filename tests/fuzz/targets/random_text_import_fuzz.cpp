// The random-text import: a file name, then the file's text, separated by a NUL byte,
// imported into an in-memory library.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "fuzz/fuzz_input.h"
#include "material/random_text_import.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::string fileName = input.text();
    const std::string bytes(input.remaining());

    dittaro::SqliteDatabase db(":memory:", dittaro::SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE zufallstexte (name TEXT)");
    const std::string name =
        dittaro::randomTextTableName(dittaro::proposedRandomTextTableName(fileName));
    if (name.empty()) {
        return 0;
    }
    try {
        dittaro::importRandomTextTable(db, name,
                                       dittaro::splitLines(dittaro::decodeTextFile(bytes)));
    } catch (const dittaro::SqliteError&) {
        // A refused name or text is reported to the user; the library must stay usable.
    }
    db.queryInteger("SELECT count(*) FROM zufallstexte");
    return 0;
}
