// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_text_generator.h"

#include "common/random.h"
#include "common/sqlite_database.h"
#include "material/character_weights.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

#include <array>
#include <optional>
#include <string_view>

namespace dittaro {
namespace {

// Each digit appears twice, and both digit groups draw without replacement from this one pool, so
// no digit occurs more than twice in them.
constexpr std::string_view kDigitPool = "01234567890123456789";
// The first 20 letters are the letter groups' pool (n a e i m t left out); the filler draws
// from all 26.
constexpr std::string_view kLetters = "qybvlcdfghjkprsuwxzonaeimt";
// Four groups of five take all 20 pool letters, each exactly once, in random order.
constexpr std::size_t kLetterPoolSize = 20;
constexpr int kGroupLength = 5;
// The weight charged for the blank after each group, in the same units as characterWeight.
constexpr int kBlankWeight = 4;

std::string table(std::size_t category) {
    return std::string(kExamCategories[category].tableName);
}
// The table names, taken by their index in kExamCategories.
const std::string kCallSigns = table(0);
const std::string kQsoLong = table(1);
const std::string kQsoShort = table(2);
const std::string kTechnicalGerman = table(3);
const std::string kQuotationsGerman = table(4);
const std::string kQuotationsEnglish = table(5);
const std::string kEnglishShort = table(6);
const std::string kTechnicalEnglish = table(7);

// Both bounds exclusive.
struct Window {
    // Both bounds match the strict SQL comparisons zeitfaktor > :Min and zeitfaktor < :Max.
    long long min;
    long long max;
};

// A chosen row, unscrambled, with the time factor it adds to the used budget.
struct Picked {
    std::string line;
    long long timeFactor = 0;
};

// A stored line longer than any shipped one (300 characters) by far; a longer one, or one
// whose time factor is negative or above the whole exam's budget, cannot take part: its values
// came from elsewhere, and counting them could run the composition on without end.
constexpr int kLongestLine = 4000;

class Composer {
public:
    // budget_ caps the time factor of any row that count and pick may take.
    Composer(const std::filesystem::path& database, int budget) : db_(database), budget_(budget) {}

    // The used flags change together or not at all.
    void commit() { transaction_.commit(); }

    // The weight spent so far: group characters and their blanks, plus each picked row's time
    // factor and a blank.
    long long used() const { return used_; }

    // Groups drawn without replacement: each draw takes a random remaining character, whose
    // place the last remaining one takes.
    std::vector<std::string> drawGroups(std::string_view poolCharacters, int groups) {
        // The pool is a local copy shared by all groups of one call, so a character drawn for one
        // group is gone for the next.
        std::string pool(poolCharacters);
        std::size_t remaining = pool.size();
        std::vector<std::string> result;
        for (int g = 0; g < groups; ++g) {
            std::string group;
            for (int i = 0; i < kGroupLength; ++i) {
                const auto k = static_cast<std::size_t>(random(static_cast<int>(remaining)));
                group += pool[k];
                used_ += characterWeight(static_cast<unsigned char>(pool[k]));
                // The last live character fills the drawn slot and the live part shrinks by one,
                // so no character is drawn twice and nothing has to shift.
                pool[k] = pool[remaining - 1];
                --remaining;
            }
            used_ += kBlankWeight;
            result.push_back(group);
        }
        return result;
    }

    long long count(const std::string& name, std::optional<Window> window = std::nullopt) {
        SqliteStatement query =
            db_.prepare("SELECT Count(textzeile) FROM " + name + condition(window));
        bindWindow(query, window);
        // No result row gives 0.
        return query.step() ? query.columnInt(0) : 0;
    }

    void reset(const std::string& name, std::optional<Window> window = std::nullopt) {
        // A reset looks only at the window; the budget and length limits of condition do not apply
        // here.
        SqliteStatement update = db_.prepare(
            "UPDATE " + name + " SET gebraucht = 0" +
            (window ? " WHERE zeitfaktor > :Min AND zeitfaktor < :Max" : std::string()));
        if (window) {
            update.bind(":Min", window->min);
            update.bind(":Max", window->max);
        }
        update.run();
    }

    // A uniformly chosen available row, marked used; nothing when there is none.
    std::optional<Picked> pick(const std::string& name, long long available,
                               std::optional<Window> window = std::nullopt) {
        // The offset is capped at 1 << 30 so that the count fits the int argument of random.
        const int offset = random(static_cast<int>(std::min<long long>(available, 1 << 30)));
        SqliteStatement query = db_.prepare("SELECT textzeile, zeitfaktor, rowid FROM " + name +
                                            condition(window) + " LIMIT 1 OFFSET :Offset");
        bindWindow(query, window);
        query.bind(":Offset", offset);
        if (!query.step()) {
            return std::nullopt;
        }
        Picked picked{unscrambleExamLine(query.columnBlob(0)), query.columnInt(1)};
        const std::int64_t rowId = query.columnInt(2);
        // The select is replaced by an update that flags exactly the chosen row, found by its
        // rowid.
        query = db_.prepare("UPDATE " + name + " SET gebraucht = 1 WHERE rowid = :RowID");
        query.bind(":RowID", rowId);
        query.run();
        // Example: a row with time factor 500 raises used_ by 504.
        used_ += picked.timeFactor + kBlankWeight;
        return picked;
    }

