// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Koch mode on the main window: the order, the level and the mode switch, and which of the
// level buttons and "Mix" the state allows. The window shows what these leave behind.

#include <string>

namespace dittaro {

struct KochState {
    std::string order; // Windows-1252
    int level = 2;
    bool on = false;
};

// Both pairs of ">" and "<", and "Mix": only in Koch mode, ">" below the order's end and
// "<" above level 2.
struct KochButtons {
    bool raise = false;
    bool lower = false;
    bool mix = false;
};
KochButtons kochButtons(const KochState& state);

// On: the order normalised and the level kept within it. Off: order and level stay.
void switchKochMode(KochState& state, bool on);
// ">" and "<": false when the level is already at its end and nothing changed.
bool raiseKochLevel(KochState& state);
bool lowerKochLevel(KochState& state);
// "Koch 1", "Koch 2": the built-in order at level 2, not normalised until Koch mode is
// switched on again.
void restoreKochOrder(KochState& state, const char* builtIn);
// "Mix": reseeds the random generator and shuffles the order; the level stays.
void mixKochOrder(KochState& state);

// The order field: the split order in Koch mode, the whole order otherwise.
std::string kochOrderFieldText(const KochState& state);
// Status field 8: the Koch state in Koch mode, empty otherwise.
std::string kochStatusField(const KochState& state);

} // namespace dittaro
