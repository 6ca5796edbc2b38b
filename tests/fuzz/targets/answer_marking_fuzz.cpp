// SPDX-License-Identifier: GPL-3.0-or-later
// "Fehler anzeigen": the practice text and the typed answer, separated by a NUL byte, of any
// length: the marking is linear in the text and in each word pair's length times its 64-character
// blocks, and refuses word pairs beyond its limit.

#include "fuzz/fuzz_input.h"
#include "material/answer_marking.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    dittaro::MarkingOptions options;
    options.groups = (flags & 1) != 0;
    options.kochIntro = (flags & 2) != 0;
    options.umlautExpansion = (flags & 4) != 0;
    options.accentFolding = (flags & 8) != 0;
    options.szExpansion = (flags & 16) != 0;
    const std::string reference = input.text();
    const std::string answer = input.text();

    const dittaro::MarkingResult result = dittaro::markAnswer(reference, answer, options);
    const bool unmarked = result.wordCountDiffers || result.tooLong;
    if (result.errors < 0 || result.characters < 0 ||
        (unmarked && (result.errors != 0 || !result.wrongWords.empty()))) {
        std::abort();
    }
    dittaro::resultLine(result.errors, result.characters, ",");
    return 0;
}
