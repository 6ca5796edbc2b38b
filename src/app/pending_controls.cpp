#include "app/pending_controls.h"

#include "app/main_menu.h"
#include "app/main_window_parts.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <initializer_list>

namespace dittaro {
namespace {

constexpr const char* kPendingProperty = "dittaroPending";

void mark(std::initializer_list<QObject*> controls) {
    for (QObject* control : controls) {
        control->setProperty(kPendingProperty, true);
        if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->setEnabled(false);
        } else if (auto* action = qobject_cast<QAction*>(control)) {
            action->setEnabled(false);
        }
    }
}

template <typename Items> void markAll(const Items& items) {
    for (QObject* item : items) {
        mark({item});
    }
}

} // namespace

void markPendingControls(const MainWindowParts& parts) {
    // Keyboard Morse.
    mark({parts.ButtonTastaturmorsen});
    mark({parts.keyboard->CheckBoxTastaturmorsen});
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
