// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The current timing text: of the text field's practice, a recording, an imported timing file
// or an exported practice. The recording flow makes and reads it; the listening practice and
// the audio export take it over or play it.

#include <QString>
#include <string>

namespace dittaro {

struct CurrentTiming {
    // Windows-1252; empty when there is none.
    std::string text;
    // Recorded, made from random characters or imported marked so.
    bool decodable = false;
    // A recording or an imported timing file is what "Abspielen" plays.
    bool recordingPresent = false;
    // Status field 1, the duration as the engine writes it, and field 2, the timing file.
    QString duration;
    QString fileName;
};

} // namespace dittaro
