// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/answer_marking.h"

#include "common/cp1252.h"
#include "common/edit_distance.h"
#include "common/regex.h"
#include "common/text.h"
#include "material/marking_scans.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>

namespace dittaro {
namespace {

// A replacement rule: a pattern (lazy quantifiers) and its literal replacement, or a scan that
// does the same in one pass where the pattern would take quadratic time (material/marking_scans.h).
struct Rule {
    // Stays null for a rule built with a scan, because compile then builds no regex; applied
    // checks scan first, so it never touches pattern for such a rule.
    std::unique_ptr<Regex> pattern;
    std::string replacement;
    std::string (*scan)(std::string_view) = nullptr;
};

using Rules = std::vector<Rule>;

struct RuleSource {
    const char* pattern;
    const char* replacement;
    std::string (*scan)(std::string_view) = nullptr;
};

// Keeps the table's order, which applied relies on. Only a row without a scan gets a compiled
// pattern, and with lazy quantifiers. For a row with a scan, the pattern text is not compiled, and
// the replacement is copied but unused.
Rules compile(std::initializer_list<RuleSource> table) {
    Rules rules;
    for (const RuleSource& source : table) {
        rules.push_back({source.scan != nullptr
                             ? nullptr
                             : std::make_unique<Regex>(source.pattern, Quantifiers::Lazy),
                         source.replacement, source.scan});
    }
    return rules;
}

// These bind the bracket pair or the sign, so each scan fits the one-argument signature of
// Rule::scan and RuleSource::scan.
std::string withoutTags(std::string_view text) {
    return withoutBracketed(text, '<', '>');
}
std::string withoutRemarks(std::string_view text) {
    return withoutBracketed(text, '[', ']');
}
std::string closedUpFullStops(std::string_view text) {
    return withoutBlanksBeforeSign(text, '.');
}
std::string closedUpCommas(std::string_view text) {
    return withoutBlanksBeforeSign(text, ',');
}
std::string closedUpColons(std::string_view text) {
    return withoutBlanksBeforeSign(text, ':');
}

// Applied to every text, in this order. The tags and bracketed remarks of a sent text are
// dropped after the three prosigns the learner types as signs.
const Rules& fixedRules() {
    // This is built on the first call and then shared by every call. Order matters here.
    // lowerAscii runs before these rules, so "[AR]" also becomes "+". "\r\n" is replaced before
    // the single "\r" and "\n", so a CR LF line end gives one blank, not two. "!" becomes "."
    // before the closing-up rules, so " ! " ends as ". ".
    static const Rules rules = compile({
        {"\\[ar\\]", "+"},
        {"\\[bt\\]", "="},
        {"\\[kn\\]", "("},
        {"<.*>", "", withoutTags},
        {"\\[.*\\]", "", withoutRemarks},
        {"\xC4", "\xE4"},                   // Ä
        {"\xD6", "\xF6"},                   // Ö
        {"\xDC", "\xFC"},                   // Ü
        {"\xC9", "\xE9"},                   // É
        {"\xC8", "\xE8"},                   // È
        {"[\xE1\xE0\xC5\xC1\xC0]", "\xE5"}, // á à Å Á À -> å
        {"\r\n", " "},
        {"[\r\n\t\f]", " "},
        {"[_^]", " "},
        {"!", "."},
        {"\\$", "dollar"},
        {"\x80", "euro"},
        {"\x89", "promille"},
        {"\xA3", "pfund"},
        {"\xA7", "paragraf"},
        {"[\xB0\xBA]", "grad"},
        {"[\xD7\x95]", "*"}, // × •
        {"\xF7", ":"},       // ÷
        {"\xB5", "micro"},
        {"\xB1", "+-"},
        {"[\x84\x93\x94\xAB\xBB]", "\""}, // „ “ ” « »
        {"#", "nr."},
        {"%", "prozent"},
        {"~", "ca."},
        {"&", "+"},
        {"\\\\", "/"},
        {"\\{", "("},
        {"\\}", ")"},
        {"[\\|\xA6]", ","},
        {"[`\xB4]", "'"},
        {" +\\. ", ". ", closedUpFullStops},
        {" +, ", ", ", closedUpCommas},
        {" +: ", ": ", closedUpColons},
    });
    return rules;
}

// The umlaut, accent and sz sets run only when normalizeForMarking's options ask for them and the
// exercise is not groups. Each works on the fixed rules' output.
const Rules& umlautRules() {
    static const Rules rules = compile({{"\xE4", "ae"}, {"\xF6", "oe"}, {"\xFC", "ue"}});
    return rules;
}

const Rules& accentRules() {
    static const Rules rules = compile({{"[\xE9\xE8]", "e"}, {"[\xE1\xE0\xE5\xC1\xC0]", "a"}});
    return rules;
}

const Rules& szRules() {
    static const Rules rules = compile({{"\xDF", "ss"}});
    return rules;
}

// Each rule rewrites the whole text the previous rule produced, so later rules see earlier
// replacements. The text is taken by value so callers can move their string in.
std::string applied(const Rules& rules, std::string text) {
    for (const Rule& rule : rules) {
        text = rule.scan != nullptr ? rule.scan(text)
                                    : rule.pattern->replaceAll(text, rule.replacement);
    }
    return text;
}

// Only A-Z are lowered. Bytes above 0x7F pass unchanged and are left to the byte rules in
// fixedRules.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// An empty (trimmed) text has no words at all.
std::vector<std::string> words(std::string_view text) {
    // Splits at runs of blanks only, since the fixed rules have already turned line ends and tabs
    // into blanks. For example, "ab  c " trims to "ab  c", finds one run at offset 2 and gives
    // "ab" and "c". No word is ever empty.
    static const Regex blanks(" +");
    std::vector<std::string> result;
    const std::string_view trimmedText = trimmed(text);
    if (trimmedText.empty()) {
        return result;
    }
    std::size_t start = 0;
    for (const RegexMatch& run : blanks.findAll(trimmedText)) {
        result.emplace_back(trimmedText.substr(start, run.offset - start));
        start = run.offset + run.length;
    }
    result.emplace_back(trimmedText.substr(start));
    return result;
}

// The intro group counts as copied when the first typed word and the group agree over the
// shorter length; otherwise it is not marked at all.
void alignKochIntro(std::vector<std::string>& referenceWords,
                    std::vector<std::string>& answerWords) {
    if (referenceWords.empty() || answerWords.empty()) {
        return;
    }
    const std::string& intro = referenceWords.front();
    std::string& typed = answerWords.front();
    // Words are never empty, so common is at least 1. Intro "kmr" with typed "km" agree over 2
    // characters, so typed becomes "kmr" and costs nothing. Typed "xmr" does not agree, so only
    // the reference loses its first word.
    const std::size_t common = std::min(intro.size(), typed.size());
    if (intro.compare(0, common, typed, 0, common) == 0) {
        typed = intro;
    } else {
        referenceWords.erase(referenceWords.begin());
    }
}

} // namespace

// Lower-casing first lets every pattern match only lower-case forms. With options.groups, the
// three optional passes are skipped whatever their flags say.
std::string normalizeForMarking(std::string_view text, const MarkingOptions& options) {
    std::string normalized = applied(fixedRules(), lowerAscii(text));
    if (!options.groups) {
        if (options.umlautExpansion) {
            normalized = applied(umlautRules(), std::move(normalized));
        }
        if (options.accentFolding) {
            normalized = applied(accentRules(), std::move(normalized));
        }
        if (options.szExpansion) {
            normalized = applied(szRules(), std::move(normalized));
        }
    }
    return normalized;
}

int levenshtein(std::string_view a, std::string_view b) {
    return editDistance(a, b, LetterCase::Ignored);
}

MarkingResult markAnswer(std::string_view reference, std::string_view answer,
                         const MarkingOptions& options) {
    MarkingResult result;
    // The appended blank lets the closing-up rules, which need a blank after the sign, match a
    // sign at the very end. "ok ." becomes "ok . " and then "ok. ".
    result.reference = normalizeForMarking(std::string(reference) + ' ', options);
    result.answer = normalizeForMarking(std::string(answer) + ' ', options);
    // Counted on the normalised reference. "cq de " gives 4.
    result.characters = static_cast<int>(std::count_if(
        result.reference.begin(), result.reference.end(), [](char c) { return c != ' '; }));

    std::vector<std::string> referenceWords = words(result.reference);
    std::vector<std::string> answerWords = words(result.answer);
    if (options.kochIntro) {
        alignKochIntro(referenceWords, answerWords);
    }
    // Words are paired by position, so one missing or extra word would shift every later pair.
    // Nothing is marked then, and errors stays 0.
    if (referenceWords.size() != answerWords.size()) {
        result.wordCountDiffers = true;
        return result;
    }
    // A first pass sums editDistanceWork over the unequal pairs before any distance is computed.
    // An oversized answer is therefore refused without doing the costly work. Equal pairs add
    // nothing.
    std::uint64_t work = 0;
    for (std::size_t i = 0; i < referenceWords.size(); ++i) {
        if (referenceWords[i] != answerWords[i]) {
            work += editDistanceWork(referenceWords[i].size(), answerWords[i].size());
        }
    }
    if (work > kMarkingWorkLimit) {
        result.tooLong = true;
        return result;
    }
    // For example, sent "abc" and typed "abd" add 1 to errors and one WordPair.
    for (std::size_t i = 0; i < referenceWords.size(); ++i) {
        if (referenceWords[i] != answerWords[i]) {
            result.errors += levenshtein(referenceWords[i], answerWords[i]);
            result.wrongWords.push_back({referenceWords[i], answerWords[i]});
        }
    }
    return result;
}

// Errors 3 and characters 40 give 7.5, formatted "7.5"; with the separator "," the line reads "3 /
// 40 = 7,5 %".
std::string resultLine(int errors, int characters, std::string_view decimalSeparator) {
    // A reference that normalises to nothing has nothing to get wrong.
    const double percent = characters == 0 ? 0.0 : errors * 100.0 / characters;
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    // If to_chars reports an error, the number is left empty rather than read from the buffer.
    std::string number(buffer, ec == std::errc() ? end : buffer);
    // Fixed format with one decimal writes at most one '.', so replacing the first one is enough.
    const std::size_t point = number.find('.');
    if (point != std::string::npos) {
        number.replace(point, 1, decimalSeparator);
    }
    return std::to_string(errors) + " / " + std::to_string(characters) + " = " + number + " %";
}

} // namespace dittaro
