// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The messages of Morse from sound (texte_10), read in the interface language when they are
// shown; the German texts stand where the database has none.

#include "common/file_messages.h"

#include <QString>
#include <filesystem>

namespace dittaro {

// texte_10: where each text is.
namespace sound_input_text {
inline constexpr int kAudioInputBox = 1;
inline constexpr int kHoldPitch = 2;
inline constexpr int kHoldSpeed = 3;
inline constexpr int kAudioInputHint = 4;
inline constexpr int kLevelMeterHint = 5;
inline constexpr int kNoInput = 6;
inline constexpr int kDecodeSoundFileItem = 7;
inline constexpr int kCancel = 8;
inline constexpr int kSoundFiles = 9;
inline constexpr int kNotSound = 10;
inline constexpr int kUnsupported = 11;
inline constexpr int kDecoderMissing = 12;
inline constexpr int kDecoderFailed = 13;
inline constexpr int kNothingHeard = 14;
} // namespace sound_input_text

struct SoundFileTexts {
    QString soundFiles;     // the word the dialog's filter begins with
    QString allFiles;       // texte_06 column 27
    QString notSound;       // "%1" the file
    QString unsupported;    // "%1" the file
    QString decoderMissing; // "%1" the file, "%2" the program
    QString decoderFailed;  // "%1" the file, "%2" the program
    QString nothingHeard;   // "%1" the file
    FileMessageTexts fileMessages = germanFileMessages();
};

SoundFileTexts readSoundFileTexts(const std::filesystem::path& database, int language);

} // namespace dittaro
