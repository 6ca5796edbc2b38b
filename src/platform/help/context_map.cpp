// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/context_map.h"

#include "common/text.h"

#include <charconv>

namespace dittaro {

ContextMap parseContextMap(std::string_view text) {
    ContextMap map;
    int lineNumber = 0;
    while (!text.empty()) {
        // The last line may lack a newline. The rest of text is then taken and text becomes empty,
        // which ends the loop.
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before the skip checks, so numbers match the file's lines, blank and comment
        // lines included.
        ++lineNumber;
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            map.problems.push_back(where + "no \"=\" between number and topic");
            continue;
        }
        // Splits at the first "=", so "12 = koch.html#order" gives number "12" and topic
        // "koch.html#order".
        const std::string_view number = trimmed(line.substr(0, equals));
        const std::string_view topic = trimmed(line.substr(equals + 1));
        int id = 0;
        const auto [rest, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
        // The number must be all digits, fit an int and not be negative. from_chars takes no "+".
        // "-3" parses but is refused, and "12a" fails the end check.
        if (number.empty() || ec != std::errc{} || rest != number.data() + number.size() ||
            id < 0) {
            map.problems.push_back(where + "\"" + std::string(number) +
                                   "\" is not a context number");
            continue;
        }
        // A topic that starts with "#" is only an anchor and names no page.
        if (topic.empty() || topic.starts_with('#')) {
            map.problems.push_back(where + "context number " + std::to_string(id) +
                                   " names no page");
            continue;
        }
        // emplace leaves an existing entry untouched, so the first mapping for a number stays.
        if (!map.topics.emplace(id, std::string(topic)).second) {
            map.problems.push_back(where + "context number " + std::to_string(id) +
                                   " is listed twice; the first entry counts");
        }
    }
    return map;
}

} // namespace dittaro
