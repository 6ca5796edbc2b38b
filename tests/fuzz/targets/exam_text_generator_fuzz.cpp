// SPDX-License-Identifier: GPL-3.0-or-later
// The exam text composition from category tables of any content: a byte for the speed class,
// one for the language, one for the seed, then rows, each a table byte, a time-factor byte
// (small values, a few extremes, or eight bytes of their own), a used byte and the line up to
// a NUL. The composition must end with a text of the size an exam has.

#include "common/random.h"
#include "common/sqlite_database.h"
#include "exam/exam_text_generator.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/temporary_file.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using dittaro::fuzz::FuzzInput;

std::int64_t timeFactor(FuzzInput& input) {
    const std::uint8_t choice = input.byte();
    static constexpr std::array<std::int64_t, 6> kExtremes = {
        std::numeric_limits<std::int64_t>::min(), -3000000000LL, -2147483647LL, -1, 2147483647LL,
        std::numeric_limits<std::int64_t>::max()};
    if (choice < 200) {
        return choice * 10; // the shipped rows lie between 50 and 2400
    }
    if (choice < 250) {
        return kExtremes[choice % kExtremes.size()];
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value << 8 | input.byte();
    }
    return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    static constexpr std::array<int, 5> kClasses = {60, 80, 100, 120, 70};
    const int speedClass = kClasses[input.byte() % kClasses.size()];
    const int language = 1 + input.byte() % 3;
    const std::uint8_t seed = input.byte();

    const dittaro::fuzz::TemporaryFile file("", ".sqlite");
    {
        dittaro::SqliteDatabase db(file.path());
        for (const auto& category : dittaro::kExamCategories) {
            db.execute("CREATE TABLE " + std::string(category.tableName) +
                       " (textzeile TEXT, zeitfaktor INTEGER, gebraucht INTEGER)");
        }
        dittaro::SqliteTransaction transaction(db);
        while (!input.remaining().empty()) {
            const auto& category =
                dittaro::kExamCategories[input.byte() % dittaro::kExamCategories.size()];
            dittaro::SqliteStatement insert =
                db.prepare("INSERT INTO " + std::string(category.tableName) +
                           " (textzeile, zeitfaktor, gebraucht) VALUES (:t, :z, :g)");
            insert.bind(":z", timeFactor(input));
            insert.bind(":g", input.byte() % 3);
            insert.bindBlob(":t", dittaro::scrambleExamLine(input.text()));
            insert.run();
        }
        transaction.commit();
    }
    dittaro::seedRandom(seed);
    const dittaro::ExamText exam = dittaro::generateExamText(speedClass, language, file.path());
    // Digits, letters, call signs, QSO, quotation, short or technical text and filler.
    if (exam.sections.size() > 8) {
        std::abort();
    }
    // The budget holds some 4560 dot units; every row that may take part is short.
    if (exam.text.size() > 100000) {
        std::abort();
    }
    return 0;
}
