// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/normalizer.h"

#include "common/regex.h"
#include "common/text.h"
#include "engine/morse_code.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace dittaro {
namespace {

// One replacement pass: a compiled pattern and the text put in place of every match.
struct Step {
    std::unique_ptr<Regex> pattern;
    std::string replacement;
};

Step lazy(std::string_view pattern, std::string_view replacement) {
    return {std::make_unique<Regex>(pattern, Quantifiers::Lazy), std::string(replacement)};
}

// Steps 1 to 26: independent of the options. Patterns are Windows-1252 bytes.
std::vector<Step> makeLeadingSteps() {
    std::vector<Step> steps;
    // Each whitespace byte becomes a space, so tabs and line breaks count as gaps.
    steps.push_back(lazy(R"(\s{1})", " "));
    // '^' is freed here because the option steps reuse it for ö.
    steps.push_back(lazy(R"(\^)", " "));
    // Runs of six or more spaces shrink to five; the greedy quantifier replaces a whole run at
    // once.
    steps.push_back({std::make_unique<Regex>(" {6,}", Quantifiers::Greedy), "     "});
    // '!' later carries the VE/SN prosign, so a real exclamation mark is sent as a full stop.
    steps.push_back(lazy("!", "."));
    // Must come before the next step: lowering every real B first means that each 'B' left
    // afterwards stands for an underscore, which the text table codes as one.
    steps.push_back(lazy("B", "b"));
    steps.push_back(lazy("_", "B"));
    steps.push_back(lazy(R"(\$)", "Dollar"));
    steps.push_back(lazy("\x80", "Euro"));
    steps.push_back(lazy("\x89", "Promille"));
    steps.push_back(lazy("\xA3", "Pfund"));
    steps.push_back(lazy("\xA7", "Paragraf"));
    steps.push_back(lazy("[\xB0\xBA]", "Grad"));
    steps.push_back(lazy("[\xD7\x95]", "*"));
    steps.push_back(lazy("\xF7", "/"));
    steps.push_back(lazy("\xB5", "Micro"));
    steps.push_back(lazy("\xB1", "+-"));
    steps.push_back(lazy("[\x84\x93\x94\xAB\xBB]", "\""));
    // Here and below, signs whose bytes the option and prosign steps reuse as internal characters
    // are rewritten, e.g. '#' (HH), '&' (AS), '\' (ä), '|' (ch) and '`' (é).
    steps.push_back(lazy("#", "Nr."));
    steps.push_back(lazy("%", "Prozent"));
    steps.push_back(lazy("~", "ca."));
    steps.push_back(lazy("&", "+"));
    steps.push_back(lazy(R"(\\)", "/"));
    steps.push_back(lazy(R"(\{)", "("));
    steps.push_back(lazy(R"(\})", ")"));
    steps.push_back(lazy("[\\|\xA6]", ","));
    steps.push_back(lazy("[`\xB4]", "'"));
    return steps;
}

// A step that depends on an option: the flag is read through a member pointer, and it chooses the
// replacement for the set or the clear case.
struct OptionStep {
    std::unique_ptr<Regex> pattern;
    bool ConversionOptions::*option;
    std::string whenSet;
    std::string whenClear;
};

OptionStep optionStep(std::string_view pattern, bool ConversionOptions::*option,
                      std::string_view whenSet, std::string_view whenClear) {
    return {std::make_unique<Regex>(pattern, Quantifiers::Lazy), option, std::string(whenSet),
            std::string(whenClear)};
}

// Steps 27 to 34; step 31 does nothing unless "ch" is to be one character.
std::vector<OptionStep> makeOptionSteps() {
    std::vector<OptionStep> steps;
    // When the option is clear, each letter becomes the internal byte whose text-table code is
    // that letter's Morse code, e.g. ä becomes '\', coded .-.-.
    steps.push_back(optionStep("[\xE4\xC4]", &ConversionOptions::umlautExpansion, "ae", "\\"));
    steps.push_back(optionStep("[\xF6\xD6]", &ConversionOptions::umlautExpansion, "oe", "^"));
    steps.push_back(optionStep("[\xFC\xDC]", &ConversionOptions::umlautExpansion, "ue", "_"));
    steps.push_back(optionStep("\xDF", &ConversionOptions::szExpansion, "ss", "{"));
    // An empty whenClear makes normalizeText skip this step, so ch stays two letters.
    steps.push_back(optionStep("(ch|CH|Ch|cH)", &ConversionOptions::chAsOneCharacter, "|", ""));
    steps.push_back(optionStep("[\xE9\xC9]", &ConversionOptions::accentFolding, "e", "`"));
    steps.push_back(optionStep("[\xE8\xC8]", &ConversionOptions::accentFolding, "e", "}"));
    steps.push_back(
        optionStep("[\xE0\xE1\xE5\xC0\xC1\xC5]", &ConversionOptions::accentFolding, "a", "~"));
    return steps;
}

// Steps 35 to 43: prosigns claim their internal characters, then every byte from
// 128 up that is still there goes, so that only control codes live up there.
std::vector<Step> makeProsignSteps() {
    std::vector<Step> steps;
    // The bracketed names are written out in every letter case, and the whole bracket becomes the
    // internal character freed earlier.
    steps.push_back(lazy(R"(\[(ve|Ve|vE|VE|sn|Sn|sN|SN)\])", "!"));
    steps.push_back(lazy(R"(\[(hh|Hh|hH|HH)\])", "#"));
    steps.push_back(lazy(R"(\[(ka|Ka|kA|KA|ct|Ct|cT|CT)\])", "$"));
    steps.push_back(lazy(R"(\[(sk|Sk|sK|SK)\])", "%"));
    steps.push_back(lazy(R"(\[(eb|Eb|eB|EB|as|As|aS|AS)\])", "&"));
    steps.push_back(lazy(R"(\[(ar|Ar|aR|AR)\])", "+"));
    steps.push_back(lazy(R"(\[(bt|Bt|bT|BT)\])", "="));
    steps.push_back(lazy(R"(\[(kn|Kn|kN|KN)\])", "("));
    // Runs after the option steps, so it removes only the high bytes they left, such as accented
    // letters or symbols that no step handles.
    steps.push_back(lazy("[\x80-\xFF]", ""));
    return steps;
}

int parseDigits(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// The control codes one in-text command stands for; empty when it names no setting.
std::string encodeCommand(std::string_view command) {
    static const Regex speed(R"(<(\d{2,3}))");
    static const Regex farnsworthOff("F-");
    static const Regex farnsworth(R"(F(\d{2,3}))");
    static const Regex ratio(R"(S[34]([.,][05]?)?)");
    static const Regex wordPause(R"(W(\d{1,4}))");

    std::string codes;
    // Speed is searched in the command as written, since digits have no case; e.g. "<123>" gives
    // (1230 + 25) / 50 * 5 = 125, kept within 40..900 and sent as the parameter (125 - 20) / 5 =
    // 21.
    if (auto m = speed.search(command)) {
        const int v = parseDigits(m->groups[1]);
        const int s = std::clamp((10 * v + 25) / 50 * 5, 40, 900);
        codes += static_cast<char>(control::kSpeed);
        codes += static_cast<char>((s - 20) / 5);
    }
    // The other settings match case-insensitively through an upper-cased copy; because no search
    // is anchored, one command can yield several codes, appended in this order.
    const std::string upper = toUpperAscii(command);
    if (farnsworthOff.contains(upper)) {
        codes += static_cast<char>(control::kFarnsworthOff);
    }
    if (auto m = farnsworth.search(upper)) {
        const int v = parseDigits(m->groups[1]);
        // E.g. F73: (73 + 5) / 10 * 10 = 70, sent as the parameter (70 - 50) / 10 = 2.
        const int f = std::clamp((v + 5) / 10 * 10, 60, 900);
        codes += static_cast<char>(control::kFarnsworth);
        codes += static_cast<char>((f - 50) / 10);
    }
    if (auto m = ratio.search(upper)) {
        const std::string& text = m->groups[0];
        // Any other match, such as S3,5, gives the 3.5 ratio.
        unsigned char code = control::kRatio35;
        if (text == "S3" || text == "S3." || text == "S3," || text == "S3.0" || text == "S3,0") {
            code = control::kRatio3;
        } else if (text == "S4" || text == "S4." || text == "S4," || text == "S4.0" ||
                   text == "S4,0") {
            code = control::kRatio4;
        }
        codes += static_cast<char>(code);
    }
    if (auto m = wordPause.search(upper)) {
        const int v = parseDigits(m->groups[1]);
        // Up to 2000 ms the value rounds to the nearest 500 (1200 gives index 2, 1000 ms); above
        // that it rounds to whole seconds, offset into the table (3000 gives 3 + 2 = index 5, 3000
        // ms); from 5500 up it gives index 8, 6000 ms.
        const int k = std::min(v <= 2000 ? (v + 250) / 500 : (v + 500) / 1000 + 2, 8);
        codes += static_cast<char>(control::kWordPause0 + k);
    }
    // Empty when nothing matched, and the caller then replaces the command with nothing.
    return codes;
}

// Replaces every occurrence of the command text, except where its "<" is a
// parameter byte of an earlier command.
void replaceCommand(std::string& s, std::string_view command, std::string_view codes) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t found = s.find(command, pos);
        if (found == std::string::npos) {
            break;
        }
        out.append(s, pos, found - pos);
        // A parameter byte can equal '<' (speed 320 is sent as 60), so an occurrence that starts
        // on one is copied as a single byte, and the search resumes just after it.
        if (isParameterByte(s, found)) {
            out += s[found];
            pos = found + 1;
        } else {
            out += codes;
            pos = found + command.size();
        }
    }
    // Copies whatever follows the last replaced occurrence.
    out.append(s, std::min(pos, s.size()));
    s = std::move(out);
}

