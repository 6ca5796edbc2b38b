// SPDX-License-Identifier: GPL-3.0-or-later
// "Fehler anzeigen": the practice text and the typed answer, separated by a NUL byte.

#include "fuzz/fuzz_input.h"
#include "material/answer_marking.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Marking is quadratic in the word length; longer inputs only slow the search down.
    if (size > 4096) {
        return 0;
    }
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
    if (result.errors < 0 || result.characters < 0 ||
        (result.wordCountDiffers && (result.errors != 0 || !result.wrongWords.empty()))) {
        std::abort();
    }
    dittaro::resultLine(result.errors, result.characters, ",");
    return 0;
}
