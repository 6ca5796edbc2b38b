// SPDX-License-Identifier: GPL-3.0-or-later
// The audio decoder over a long stream: once it has settled, blocks of samples cost no
// allocation at all, so its memory cannot grow however long the sound (a capture that runs
// for hours, a two-hour file). This program counts every allocation of its own.

#include "keying/audio_decoder.h"
#include "support/reference_audio.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace dittaro {
namespace {

struct CountingListener : AudioDecoderListener {
    void keyDown(int) override { ++keyDowns; }
    void keyUp(int) override { ++keyUps; }
    void decoded(std::string_view) override { ++characters; }
    void withdraw(int count) override { withdrawn += counting ? count : 0; }
    long keyDowns = 0;
    long keyUps = 0;
    long characters = 0;
    long withdrawn = 0;
};

// Clear, and so weak that words are read again to be checked against the word list.
TEST(AudioDecoderMemory, ALongStreamAllocatesNothingOnceSettled) {
    struct Case {
        double snrDb;
        const char* text;
    };
    const Case cases[] = {{10, "cq cq de dl2abc dl2abc pse k 599 tu 73 "},
                          {-9, "thanks which station weather because people antenna report "}};
    for (const Case& c : cases) {
        std::vector<float> minute;
        test::ReferenceSound sound;
        sound.snrDb = c.snrDb;
        sound.sampleRate = 16000;
        test::renderReference(test::machineTiming(c.text, 25), sound,
                              [&minute](std::span<const float> block) {
                                  minute.insert(minute.end(), block.begin(), block.end());
                              });
        CountingListener listener;
        AudioDecoderSettings settings;
        settings.sampleRate = sound.sampleRate;
        AudioDecoder decoder(settings, listener);
        // The same stretch over and over: the first time round the decoder finds the pitch
        // and the speed; after that nothing may be allocated.
        allocations = 0;
        for (int round = 0; round < 8; ++round) {
            if (round == 1) {
                counting = true;
            }
            for (std::size_t at = 0; at < minute.size(); at += 512) {
                decoder.process(std::span<const float>(minute).subspan(
                    at, std::min<std::size_t>(512, minute.size() - at)));
            }
        }
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << c.snrDb << " dB";
        EXPECT_GT(listener.characters, 8 * 20) << c.snrDb << " dB";
        if (c.snrDb < 0) {
            // Words were checked, and some corrected, while allocations were counted.
            EXPECT_GT(listener.withdrawn, 0);
        }
        // Key changes alternate: at most the last tone is still waiting for its end.
        EXPECT_GE(listener.keyDowns - listener.keyUps, 0);
        EXPECT_LE(listener.keyDowns - listener.keyUps, 1);
    }
}

} // namespace
} // namespace dittaro
