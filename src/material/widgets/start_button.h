// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start button that began the current listening practice.

namespace dittaro {

enum class StartButton { None, Zeichen, Zufallstexte, Textfeld, Pruefung };

} // namespace dittaro