    // Count in the window; a shortage moves the window down by 100 below its lower bound
    // and frees the rows there.
    std::optional<Picked> pickInWindow(const std::string& name, Window window) {
        long long available = count(name, window);
        // Example: Window{300, 600} with two free rows becomes {200, 300}. Rows with factors 201
        // to 299 are freed and counted, and the pick comes from there or nothing is picked.
        if (available < 3) {
            window = {window.min - 100, window.min};
            reset(name, window);
            available = count(name, window);
        }
        return available > 0 ? pick(name, available, window) : std::nullopt;
    }

private:
    static std::string condition(const std::optional<Window>& window) {
        // Every count and pick also needs an unused row, a factor from 0 to the budget, and at
        // most kLongestLine characters.
        return (window ? " WHERE zeitfaktor > :Min AND zeitfaktor < :Max AND gebraucht = 0"
                       : " WHERE gebraucht = 0") +
               std::string(" AND zeitfaktor BETWEEN 0 AND :Budget AND length(textzeile) <= ") +
               std::to_string(kLongestLine);
    }
    void bindWindow(SqliteStatement& statement, const std::optional<Window>& window) const {
        if (window) {
            statement.bind(":Min", window->min);
            statement.bind(":Max", window->max);
        }
        statement.bind(":Budget", budget_);
    }

    SqliteDatabase db_;
    int budget_;
    // This is declared after db_, and members are initialized in declaration order, so the
    // transaction starts on the opened database.
    SqliteTransaction transaction_{db_};
    long long used_ = 0;
};

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes only between parts: {"a", "b"} joined with "<" gives "a<b".
        text += (text.empty() ? "" : std::string(separator)) + part;
    }
    return text;
}

std::string eachFollowedByBlank(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        // Unlike joined, every part gets a trailing blank: {"a", "b"} gives "a b ".
        text += part + ' ';
    }
    return text;
}

struct Section {
    std::string entry;
    std::string stretch;
};

Section lineSection(const std::string& line) {
    // An empty line gives an empty entry and adds no blank to the text.
    return line.empty() ? Section{} : Section{line, line + ' '};
}

// Letters L, call signs C, QSO Q, quotation Z, English short text E, technical text T.
std::string_view sectionOrder(int speedClass, int choice) {
    static constexpr std::array<std::string_view, 4> kClass60 = {"QCZL", "LCZQ", "QZCL", "LZCQ"};
    static constexpr std::array<std::string_view, 5> kClass80And100 = {"EQCLZ", "LECZQ", "QZECL",
                                                                       "QLZEC", "LZQCE"};
    static constexpr std::array<std::string_view, 5> kClass120 = {"TQCLZ", "LTCZQ", "QZTCL",
                                                                  "QLZTC", "LZQCT"};
    // choice must be below the array's size: 0 to 3 for class 60, 0 to 4 otherwise.
    const auto i = static_cast<std::size_t>(choice);
    // Classes 80 and 100 share one set of orders, and any other class falls to it too.
    return speedClass == 60 ? kClass60[i] : speedClass == 120 ? kClass120[i] : kClass80And100[i];
}

std::string filler(long long remaining) {
    std::string text;
    int letters = 0;
    // The loop stops once 10 or less is left, so the filler may end short of the budget. With 10
    // or less from the start it is empty.
    while (remaining > 10) {
        // Letters are drawn with replacement from all 26, unlike the letter groups.
        const char letter = kLetters[static_cast<std::size_t>(random(26))];
        text += letter;
        remaining -= characterWeight(static_cast<unsigned char>(letter));
        // A blank follows every fifth letter and costs kBlankWeight. A last group cut short gets
        // no blank here.
        if (++letters % kGroupLength == 0) {
            text += ' ';
            remaining -= kBlankWeight;
        }
    }
    return text;
}

} // namespace

int examSpeedClass(int bpm) {
    // Example: 79 gives 60, 80 to 99 give 80, 100 to 119 give 100, and 120 or more give 120.
    if (bpm < 80) {
        return 60;
    }
    if (bpm >= 120) {
        return 120;
    }
    return bpm < 100 ? 80 : 100;
}

int examBudget(int speedClass) {
    switch (speedClass) {
    case 60:
        // Integer arithmetic, multiplying first: 60 gives 2330, 80 gives 3053, 100 gives 3816 and
        // 120 gives 4560.
        return 60 * 233000 / 6000;
    case 80:
    case 100:
        return speedClass * 229000 / 6000;
    case 120:
        return 120 * 228000 / 6000;
    default:
        return 0;
    }
}