// Step 44. The lookbehinds keep parameter bytes from acting as brackets.
void encodeCommands(std::string& s) {
    // Lazy, so each match runs from an unprotected '<' to the nearest unprotected '>' with 2 to 16
    // bytes between them.
    static const Regex command("(?<![\xBA\xBB])<.{2,16}(?<![\xBA\xBB])>", Quantifiers::Lazy);
    while (auto m = command.search(s)) {
        const std::string text = m->groups[0];
        // Every occurrence of the same text is replaced in one pass, an unknown command by
        // nothing, and the search then starts again on the changed string.
        replaceCommand(s, text, encodeCommand(text));
    }
}

// Steps 45 and 46.
void removeBracketsAndTrim(std::string& s) {
    // Strips brackets that are still left, such as those of an unknown prosign, but not a
    // parameter byte that happens to equal a bracket.
    static const Regex brackets(R"((?<![\xBA\xBB])[<>\[\]])", Quantifiers::Lazy);
    s = brackets.replaceAll(s, "");
    std::size_t end = s.size();
    // Trims trailing spaces and control bytes but keeps a parameter byte, which is often below 33:
    // speed 125 is sent as 21. Leading spaces are kept.
    while (end > 0 && static_cast<unsigned char>(s[end - 1]) <= 32 &&
           !isParameterByte(s, end - 1)) {
        --end;
    }
    s.resize(end);
}

} // namespace

