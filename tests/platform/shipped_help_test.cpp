// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/help_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// One help file under test: the name gtest shows for it, its file name inside the build's dist/doc
// folder, and which of the three heading columns of kContextCases holds its language.
struct Language {
    const char* name;
    const char* file;
    int index; // into the heading columns below
};

// gtest looks up PrintTo to show a parameter value; without it, a failing case would be shown by
// the struct's raw bytes instead of the language name.
void PrintTo(const Language& language, std::ostream* out) {
    *out << language.name;
}

// The order of entries does not pick the heading column, since index does that.
// AllThreeHaveTheSameStructure uses the first entry as the reference that the other two must
// match.
const std::array<Language, 3> kLanguages = {
    {{"German", "hilfe.chm", 0}, {"English", "help.chm", 1}, {"French", "aide.chm", 2}}};

fs::path shippedHelp(const char* file) {
    // DITTARO_BINARY_DIR must be defined at compile time, and these tests read the help files that
    // the build puts under its dist/doc folder, so they fail to open until those files exist.
    return fs::path(DITTARO_BINARY_DIR) / "dist" / "doc" / file;
}

// Every context number the program's controls carry, the place it must lead to, and a word
// that the heading there must hold in each language, so a number that leads to the wrong
// section shows.
struct ContextCase {
    int number;
    // A page path, optionally followed by "#anchor". splitTopic turns it into the HelpTopic that
    // the lookup result must equal.
    const char* topic;
    std::array<const char*, 3> heading; // German, English, French; compared case-blind
};

// An anchored topic is checked against the element that carries that id, and a plain page against
// its first h1 (see headingAt). The word is searched as a substring, so "Start" also passes in a
// heading such as "Start page".
const std::vector<ContextCase> kContextCases = {
    {30, "tab_settings.html", {"Einstellungen", "Settings", "Paramètres"}},
    {400, "tab_start.html", {"Start", "Start", "Start"}},
    {250, "tab_play.html", {"Abspielen", "Playback", "Écoute"}},
    {450, "tab_keying.html", {"Gebeübung", "Keying practice", "Manipulation"}},
    {530, "tab_start.html#textfield", {"Textfeld", "Text field", "Champ de texte"}},
    {470, "tab_keying.html#keyer", {"Software Keyer", "Software Keyer", "Software Keyer"}},
    {210, "random_groups.html#charset", {"Zeichenvorrat", "Character set", "Jeu de caractères"}},
    {60, "koch.html#order", {"Reihenfolge", "Order", "Ordre"}},
    {120, "koch.html", {"Koch-Methode", "Koch method", "Méthode Koch"}},
    {50, "characters.html#replace", {"Ersetze", "Replace", "Remplacer"}},
    {330, "random_texts.html#count", {"Anzahl", "Count", "Nombre"}},
    {300, "random_texts.html", {"Zufallstexte", "Random texts", "Textes aléatoires"}},
    {240, "random_groups.html#count", {"Anzahl", "Count", "Nombre"}},
    {600, "tab_keying.html#template", {"Vorlage", "Template", "Modèle"}},
    {260,
     "tab_play.html#words",
     {"Wörter/Gruppen anzeigen", "Show words/groups", "Afficher les mots/groupes"}},
    {680, "tab_settings.html#overtones", {"Obertöne", "Overtones", "Harmoniques"}},
    {700, "progress.html", {"Fortschritt", "Progress", "Progression"}},
    {740,
     "training.html#speedtest",
     {"Rufzeichen-Tempotest", "Call-sign speed test", "Test de vitesse d'indicatifs"}},
    {750, "training.html#echo", {"Echo-Trainer", "Echo trainer", "Entraîneur d'écho"}},
    {760,
     "training.html#recognition",
     {"Sofort-Erkennen", "Instant recognition", "Reconnaissance instantanée"}},
};

// Only bytes below 0x80 are lowered. UTF-8 bytes of accented letters pass through unchanged, so
// such letters must be written in kContextCases in the case the page uses. Going through unsigned
// char keeps negative char values away from std::tolower.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    });
    return s;
}

