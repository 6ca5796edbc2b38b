// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small vocabulary of the keying code.

namespace dittaro {

enum class Paddle { Dot, Dash };

// The on-screen keying mode (menu "Bildschirm Tasten: Modus").
enum class KeyingMode { Normal = 1, Decoding = 2, Graph = 3 };

// "Punkt/Strich-Speicher": 0 kein, 1 Punkt, 2 Strich, 3 beides.
enum class MemoryMode { None = 0, Dot = 1, Dash = 2, Both = 3 };

} // namespace dittaro
