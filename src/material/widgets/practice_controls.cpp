// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/practice_controls.h"

#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"
#include "platform/widgets/up_down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dittaro {
namespace {

// Each count field starts with its default count as text and is right-aligned, like the numbers it
// holds.
QLineEdit* countEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The up-down only moves between minimum and maximum: 2 to 99 for the number of groups, 1 to 3 for
// the repeats and 1 to 40 for the number of random texts.
UpDown* countUpDown(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* upDown = named(new UpDown(parent), name);
    upDown->setRange(minimum, maximum);
    return upDown;
}

// Tab moves the focus to the next control instead of typing a tab character into the field.
QPlainTextEdit* plainTextField(QWidget* parent, const char* name) {
    auto* field = named(new QPlainTextEdit(parent), name);
    field->setTabChangesFocus(true);
    return field;
}

} // namespace

// Every widget gets a Qt parent that deletes it along with itself. The group boxes sit on
// `parent`, and their contents sit inside them, placed at fixed positions within the box.
PracticeControls::PracticeControls(QWidget* parent) {
    GroupBoxZufallszeichen =
        named(new QGroupBox(QStringLiteral("Zufallszeichen"), parent), "GroupBoxZufallszeichen");
    QGroupBox* g = GroupBoxZufallszeichen;
    LabelAnzahlGruppen = named(new QLabel(QStringLiteral("Anzahl:"), g), "LabelAnzahlGruppen");
    groupCountField = countEdit(g, "groupCountField", QStringLiteral("5"));
    // The field's starting text "5" and the up-down's range 2 to 99 are set separately here, and
    // nothing in this constructor links them.
    groupCountUpDown = countUpDown(g, "groupCountUpDown", 2, 99);
    groupRepeatField = countEdit(g, "groupRepeatField", QStringLiteral("1"));
    groupRepeatUpDown = countUpDown(g, "groupRepeatUpDown", 1, 3);
    ButtonZeichenStart =
        named(new QPushButton(QStringLiteral("Zeichen Start"), g), "ButtonZeichenStart");
    practiceKochLowerButton =
        named(new QPushButton(QStringLiteral("<"), g), "practiceKochLowerButton");
    practiceKochRaiseButton =
        named(new QPushButton(QStringLiteral(">"), g), "practiceKochRaiseButton");
    // Each count field ends where its up-down begins. For example, the field at 110 with width 40
    // ends at 150, where groupCountUpDown is placed, and 186 plus 30 gives 216 for the repeat
    // pair.
    design::place(LabelAnzahlGruppen, 12, 26, 96, 22);
    design::place(groupCountField, 110, 24, 40, 24);
    design::place(groupCountUpDown, 150, 24, 17, 24);
    design::place(groupRepeatField, 186, 24, 30, 24);
    design::place(groupRepeatUpDown, 216, 24, 17, 24);
    design::place(ButtonZeichenStart, 12, 56, 160, 28);
    design::place(practiceKochLowerButton, 190, 56, 40, 28);
    design::place(practiceKochRaiseButton, 236, 56, 40, 28);

    GroupBoxZufallstexte =
        named(new QGroupBox(QStringLiteral(" Zufallstexte "), parent), "GroupBoxZufallstexte");
    g = GroupBoxZufallstexte;
    randomTextTableBox = named(new QComboBox(g), "randomTextTableBox");
    LabelAnzahlTexte = named(new QLabel(QStringLiteral("Anzahl:"), g), "LabelAnzahlTexte");
    randomTextCountField = countEdit(g, "randomTextCountField", QStringLiteral("1"));
    randomTextCountUpDown = countUpDown(g, "randomTextCountUpDown", 1, 40);
    wordRepeatField = countEdit(g, "wordRepeatField", QStringLiteral("1"));
    wordRepeatUpDown = countUpDown(g, "wordRepeatUpDown", 1, 3);
    ButtonZufallstexteStart =
        named(new QPushButton(QStringLiteral("Zufallstexte Start"), g), "ButtonZufallstexteStart");
    // The table list takes the first row of the box across its full width, so the count row sits
    // at 56 and the start button at 88, one row lower than in "Zufallszeichen".
    design::place(randomTextTableBox, 12, 24, 264, 26);
    design::place(LabelAnzahlTexte, 12, 58, 96, 22);
    design::place(randomTextCountField, 110, 56, 40, 24);
    design::place(randomTextCountUpDown, 150, 56, 17, 24);
    design::place(wordRepeatField, 186, 56, 30, 24);
    design::place(wordRepeatUpDown, 216, 56, 17, 24);
    design::place(ButtonZufallstexteStart, 12, 88, 160, 28);

    GroupBoxTextfeld = named(new QGroupBox(QStringLiteral("Textfeld"), parent), "GroupBoxTextfeld");
    ButtonTextfeldStart = named(new QPushButton(QStringLiteral("Textfeld Start"), GroupBoxTextfeld),
                                "ButtonTextfeldStart");
    design::place(ButtonTextfeldStart, 12, 24, 160, 28);

    // The practice fields and "Fehler anzeigen" are children of `parent` with no group box, and
    // they are not positioned here.
    ButtonFehlerAnzeigen =
        named(new QPushButton(QStringLiteral("Fehler anzeigen"), parent), "ButtonFehlerAnzeigen");

    textField = plainTextField(parent, "textField");
    answerField = plainTextField(parent, "answerField");
    wordDisplay = plainTextField(parent, "wordDisplay");
    // The word display only shows the text the practice sends, so the user cannot edit it.
    wordDisplay->setReadOnly(true);
    textCover = plainTextField(parent, "textCover");
    textCover->setReadOnly(true);
    // The cover cannot take focus, so neither Tab nor a click lands in it. Its background uses the
    // palette's mid colour to make it grey.
    textCover->setFocusPolicy(Qt::NoFocus);
    textCover->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(mid); }"));
    CheckBoxZeichenAnzeigen =
        named(new QCheckBox(QStringLiteral("Wörter/Gruppen anzeigen"), parent),
              "CheckBoxZeichenAnzeigen");
}

} // namespace dittaro
