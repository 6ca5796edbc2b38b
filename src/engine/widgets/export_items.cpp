// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/export_items.h"

#include <QAction>

namespace dittaro {

// allowed_ starts all false, so nothing is allowed until allowAll.
ExportItems::ExportItems(std::array<QAction*, kCount> items, std::array<bool, kCount> possible)
    : items_(items), possible_(possible) {}

// Both steps: what is allowed is cleared, and the items are disabled now.
void ExportItems::forbidAll() {
    allowNone();
    disableAll();
}

void ExportItems::disableAll() {
    for (QAction* item : items_) {
        item->setEnabled(false);
    }
}

// Each item is enabled exactly when it is allowed and disabled otherwise.
void ExportItems::enableAllowed() {
    for (std::size_t i = 0; i < kCount; ++i) {
        items_[i]->setEnabled(allowed_[i]);
    }
}

} // namespace dittaro
