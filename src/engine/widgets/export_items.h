// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The export items of the "Export" menu: "Timingdatei (*.cw1)", "Audiodatei (*.wav)",
// "(*.mp3)" and "(*.ogg)". Which of them the current practice allows is kept here, apart from
// whether they are enabled now: some tabs and modes disable them all for a while, and every tab
// change enables them again as allowed.

#include <array>
#include <cstddef>

class QAction;

namespace dittaro {

class ExportItems {
public:
    static constexpr std::size_t kCount = 4;

    // `possible`: the items that can ever be allowed (the encoders' only when found).
    ExportItems(std::array<QAction*, kCount> items, std::array<bool, kCount> possible);

    // With a timing text or a practice: every possible item allowed; not yet enabled.
    void allowAll() { allowed_ = possible_; }
    // Nothing allowed; the items keep their enabled state until the next change.
    void allowNone() { allowed_ = {}; }
    // Nothing allowed, and every item disabled now.
    void forbidAll();
    // Every item disabled now, what is allowed kept.
    void disableAll();
    // Every item enabled as allowed.
    void enableAllowed();

private:
    std::array<QAction*, kCount> items_;
    std::array<bool, kCount> possible_;
    std::array<bool, kCount> allowed_{};
};

} // namespace dittaro
