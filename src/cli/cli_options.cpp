// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include "common/printable_text.h"

#include <charconv>

namespace dittaro::cli {

// Reads the arguments in one pass; a repeated option keeps its last value.
Options::Options(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& flags) {
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Arguments that do not begin with "--" go to the positional list, including "-x" and
        // everything after "--".
        if (onlyPositional || arg.size() < 2 || arg.rfind("--", 0) != 0) {
            positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        // The name is the text before any '='.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (valueOptions.count(name)) {
            if (equals != std::string::npos) {
                values_[name] = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value even when it looks like an option;
                // "--pitch --wpm" sets --pitch to "--wpm".
                values_[name] = args[++i];
            } else {
                throw UsageError(name + " needs a value");
            }
        } else if ((flags.count(name) || name == "--help") && equals == std::string::npos) {
            values_[name] = "";
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string Options::value(const std::string& name, const std::string& fallback) const {
    return value(name).value_or(fallback);
}

// Parsed with from_chars, so a leading '+', blanks or trailing text throw, as does a value outside
// min..max; a missing option gives the fallback unchecked.
int Options::integer(const std::string& name, int fallback, int min, int max) const {
    const auto text = value(name);
    if (!text) {
        return fallback;
    }
    int result = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, result);
    if (ec != std::errc() || ptr != end || result < min || result > max) {
        throw UsageError(name + " takes a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max));
    }
    return result;
}

// Accepts a comma as the decimal point ("0,5" is 0.5) and checks no range.
double Options::number(const std::string& name, double fallback) const {
    auto text = value(name);
    if (!text) {
        return fallback;
    }
    for (char& c : *text) {
        if (c == ',') {
            c = '.';
        }
    }
    double result = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, result);
    if (ec != std::errc() || ptr != end) {
        throw UsageError(name + " takes a number");
    }
    return result;
}

bool Options::onOff(const std::string& name, bool fallback) const {
    const auto text = value(name);
    if (!text) {
        return fallback;
    }
    if (*text == "on") {
        return true;
    }
    if (*text == "off") {
        return false;
    }
    throw UsageError(name + " takes on or off");
}

// Throws for zero or for two or more positional arguments.
const std::string& Options::single(const std::string& what) const {
    if (positional_.size() != 1) {
        throw UsageError("expected exactly one " + what);
    }
    return positional_.front();
}

// Accepts no sign; a value past the 64-bit range sets ec and throws.
std::uint64_t seedOption(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    if (ec != std::errc() || ptr != end) {
        throw UsageError("--seed takes a whole number from 0 up");
    }
    return seed;
}

// Each token is a '+' or '-' followed by at least one digit; tokens may touch, and blanks may
// separate them. "+100-" throws, and text that is empty or only blanks throws with its own
// message.
void requireTimingText(const std::string& text) {
    bool token = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const std::size_t digits = i + 1;
        std::size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if ((c != '+' && c != '-') || end == digits) {
            throw UsageError("not a timing text: " + printableText(text, 60) +
                             " (signed lengths in ms, such as -1000+100-100+300)");
        }
        token = true;
        i = end;
    }
    if (!token) {
        throw UsageError("the timing text is empty (signed lengths in ms, such as "
                         "-1000+100-100+300)");
    }
}

} // namespace dittaro::cli
