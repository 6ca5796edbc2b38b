// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's four tabs by number: "Einstellungen", "Start", "Abspielen", "Gebeübung".

namespace dittaro {

enum Tab { kSettingsTab = 0, kPracticeTab = 1, kPlaybackTab = 2, kKeyingTab = 3 };

} // namespace dittaro
