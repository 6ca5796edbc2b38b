// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_mode.h"

#include "common/random.h"
#include "koch/koch_order.h"

namespace dittaro {

KochButtons kochButtons(const KochState& state) {
    if (!state.on) {
        // With the mode off, every button takes its default value.
        return {};
    }
    // A level can be raised while it is below the order's length, and lowered while it is above
    // kLowestKochLevel.
    return {state.level<static_cast<int>(state.order.size()), state.level> kLowestKochLevel, true};
}

void switchKochMode(KochState& state, bool on) {
    state.on = on;
    // Only switching on normalises the order and clamps the level to it; switching off leaves both
    // as they were.
    if (on) {
        state.order = normalisedKochOrder(state.order);
        state.level = clampedKochLevel(state.level, state.order);
    }
}

bool raiseKochLevel(KochState& state) {
    if (state.level >= static_cast<int>(state.order.size())) {
        return false;
    }
    ++state.level;
    return true;
}

bool lowerKochLevel(KochState& state) {
    if (state.level <= kLowestKochLevel) {
        return false;
    }
    --state.level;
    return true;
}

void restoreKochOrder(KochState& state, const char* builtIn) {
    // Restoring the built-in order also goes back to the lowest level.
    state.order = builtIn;
    state.level = kLowestKochLevel;
}

void mixKochOrder(KochState& state) {
    // The generator is reseeded before the shuffle; the level stays as it was.
    randomize();
    state.order = shuffledKochOrder(state.order);
}

std::string kochOrderFieldText(const KochState& state) {
    // With the mode on, the order is shown split at the level; with it off, the order is shown
    // whole.
    return state.on ? splitKochOrder(state.order, state.level) : state.order;
}

std::string kochStatusField(const KochState& state) {
    return state.on ? kochStatusText(state.order, state.level) : std::string();
}

} // namespace dittaro