// Keeps only the characters outside '<'...'>'. Entities such as &amp; stay as written. For
// example, "<h2 id=\"x\">Text <b>field</b>" becomes "Text field".
std::string withoutTags(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

// The text of the element that carries id="anchor", or of the page's <h1> without anchor;
// empty when there is none.
std::string headingAt(const std::string& page, const std::string& anchor) {
    std::size_t start = 0;
    std::string name = "h1";
    if (anchor.empty()) {
        // Without an anchor, the first "<h1" anywhere on the page is used. A page without one
        // gives npos, so the result is empty.
        start = page.find("<h1");
    } else {
        // The id is looked for with exactly this quoting, so id='x' or extra spaces would not be
        // found.
        const std::size_t id = page.find("id=\"" + anchor + "\"");
        // Steps back from the id to the '<' that opens the tag carrying it. For example, in "<h3
        // class=\"a\" id=\"order\">" start lands on that '<'.
        start = id == std::string::npos ? id : page.rfind('<', id);
        if (start != std::string::npos) {
            const std::size_t end = page.find_first_of(" >", start);
            // The tag name runs up to the first space or '>', so "<h3 id=..." gives "h3", and the
            // text then ends at the next "</h3>".
            name = page.substr(start + 1, end - start - 1);
        }
    }
    if (start == std::string::npos) {
        return {};
    }
    // The text runs from the opening tag up to, but not including, the first matching close tag
    // after it. An element that is never closed gives empty text, just as a missing one does.
    const std::size_t close = page.find("</" + name + ">", start);
    return close == std::string::npos ? std::string{}
                                      : withoutTags(page.substr(start, close - start));
}

bool isUtf8(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A lead byte announces how many continuation bytes follow. For example, 0xC3 gives 1,
        // 0xE2 gives 2 and 0xF0 gives 3. A byte 0x80–0xBF or 0xF8–0xFF in lead position gives 4
        // and fails.
        const std::size_t extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                  : (c & 0xF8) == 0xF0 ? 3
                                                       : 4;
        // i < size, so bytes.size() - i - 1 (the bytes after the lead) cannot wrap. A sequence cut
        // off by the end of the string returns false here rather than reading past the end.
        if (extra == 4 || bytes.size() - i - 1 < extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // Every continuation byte must have the form 10xxxxxx.
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// Each TEST_P below runs once for each entry of kLanguages, and GetParam() gives that entry.
class ShippedHelp : public ::testing::TestWithParam<Language> {
protected:
    // Throws instead of using ASSERT because ASSERT_* can only return from void functions. gtest
    // reports the uncaught exception as a failure that carries HelpFile::open's error text.
    HelpFile open() const {
        std::string error;
        std::optional<HelpFile> help = HelpFile::open(shippedHelp(GetParam().file), error);
        if (!help) {
            throw std::runtime_error(error);
        }
        return std::move(*help);
    }
};

TEST_P(ShippedHelp, OpensAtAnExistingStartPage) {
    const HelpFile help = open();
    // The start page must be /index.html without an anchor, its h1 must contain the checked name,
    // and the file must have a non-empty title.
    EXPECT_EQ(help.defaultTopic(), (HelpTopic{"/index.html", ""}));
    const auto start = help.readTopic(help.defaultTopic());
    ASSERT_TRUE(start.has_value());
    EXPECT_NE(headingAt(*start, "").find("Dittaro"), std::string::npos);
    EXPECT_FALSE(help.title().empty());
}

TEST_P(ShippedHelp, EveryContextNumberLeadsToTheSectionOfItsControl) {
    const HelpFile help = open();
    for (const ContextCase& c : kContextCases) {
        // Tags every failure in the loop with the context number being checked.
        SCOPED_TRACE(c.number);
        const ContextLookup lookup = help.topicForContext(c.number);
        ASSERT_TRUE(lookup.topic.has_value()) << lookup.error;
        EXPECT_EQ(*lookup.topic, splitTopic(c.topic));
        const auto page = help.readTopic(*lookup.topic);
        ASSERT_TRUE(page.has_value());
        // An empty anchor reads the page's h1, and any other anchor reads the element carrying
        // that id.
        const std::string heading = headingAt(*page, lookup.topic->anchor);
        // Both sides are lowered, so a heading written "Koch-Methode" or "KOCH-METHODE" matches
        // the same word.
        EXPECT_NE(lowerAscii(heading).find(lowerAscii(c.heading[GetParam().index])),
                  std::string::npos)
            << "heading at " << c.topic << ": \"" << heading << "\"";
    }
}

TEST_P(ShippedHelp, NumbersNoControlCarriesAreNotFoundAndTheMapHasNoFaults) {
    const HelpFile help = open();
    EXPECT_TRUE(help.contextMapProblems().empty());
    // None of these appear in kContextCases. 31 and 251 sit next to the used 30 and 250, so a
    // lookup that is off by one would be caught.
    for (int number : {0, 1, 31, 251, 999, 65535}) {
        const ContextLookup lookup = help.topicForContext(number);
        EXPECT_FALSE(lookup.topic.has_value()) << number;
        // The error must name the number it failed on, for example "context number 31 not found".
        EXPECT_NE(lookup.error.find("context number " + std::to_string(number) + " not found"),
                  std::string::npos)
            << lookup.error;
    }
}

TEST_P(ShippedHelp, EveryContentsEntryLeadsToAnExistingPageAndAnchor) {
    const HelpFile help = open();
    // At least 20 entries makes sure an empty or cut-short contents list fails instead of passing
    // with nothing to check.
    ASSERT_GE(help.contents().size(), 20u);
    for (const ContentsEntry& entry : help.contents()) {
        if (entry.local.empty()) {
            continue; // a heading that groups the entries below it
        }
        SCOPED_TRACE(entry.local);
        const HelpTopic topic = splitTopic(entry.local);
        const auto page = help.readTopic(topic);
        ASSERT_TRUE(page.has_value());
        // Only anchored entries are searched for the id. The page itself was already required to
        // exist above.
        if (!topic.anchor.empty()) {
            EXPECT_NE(page->find("id=\"" + topic.anchor + "\""), std::string::npos);
        }
    }
}

TEST_P(ShippedHelp, EveryPageIsUtf8AndSaysSoAndHasATitleAndHeading) {
    const HelpFile help = open();
    const std::vector<std::string> pages = help.topics();
    // The same lower bound as for the contents, so a help file that lists no pages cannot pass the
    // loop without checking anything.
    ASSERT_GE(pages.size(), 20u);
    for (const std::string& path : pages) {
        SCOPED_TRACE(path);
        const auto page = help.readTopic(splitTopic(path));
        ASSERT_TRUE(page.has_value());
        EXPECT_TRUE(isUtf8(*page));
        // The search is case-sensitive, so a page that declares "charset=UTF-8" fails here.
        EXPECT_NE(page->find("charset=utf-8"), std::string::npos);
        EXPECT_NE(page->find("<title>"), std::string::npos);
        EXPECT_FALSE(headingAt(*page, "").empty());
    }
}

// The name generator makes each instance end in the language name, such as
// AllLanguages/ShippedHelp.OpensAtAnExistingStartPage/German.
INSTANTIATE_TEST_SUITE_P(AllLanguages, ShippedHelp, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs outside the parameterized suite because it needs all three files at once. The ordered
// outline of contents targets with their depths, and the set of pages, must match; titles and
// texts may differ.
TEST(ShippedHelpLanguages, AllThreeHaveTheSameStructure) {
    std::vector<std::vector<std::pair<std::string, int>>> outlines;
    std::vector<std::set<std::string>> pageSets;
    for (const Language& language : kLanguages) {
        std::string error;
        const std::optional<HelpFile> help = HelpFile::open(shippedHelp(language.file), error);
        ASSERT_TRUE(help.has_value()) << error;
        std::vector<std::pair<std::string, int>> outline;
        for (const ContentsEntry& entry : help->contents()) {
            outline.emplace_back(entry.local, entry.depth);
        }
        outlines.push_back(outline);
        const std::vector<std::string> pages = help->topics();
        // Stored as a set, so the order in which topics() lists pages does not matter and
        // duplicates collapse.
        pageSets.emplace_back(pages.begin(), pages.end());
    }
    EXPECT_EQ(outlines[0], outlines[1]);
    EXPECT_EQ(outlines[0], outlines[2]);
    EXPECT_EQ(pageSets[0], pageSets[1]);
    EXPECT_EQ(pageSets[0], pageSets[2]);
}

} // namespace
} // namespace dittaro
