// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/heard_text_field.h"

#include "platform/widgets/qt_text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace dittaro {

// If the count differs from the one noted after the last own edit, the field changed otherwise.
// Nothing at its end then counts as own, so no withdrawal can touch it.
void HeardTextField::checkUnchanged() {
    if (field_->document()->characterCount() != length_) {
        own_ = 0;
    }
}

void HeardTextField::noteLength() {
    length_ = field_->document()->characterCount();
}

void HeardTextField::apply(const HeardEdit& edit) {
    checkUnchanged();
    QTextCursor cursor(field_->document());
    cursor.movePosition(QTextCursor::End);
    // Withdrawing 5 while 3 own characters remain removes only those 3.
    const int withdrawn = std::min(edit.withdrawn, own_);
    if (withdrawn > 0) {
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, withdrawn);
        cursor.removeSelectedText();
        own_ -= withdrawn;
    }
    if (!edit.text.empty()) {
        const QString text = fromCp1252(edit.text);
        cursor.insertText(text);
        // own_ counts QString units, the same units the cursor moves over when withdrawing.
        own_ += static_cast<int>(text.size());
    }
    noteLength();
    QScrollBar* scroll = field_->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void HeardTextField::startLine() {
    checkUnchanged();
    if (!field_->document()->isEmpty()) {
        QTextCursor cursor(field_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
    }
    // Neither the newline nor the earlier text may be withdrawn, so own_ starts again from zero.
    own_ = 0;
    noteLength();
}

} // namespace dittaro
