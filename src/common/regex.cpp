// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/regex.h"

// Must come before pcre2.h. It selects the 8-bit library functions that go with the
// pcre2_real_code_8 type used for code_.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <memory>
#include <pcre2.h>
#include <stdexcept>

namespace dittaro {
namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// PCRE2 takes unsigned bytes. No terminating null is needed, because every call passes the length
// explicitly.
PCRE2_SPTR bytes(std::string_view s) {
    return reinterpret_cast<PCRE2_SPTR>(s.data());
}

} // namespace

Regex::Regex(std::string_view pattern, Quantifiers quantifiers) {
    uint32_t options = quantifiers == Quantifiers::Lazy ? PCRE2_UNGREEDY : 0;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(bytes(pattern), pattern.size(), options, &error, &errorOffset, nullptr);
    if (code_ == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("bad pattern '" + std::string(pattern) +
                                    "': " + reinterpret_cast<const char*>(message));
    }
}

Regex::~Regex() {
    pcre2_code_free(code_);
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
    const uint32_t options =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // First guess at the output size: the subject plus 64 bytes.
    std::string out(subject.size() + 64, '\0');
    // At most two tries are needed. With OVERFLOW_LENGTH a first call that runs short reports the
    // exact length needed. Example: for a 10-byte subject the buffer is 74 bytes; a result needing
    // 120 gives NOMEMORY with length 120, and the second call then fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(code_, bytes(subject), subject.size(), 0, options, nullptr,
                                        nullptr, bytes(replacement), replacement.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) {
            throw std::runtime_error("regex substitution failed");
        }
        out.resize(length); // the length needed, reported thanks to OVERFLOW_LENGTH
    }
    throw std::runtime_error("regex substitution did not fit");
}

std::optional<RegexMatch> Regex::search(std::string_view subject, std::size_t start) const {
    if (start > subject.size()) {
        return std::nullopt;
    }
    // The match data is sized from the pattern, so the ovector has a pair of slots for every
    // capture group.
    MatchData data(pcre2_match_data_create_from_pattern(code_, nullptr));
    const int rc =
        pcre2_match(code_, bytes(subject), subject.size(), start, 0, data.get(), nullptr);
    // A negative code means no match or a matching error; both give nullopt.
    if (rc < 0) {
        return std::nullopt;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    uint32_t groupCount = 0;
    // The count comes from the pattern rather than from rc, so groups always holds the capture
    // count plus one entries.
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groupCount);
    RegexMatch match;
    match.offset = ovector[0];
    match.length = ovector[1] - ovector[0];
    for (uint32_t g = 0; g <= groupCount; ++g) {
        const PCRE2_SIZE begin = ovector[2 * g];
        // Groups past rc and groups left unset become empty strings. Example: "(a)(b)?" on "a"
        // gives rc 2 with two capture groups, so group 2 is empty.
        if (g < static_cast<uint32_t>(rc) && begin != PCRE2_UNSET) {
            match.groups.emplace_back(subject.substr(begin, ovector[2 * g + 1] - begin));
        } else {
            match.groups.emplace_back();
        }
    }
    return match;
}

std::vector<RegexMatch> Regex::findAll(std::string_view subject) const {
    std::vector<RegexMatch> matches;
    std::size_t start = 0;
    while (auto match = search(subject, start)) {
        // An empty match moves the start one byte on so the loop ends. Example: "x*" on "ab"
        // matches empty at 0, 1 and 2; the start then becomes 3, past the end, and search returns
        // nullopt.
        start = match->offset + (match->length == 0 ? 1 : match->length);
        matches.push_back(std::move(*match));
    }
    return matches;
}

} // namespace dittaro
