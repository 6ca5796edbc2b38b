// SPDX-License-Identifier: GPL-3.0-or-later
// The help reader's parsers: the context map, the contents sitemap, the #SYSTEM file and
// topic references.

#include "fuzz/fuzz_input.h"
#include "platform/help/chm_system.h"
#include "platform/help/context_map.h"
#include "platform/help/help_topic.h"
#include "platform/help/sitemap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::string_view text = input.remaining();
    switch (input.byte() % 4) {
    case 0:
        dittaro::parseContextMap(text);
        break;
    case 1:
        dittaro::parseSitemap(text);
        dittaro::decodeCharacterReferences(text);
        break;
    case 2:
        dittaro::parseChmSystem(text);
        break;
    default:
        dittaro::splitTopic(text);
        break;
    }
    return 0;
}
