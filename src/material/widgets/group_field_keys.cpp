// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/group_field_keys.h"

#include "material/group_field_rules.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace dittaro {
namespace {

// Filters the keys of one field by a rule and confirms it on Enter and on leaving it.
class FieldKeys : public QObject {
public:
    // Parented to the field, the filter is deleted with it; it watches the field from construction
    // on.
    FieldKeys(QLineEdit* field, FieldKey (*rule)(char), std::function<void()> confirm)
        : QObject(field), field_(field), rule_(rule), confirm_(std::move(confirm)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Leaving the field confirms it, but the event is not consumed, so the focus still moves
        // on.
        if (event->type() == QEvent::FocusOut) {
            confirm_();
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter confirms and is consumed, so the field never receives it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirm_();
            return true;
        }
        char typed = 0;
        if (key->key() == Qt::Key_Backspace) {
            typed = kBackspace;
        } else if (key->text().size() == 1 && key->text().at(0).isPrint()) {
            // A printable key is converted to one CP1252 byte for the rule; when the conversion
            // yields nothing, a space is checked in its place.
            const std::string bytes = toCp1252(key->text());
            typed = bytes.empty() ? ' ' : bytes.front();
        } else {
            return false; // cursor keys, Tab, shortcuts: as usual
        }
        // One character per key stroke: a held key does not repeat (Backspace does).
        if (key->isAutoRepeat() && typed != kBackspace) {
            return true;
        }
        // Accept lets the field type the key, Reject swallows it, and Clear empties the field and
        // swallows it too.
        switch (rule_(typed)) {
        case FieldKey::Accept:
            return false;
        case FieldKey::Reject:
            return true;
        case FieldKey::Clear:
            field_->clear();
            return true;
        }
        return false;
    }

private:
    QLineEdit* field_;
    FieldKey (*rule_)(char);
    std::function<void()> confirm_;
};

// The spin position and the text are set to the same value, so they agree after every
// confirmation.
void confirmNumber(QLineEdit* field, UpDown* upDown, int value) {
    upDown->setPosition(value);
    field->setText(QString::number(value));
}

// A number field with its spin buttons: the keys of `rule`, `confirmed` on Enter and on
// leaving the field, the arrows writing their position back.
void installNumberKeys(QLineEdit* field, UpDown* arrows, FieldKey (*rule)(char),
                       int (*confirmed)(std::string_view)) {
    // On confirmation the field's text goes through `confirmed`, and the value it returns is
    // written back into both the field and its arrows.
    new FieldKeys(field, rule, [field, arrows, confirmed] {
        confirmNumber(field, arrows, confirmed(toCp1252(field->text())));
    });
    // The arrows only write the text; the next confirmation passes it through `confirmed` again.
    arrows->onStep = [field](int position) { field->setText(QString::number(position)); };
}

} // namespace

void installCharacterSetKeys(CharacterSetControls& controls) {
    QLineEdit* field = controls.characterSetField;
    // Confirming cleans the set and writes it back only when it changed, so an unchanged set sends
    // no further textChanged.
    new FieldKeys(field, characterSetKey, [field] {
        const QString cleaned = fromCp1252(cleanedCharacterSet(toCp1252(field->text())));
        if (cleaned != field->text()) {
            field->setText(cleaned);
        }
    });
    // Each button appends its characters; returning the focus to the field means the set is
    // cleaned when the field is left.
    const std::pair<QPushButton*, const char*> buttons[] = {
        {controls.ButtonAZ, kLettersButtonText},
        {controls.digitsButton, kDigitsButtonText},
        {controls.ButtonSonderzeichen, kSignsButtonText},
    };
    for (const auto& [button, characters] : buttons) {
        // With the field as context, each connection ends when the field is destroyed.
        QObject::connect(button, &QPushButton::clicked, field, [field, text = characters] {
            field->setText(field->text() + fromCp1252(text));
            field->setFocus();
        });
    }
}

void installGroupCountKeys(PracticeControls& controls) {
    installNumberKeys(controls.groupCountField, controls.groupCountUpDown, groupCountKey,
                      confirmedGroupCount);
    installNumberKeys(controls.groupRepeatField, controls.groupRepeatUpDown, repeatKey,
                      confirmedRepeat);
}

void installRandomTextCountKeys(PracticeControls& controls) {
    // The random-text count takes the same keys as the group count but its own confirmation.
    installNumberKeys(controls.randomTextCountField, controls.randomTextCountUpDown, groupCountKey,
                      confirmedRandomTextCount);
    installNumberKeys(controls.wordRepeatField, controls.wordRepeatUpDown, repeatKey,
                      confirmedRepeat);
}

// These read the field's current text rather than the spin position, so unconfirmed typing counts,
// and nothing is written back.
int confirmedGroupCountOf(const PracticeControls& controls) {
    return confirmedGroupCount(toCp1252(controls.groupCountField->text()));
}

int confirmedRepeatOf(const PracticeControls& controls) {
    return confirmedRepeat(toCp1252(controls.groupRepeatField->text()));
}

int confirmedRandomTextCountOf(const PracticeControls& controls) {
    return confirmedRandomTextCount(toCp1252(controls.randomTextCountField->text()));
}

// The word repeat uses the same confirmation as the group repeat.
int confirmedWordRepeatOf(const PracticeControls& controls) {
    return confirmedRepeat(toCp1252(controls.wordRepeatField->text()));
}

} // namespace dittaro