bool isParameterByte(std::string_view normalized, std::size_t pos) {
    // True when the byte follows a speed or Farnsworth code, so it is a value and not text.
    return pos > 0 && pos < normalized.size() &&
           control::takesParameter(static_cast<unsigned char>(normalized[pos - 1]));
}

std::string normalizeText(std::string_view text, const ConversionOptions& options) {
    // Compiled once, on the first call.
    static const std::vector<Step> leading = makeLeadingSteps();
    static const std::vector<OptionStep> optional = makeOptionSteps();
    static const std::vector<Step> prosigns = makeProsignSteps();

    std::string s(text);
    for (const Step& step : leading) {
        s = step.pattern->replaceAll(s, step.replacement);
    }
    for (const OptionStep& step : optional) {
        const bool set = options.*step.option;
        if (set || !step.whenClear.empty()) {
            s = step.pattern->replaceAll(s, set ? step.whenSet : step.whenClear);
        }
    }
    // Must follow the option steps, which still need bytes from 128 up, and precede the command
    // encoding, whose codes all lie at 186 and above.
    for (const Step& step : prosigns) {
        s = step.pattern->replaceAll(s, step.replacement);
    }
    encodeCommands(s);
    removeBracketsAndTrim(s);
    return s;
}

} // namespace dittaro
