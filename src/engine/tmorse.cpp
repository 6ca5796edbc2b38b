// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tmorse.h"

#include "common/numeric.h"
#include "engine/element_sequence.h"
#include "engine/morse_code.h"
#include "engine/timing_rules.h"

#include <algorithm>

namespace dittaro {
namespace {

bool isSendable(unsigned char b) {
    // Printable ASCII without the blank; blanks and control bytes are handled separately.
    return b >= 33 && b <= 126;
}

} // namespace

TMorse::TMorse() = default;

void TMorse::setSpeedFromBpm(int bpm) {
    // Example: 100 BpM gives (1000 + 25) / 50 = 20 WpM, index 16, and speedBpm() then returns 5 ×
    // 16 + 20 = 100 again.
    const int wpm = std::clamp((10 * bpm + 25) / 50, 4, 180);
    setSpeedIndex(wpm - 4);
}

void TMorse::setSpeedIndex(int index) {
    // The speed only selects a record; the table does not depend on it.
    speedIndex_ = std::clamp(index, 0, kMaxSpeedIndex);
}

void TMorse::setFarnsworthSpeedFromBpm(int bpm) {
    // Only even WpM are reached: 125 BpM gives 130 / 10 = 13, then 26 WpM.
    const int wpm = std::clamp((bpm + 5) / 10 * 2, 12, 180);
    // Records are invalidated only on a real change, so a repeated in-text command keeps the ones
    // already built.
    if (wpm != farnsworthWpm_ || !farnsworth_) {
        invalidateTable();
    }
    farnsworthWpm_ = wpm;
    farnsworth_ = true;
}

void TMorse::setFarnsworth(bool on) {
    if (on != farnsworth_) {
        invalidateTable();
    }
    farnsworth_ = on;
}

void TMorse::setMinimumWordPause(int ms) {
    // Above 2 s the value rounds to whole seconds, otherwise to half seconds: 2600 becomes 3000,
    // 1300 becomes 1500, 1200 becomes 1000.
    int rounded = ms > 2000 ? (ms + 500) / 1000 * 1000 : (ms + 250) / 500 * 500;
    rounded = std::clamp(rounded, 0, 6000);
    if (rounded != minimumWordPauseMs_) {
        invalidateTable();
    }
    minimumWordPauseMs_ = rounded;
}

void TMorse::setRatio(double ratio) {
    setRatioDivisor(ratioDivisorFromNumber(ratio));
}

void TMorse::setRatioDivisor(int divisor) {
    divisor = normalizedRatioDivisor(divisor);
    if (divisor != ratioDivisor_) {
        invalidateTable();
    }
    ratioDivisor_ = divisor;
}

void TMorse::buildRecord(int i) {
    const int g = farnsworthSpeedBpm();
    const int c = 5 * i + 20;
    // c is the record's speed in BpM; the unit is 6000 / c ms, e.g. index 16 gives c = 100 and u =
    // 60.
    long long u = nearest(6000.0 / c);
    long long d = u;
    // Farnsworth spacing applies only to records at or below its speed. With g = 80 and c = 40, u
    // becomes 75 and d is about 272; when c equals g, both give 75, so d equals u.
    if (farnsworth_ && i <= (g - 20) / 5) {
        u = nearest(6000.0 / g);
        d = nearest((300000.0 / c - 186000.0 / g) / 19.0);
    }
    const DotAndDash elements = dotAndDash(static_cast<int>(u), ratioDivisor_);
    SpeedStrings& record = table_[i];
    record.dot = toneToken(elements.dot);
    record.dash = toneToken(elements.dash);
    record.elementGap = silenceToken(u);
    record.characterGap = silenceToken(3 * d);
    // A word pause is at least the minimum; entry k-1 holds k times that pause, for runs of k
    // blanks.
    const long long wordPause = std::max<long long>(7 * d, minimumWordPauseMs_);
    for (int k = 1; k <= 5; ++k) {
        record.wordPause[k - 1] = silenceToken(wordPause * k);
    }
    // Stamping the record with the current generation makes current() rebuild it only after the
    // next invalidateTable().
    recordGeneration_[i] = tableGeneration_;
}

const TMorse::SpeedStrings& TMorse::current() {
    // A record is built lazily, the first time its speed is used after a change.
    if (recordGeneration_[speedIndex_] != tableGeneration_) {
        buildRecord(speedIndex_);
    }
    return table_[speedIndex_];
}

void TMorse::applyControlCode(unsigned char code, unsigned char parameter) {
    if (code == control::kSpeed) {
        setSpeedIndex(parameter);
    } else if (code == control::kFarnsworth) {
        // A parameter p selects 10p + 50 BpM, and this also switches Farnsworth on.
        setFarnsworthSpeedFromBpm(10 * parameter + 50);
    } else if (code == control::kFarnsworthOff) {
        setFarnsworth(false);
    } else if (code == control::kRatio3) {
        setRatio(3);
    } else if (code == control::kRatio35) {
        setRatio(3.5);
    } else if (code == control::kRatio4) {
        setRatio(4);
    } else if (code >= control::kWordPause0 && code < control::kWordPause0 + 9) {
        setMinimumWordPause(control::kWordPausesMs[code - control::kWordPause0]);
    }
}

bool TMorse::convert() {
    // The timing text is set to its leading silence token even when nothing is converted.
    timingText_ = "-1000";
    if (text_.empty()) {
        return false;
    }
    // In-text commands change these settings during the loop; they are saved here and restored at
    // the end.
    const int savedSpeed = speedIndex_;
    const int savedFarnsworthWpm = farnsworthWpm_;
    const int savedPause = minimumWordPauseMs_;
    const int savedRatio = ratioDivisor_;
    const bool savedFarnsworth = farnsworth_;

    text_ = normalizeText(text_, options_);
    if (text_.empty()) {
        return false;
    }

    const std::string& s = text_;
    const std::size_t n = s.size();
    bool pauseJustWritten = false;
    std::size_t i = 0;
    while (i < n) {
        int blanks = 0;
        // A run of blanks is taken at most five at a time: seven blanks give the ×5 pause, then
        // the ×2 pause.
        while (i < n && s[i] == ' ' && blanks < 5) {
            ++blanks;
            ++i;
        }
        if (blanks > 0) {
            timingText_ += current().wordPause[blanks - 1];
            pauseJustWritten = true;
        }
        if (i >= n) {
            break;
        }
        const auto b = static_cast<unsigned char>(s[i++]);
        if (isSendable(b)) {
            pauseJustWritten = false;
            const MorseElements& elements = textElements(b);
            const SpeedStrings& record = current();
            for (int e = 0; e < elements.count; ++e) {
                if (e > 0) {
                    timingText_ += record.elementGap;
                }
                timingText_ += elements.isDash[e] ? record.dash : record.dot;
            }
        } else if (b >= 128) {
            // A control byte may be followed by a parameter byte, which is consumed here so it is
            // never sent as text.
            unsigned char parameter = 0;
            if (control::takesParameter(b) && i < n) {
                parameter = static_cast<unsigned char>(s[i++]);
            }
            applyControlCode(b, parameter);
        }
        // A character gap is written only between two sendable characters, not directly after a
        // word pause.
        if (b != ' ' && i < n && isSendable(static_cast<unsigned char>(s[i])) &&
            !pauseJustWritten) {
            timingText_ += current().characterGap;
        }
    }
    timingText_ += "-500";

    // Records built while commands had changed the settings no longer fit the restored ones and
    // must be rebuilt; the speed alone never affects a record.
    if (farnsworthWpm_ != savedFarnsworthWpm || minimumWordPauseMs_ != savedPause ||
        ratioDivisor_ != savedRatio || farnsworth_ != savedFarnsworth) {
        invalidateTable();
    }
    speedIndex_ = savedSpeed;
    farnsworthWpm_ = savedFarnsworthWpm;
    minimumWordPauseMs_ = savedPause;
    ratioDivisor_ = savedRatio;
    farnsworth_ = savedFarnsworth;
    return true;
}

} // namespace dittaro