ExamText generateExamText(int speedClass, int language, const std::filesystem::path& database) {
    const int budget = examBudget(speedClass);
    // This returns before the Composer opens the database.
    if (budget == 0) {
        return {};
    }
    const bool german = language == 1;
    const std::string& quotations = german ? kQuotationsGerman : kQuotationsEnglish;
    const std::string& technical = german ? kTechnicalGerman : kTechnicalEnglish;
    // Classes 100 and 120 take the long QSO table; 60 and 80 take the short one.
    const std::string& qso = speedClass >= 90 ? kQsoLong : kQsoShort;

    Composer composer(database, budget);
    // The digit and letter groups are drawn and charged to the budget first, whatever the section
    // order turns out to be.
    const std::vector<std::string> digits = composer.drawGroups(kDigitPool, 2);
    const std::vector<std::string> letters =
        composer.drawGroups(kLetters.substr(0, kLetterPoolSize), 4);

    long long available = composer.count(kCallSigns);
    // With fewer than 10 free call signs, the whole table is freed before four are picked.
    if (available < 10) {
        composer.reset(kCallSigns);
        available = composer.count(kCallSigns);
    }
    std::vector<std::string> callSigns;
    // available drops with each pick, since each pick flags a row. It drops even when a pick finds
    // nothing.
    for (int i = 0; i < 4; ++i, --available) {
        if (auto picked = composer.pick(kCallSigns, available)) {
            callSigns.push_back(std::move(picked->line));
        }
    }

    std::vector<std::string> qsoParts;
    // The QSO opens with a fifth call sign, counted afresh.
    if (auto picked = composer.pick(kCallSigns, composer.count(kCallSigns))) {
        qsoParts.push_back(std::move(picked->line));
    }
    available = composer.count(qso);
    if (available < 3) {
        composer.reset(qso);
        available = composer.count(qso);
    }
    if (auto picked = composer.pick(qso, available)) {
        qsoParts.push_back(std::move(picked->line));
    }

    std::string englishShort;
    if (speedClass == 80 || speedClass == 100) {
        // Class 80 takes an English short text with factor 301 to 599, and class 100 one with
        // factor 451 to 749.
        const Window window = speedClass == 80 ? Window{300, 600} : Window{450, 750};
        if (auto picked = composer.pickInWindow(kEnglishShort, window)) {
            englishShort = std::move(picked->line);
        }
    }
    std::string technicalText;
    if (speedClass == 120) {
        if (auto picked = composer.pickInWindow(technical, Window{800, 1250})) {
            technicalText = std::move(picked->line);
        }
    }

    const long long remaining = budget - composer.used();
    // The quotation fills what is left: a remaining 530 gives the window (424, 530).
    Window window{remaining * 8 / 10, remaining};
    available = composer.count(quotations, window);
    if (available < 3) {
        // With fewer than 3 rows the lower bound drops again to 80 percent, (339, 530) in the
        // example. Unlike pickInWindow, the whole table is freed.
        window.min = window.min * 8 / 10;
        composer.reset(quotations);
        available = composer.count(quotations, window);
    }
    std::string quotation;
    if (available > 0) {
        if (auto picked = composer.pick(quotations, available, window)) {
            quotation = std::move(picked->line);
        }
    }

    const auto section = [&](char letter) -> Section {
        switch (letter) {
        case 'L':
            // Letter groups are joined by "<", a one-second pause between them in play, while the
            // text line separates them by blanks.
            return {joined(letters, "<"), eachFollowedByBlank(letters)};
        case 'C':
            // When no call sign was picked, the section is empty rather than a lone blank.
            return callSigns.empty()
                       ? Section{}
                       : Section{joined(callSigns, " "), eachFollowedByBlank(callSigns)};
        case 'Q':
            return lineSection(joined(qsoParts, " "));
        case 'Z':
            return lineSection(quotation);
        case 'E':
            return lineSection(englishShort);
        // 'T' and any other letter give the technical text.
        default:
            return lineSection(technicalText);
        }
    };

    ExamText exam;
    // The digit groups always play first, and the drawn order follows them.
    exam.sections.push_back(joined(digits, "<"));
    exam.text = eachFollowedByBlank(digits);
    // The order is drawn from 4 choices for class 60 and 5 otherwise, matching the sizes of
    // sectionOrder's arrays.
    for (char letter : sectionOrder(speedClass, random(speedClass == 60 ? 4 : 5))) {
        Section s = section(letter);
        exam.sections.push_back(std::move(s.entry));
        exam.text += s.stretch;
    }

    // This is charged after all picks, so the filler takes only what the sections left.
    const std::string rest = filler(budget - composer.used());
    if (!rest.empty()) {
        exam.sections.push_back(rest);
        // The trailing blank closes the filler's last group, which may be short.
        exam.text += rest + ' ';
    }
    // The commit comes only after the whole text is composed; a throw anywhere earlier never
    // reaches it.
    composer.commit();
    return exam;
}

} // namespace dittaro
