// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which paddle a mouse button or a Ctrl key stands for. "Rev." swaps the two.

#include "keying/keying_types.h"

#include <optional>

namespace dittaro {

enum class MouseButton { Left, Right, Middle };

// Left the dot, right the dash; the middle button keys nothing.
inline std::optional<Paddle> paddleForMouse(MouseButton button, bool reverse) {
    if (button == MouseButton::Middle) {
        return std::nullopt;
    }
    const bool dot = (button == MouseButton::Left) != reverse;
    return dot ? Paddle::Dot : Paddle::Dash;
}

// Left Ctrl the dot, Right Ctrl the dash, as the mouse buttons.
inline Paddle paddleForCtrl(bool leftCtrl, bool reverse) {
    return leftCtrl != reverse ? Paddle::Dot : Paddle::Dash;
}

} // namespace dittaro
