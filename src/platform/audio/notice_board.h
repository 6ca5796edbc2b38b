// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the library tells its user about conditions worth knowing (a fallback, a lost
// output): one callback, called on whichever thread found the condition.

#include "platform/audio/audio_api.h"

#include <cstdint>
#include <mutex>

namespace dittaro::audio {

class NoticeBoard {
public:
    // Once this returns, the previous callback is not running and is not called again.
    void setProc(DITTARO_NOTICEPROC proc, void* user) {
        std::lock_guard lock(mutex_);
        proc_ = proc;
        user_ = user;
    }

    void report(std::uint32_t notice, std::uint32_t value = 0) {
        std::lock_guard lock(mutex_);
        if (proc_ != nullptr) {
            proc_(notice, value, user_);
        }
    }

private:
    std::mutex mutex_;
    DITTARO_NOTICEPROC proc_ = nullptr;
    void* user_ = nullptr;
};

} // namespace dittaro::audio
