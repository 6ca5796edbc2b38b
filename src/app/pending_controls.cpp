#include "app/pending_controls.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace dittaro {
namespace {

constexpr const char* kPendingProperty = "dittaroPending";

} // namespace

void markPendingControls(const MainWindowParts& /*parts*/) {
    // No control waits for its behaviour any more. One that does is marked here: the pending
    // property set, and disabled.
}

bool isPending(const QObject* control) {
    return control->property(kPendingProperty).toBool();
}

void setControlEnabled(QWidget* control, bool enabled) {
    control->setEnabled(enabled && !isPending(control));
}

void setControlEnabled(QAction* control, bool enabled) {
    control->setEnabled(enabled && !isPending(control));
}

} // namespace dittaro
