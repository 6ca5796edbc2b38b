// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The practice the playback benchmarks play: ten minutes of plain text at 60 characters per
// minute, as a timing text.

#include "engine/element_sequence.h"
#include "engine/tmorse.h"

#include <string>

namespace dittaro::bench {

inline const std::string& tenMinutePractice() {
    static const std::string timing = [] {
        TMorse morse;
        morse.setSpeedFromBpm(60);
        morse.setFarnsworth(false);
        morse.setText("cq cq de dl1abc dl1abc pse k = r tnx fer call 599 5nn es 73");
        morse.convert();
        std::string text;
        long long ms = 0;
        while (ms < 600000) {
            text += morse.timingText();
            ms += timingTextTotalMs(morse.timingText());
        }
        return text;
    }();
    return timing;
}

} // namespace dittaro::bench
