// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A drill tone that plays until the test says the playback has played out, and is heard from
// the moment the test chooses.

#include "drills/drill_sound.h"

#include <cstdlib>
#include <vector>

namespace dittaro::test {

class FakeDrillSound : public DrillSound {
public:
    bool play(std::vector<int> samples) override {
        if (running || refuse) {
            return false;
        }
        running = true;
        long long position = 0;
        end = 0;
        for (int count : samples) {
            position += std::abs(count);
            if (count > 0) {
                end = position;
            }
        }
        played.push_back(std::move(samples));
        return true;
    }
    bool playing() const override { return running; }
    void stop() override { running = false; }
    long long heardStartNs() const override { return heardStart; }
    long long lastToneEnd() const override { return end; }

    // The ns of the steady clock at which the end of the last tone is heard.
    long long heardEndNs() const { return heardStart + end * 125'000; }

    bool running = false;
    bool refuse = false;
    long long heardStart = 0;
    long long end = 0;
    std::vector<std::vector<int>> played;
};

} // namespace dittaro::test
