// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/answer_practice.h"

#include "material/answer_marking.h"
#include "material/practice_start.h"
#include "material/widgets/error_list_window.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/practice_texts.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dittaro {
namespace {

// The main Return key and the keypad Enter both count.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A held key types its character once; the next one counts after the key was released.
bool isHeldCharacter(const QKeyEvent& event) {
    // Backspace and Delete are left out so that holding them keeps erasing; eventFilter swallows
    // any other repeated key that types text.
    return event.isAutoRepeat() && !event.text().isEmpty() && event.key() != Qt::Key_Backspace &&
           event.key() != Qt::Key_Delete;
}

PracticeSource practiceSource(StartButton button) {
    switch (button) {
    case StartButton::Zeichen:
        return PracticeSource::Zeichen;
    case StartButton::Zufallstexte:
        return PracticeSource::Zufallstexte;
    case StartButton::Textfeld:
        return PracticeSource::Textfeld;
    case StartButton::Pruefung:
        return PracticeSource::Pruefung;
    case StartButton::None:
        break;
    }
    return PracticeSource::None;
}

} // namespace

AnswerPractice::AnswerPractice(AnswerPracticeContext context)
    : c_(std::move(context)), errorList_(new ErrorListWindow(c_.window)) {
    PracticeControls& p = c_.practice;
    p.textField->installEventFilter(this);
    // Both fields get the held-key rule, but Enter, '<' and '>' are handled only in the answer
    // field.
    p.answerField->installEventFilter(this);
    connect(p.ButtonFehlerAnzeigen, &QPushButton::clicked, this, [this] { markAnswer(); });
}

bool AnswerPractice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isHeldCharacter(key)) {
        return true;
    }
    // Elsewhere the key goes on unchanged, so the field types it as usual.
    if (watched == c_.practice.answerField && c_.currentTab() == kPlaybackTab) {
        return answerKey(key.key(), key.text());
    }
    return false;
}

bool AnswerPractice::answerKey(int key, const QString& text) {
    PracticeControls& p = c_.practice;
    // In Koch mode '<' and '>' step the level, are not typed, and then act as Enter below; without
    // Koch mode they are ordinary characters and the method returns false.
    const bool kochStep = text == QLatin1String(">") || text == QLatin1String("<");
    if (kochStep && c_.kochMode()) {
        // A disabled button does nothing, as the level is at its end.
        (text == QLatin1String(">") ? p.practiceKochRaiseButton : p.practiceKochLowerButton)
            ->click();
    } else if (!isEnter(key)) {
        return false;
    }
    AnswerEnterState enterState;
    enterState.exam = c_.examActive();
    // A disabled play button means playback is running.
    enterState.playbackRunning = !c_.playButton->isEnabled();
    enterState.wordDisplayShown =
        p.CheckBoxZeichenAnzeigen->isChecked() && !p.wordDisplay->isHidden();
    switch (dittaro::answerEnter(enterState)) {
    case AnswerEnter::LineBreak:
        // Returning false lets the field insert its own line break.
        return false;
    case AnswerEnter::TypeBlank:
        p.answerField->insertPlainText(QStringLiteral(" "));
        return true;
    case AnswerEnter::NewExercise:
        // The play button takes the focus even when the source does not restart on Enter.
        if (restartsOnEnter(practiceSource(c_.lastStart))) {
            lastStartButton()->click();
        }
        c_.playButton->setFocus();
        return true;
    case AnswerEnter::BackToPractice:
        backToPractice();
        return true;
    }
    return true;
}

void AnswerPractice::backToPractice() {
    PracticeControls& p = c_.practice;
    c_.selectTab(kPracticeTab);
    // The answer's length in characters decides whether the next step is a new exercise or the
    // marking.
    if (focusAfterAnswer(static_cast<std::size_t>(p.answerField->toPlainText().size())) ==
        FocusAfterAnswer::LastStartButton) {
        // The generated sources offer the next exercise at once.
        if (restartsOnEnter(practiceSource(c_.lastStart))) {
            lastStartButton()->setFocus();
        }
        // Once lastStart is None, lastStartButton returns null and markAnswer no longer marks as
        // groups until lastStart is set again.
        c_.lastStart = StartButton::None;
    } else {
        // The answer is marked next, through this button.
        p.ButtonFehlerAnzeigen->setEnabled(true);
        p.ButtonFehlerAnzeigen->setFocus();
    }
}

void AnswerPractice::markAnswer() {
    PracticeControls& p = c_.practice;
    const QString reference = p.textField->toPlainText();
    // With no reference text there is nothing to mark against, and the fields stay as they are.
    if (reference.isEmpty()) {
        return;
    }
    MarkingOptions options;
    options.groups = c_.lastStart == StartButton::Zeichen;
    // The intro flag is set only for groups from Zeichen Start in Koch mode, where
    // CharacterPool::draw sends an intro group before the drawn ones.
    options.kochIntro = options.groups && c_.kochMode();
    options.umlautExpansion = c_.umlautOption->isChecked();
    options.accentFolding = c_.accentOption->isChecked();
    options.szExpansion = c_.szOption->isChecked();
    const MarkingResult result =
        dittaro::markAnswer(toCp1252(reference), toCp1252(p.answerField->toPlainText()), options);

    // The messages are read for each marking, in the current language.
    const PracticeTexts texts = readPracticeTexts(c_.dataDatabase, c_.language());
    if (result.wordCountDiffers) {
        // The answer stays as typed, so the missing words can be filled in.
        c_.dialogs.information(c_.window, texts.wordCountMessage);
        return;
    }
    if (result.tooLong) {
        // As with a differing word count, nothing is marked and both fields keep their text.
        c_.dialogs.information(c_.window, texts.markingTooLong);
        return;
    }
    // The callback is optional and runs before any result dialog.
    if (c_.marked) {
        c_.marked(result, options);
    }
    errorList_->LabelErgebnis->setText(fromCp1252(
        resultLine(result.errors, result.characters, toCp1252(QLocale().decimalPoint()))));
    if (result.wrongWords.empty()) {
        c_.dialogs.information(c_.window,
                               QStringLiteral(">>>  ") + texts.noErrors + QStringLiteral("  <<<"));
    } else {
        errorList_->setTexts(texts.errorListCaption, texts.errorListLabel);
        errorList_->showErrors(result.wrongWords);
        c_.dialogs.exec(*errorList_);
    }
    // lastStartButton is null when lastStart is None, and then the focus stays where it is.
    if (QPushButton* button = lastStartButton()) {
        button->setFocus();
    }
    // Both fields take the marked texts only after the dialogs have run.
    p.textField->setPlainText(fromCp1252(result.reference));
    p.answerField->setPlainText(fromCp1252(result.answer));
}

QPushButton* AnswerPractice::lastStartButton() const {
    const PracticeControls& p = c_.practice;
    switch (c_.lastStart) {
    case StartButton::Zeichen:
        return p.ButtonZeichenStart;
    case StartButton::Zufallstexte:
        return p.ButtonZufallstexteStart;
    case StartButton::Textfeld:
        return p.ButtonTextfeldStart;
    case StartButton::Pruefung:
        return c_.examStartButton;
    case StartButton::None:
        break;
    }
    return nullptr;
}

} // namespace dittaro
