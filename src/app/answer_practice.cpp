// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/answer_practice.h"

#include "app/main_menu.h"
#include "app/practice_texts.h"
#include "app/tab_entry.h"
#include "engine/widgets/playback_controls.h"
#include "exam/widgets/exam_controls.h"
#include "material/answer_marking.h"
#include "material/practice_start.h"
#include "material/widgets/error_list_window.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace dittaro {
namespace {

// Both the main Return key and the keypad Enter key count as Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A held key types its character once; the next one counts after the key was released.
bool isHeldCharacter(const QKeyEvent& event) {
    // Backspace and Delete still repeat while held, so holding them keeps deleting. Keys that
    // carry no text, such as the arrows, also repeat, because their text is empty.
    return event.isAutoRepeat() && !event.text().isEmpty() && event.key() != Qt::Key_Backspace &&
           event.key() != Qt::Key_Delete;
}

// Turns the button that last started an exercise into its practice source, which restartsOnEnter
// then judges. StartButton::None, or a value outside the enum, gives PracticeSource::None.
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

// The text field Memo2 and the answer field Memo8 both get this object as event filter, so the
// held-key rule applies to both fields. Enter handling applies only to Memo8. The error list has
// the main window as Qt parent, so it is deleted along with the window.
AnswerPractice::AnswerPractice(MainWindowParts& parts, ShellState& state, Dialogs& dialogs,
                               std::filesystem::path dataDatabase, SelectTab selectTab)
    : parts_(parts), state_(state), dialogs_(dialogs), dataDatabase_(std::move(dataDatabase)),
      selectTab_(std::move(selectTab)), errorList_(new ErrorListWindow(parts.window)) {
    PracticeControls& p = *parts_.practice;
    p.Memo2->installEventFilter(this);
    p.Memo8->installEventFilter(this);
    connect(p.ButtonFehlerAnzeigen, &QPushButton::clicked, this, [this] { markAnswer(); });
}

// Only key presses are examined; every other event goes to the base class. Returning true swallows
// the key. Returning false lets the field type the key as usual.
bool AnswerPractice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isHeldCharacter(key)) {
        return true;
    }
    // The Enter rules apply only to the answer field, and only while the "Abspielen" tab is
    // current; elsewhere Enter types normally.
    if (watched == parts_.practice->Memo8 && parts_.tabs->currentIndex() == kPlaybackTab) {
        return answerKey(key.key(), key.text());
    }
    return false;
}

bool AnswerPractice::answerKey(int key, const QString& text) {
    PracticeControls& p = *parts_.practice;
    // With the Koch method on, ">" and "<" click a level button and then pass through the same
    // Enter decision below. With the method off, they return false and are typed like any other
    // character.
    const bool kochStep = text == QLatin1String(">") || text == QLatin1String("<");
    if (kochStep && state_.settings.voreinstellungen.KochMethode) {
        // A disabled button does nothing, as the level is at its end.
        (text == QLatin1String(">") ? p.ButtonKochHoch2 : p.ButtonKochRunter2)->click();
    } else if (!isEnter(key)) {
        return false;
    }
    // Playback counts as running while the play button BitBtn6 is disabled. The word display
    // counts as shown only when its checkbox is on and Memo1 is visible.
    AnswerEnterState enterState;
    enterState.exam = state_.exam.active();
    enterState.playbackRunning = !parts_.playback->BitBtn6->isEnabled();
    enterState.wordDisplayShown = p.CheckBoxZeichenAnzeigen->isChecked() && !p.Memo1->isHidden();
    switch (dittaro::answerEnter(enterState)) {
    // Returning false lets the field insert the line break itself.
    case AnswerEnter::LineBreak:
        return false;
    case AnswerEnter::TypeBlank:
        p.Memo8->insertPlainText(QStringLiteral(" "));
        return true;
    // The last start button is clicked only for sources that restartsOnEnter accepts. Focus moves
    // to the play button in either case.
    case AnswerEnter::NewExercise:
        if (restartsOnEnter(practiceSource(state_.lastStart))) {
            lastStartButton()->click();
        }
        parts_.playback->BitBtn6->setFocus();
        return true;
    case AnswerEnter::BackToPractice:
        backToPractice();
        return true;
    }
    // Reached only for a value outside the AnswerEnter enum; the key is then swallowed.
    return true;
}

// Switches to the practice tab first, then picks the focus from the answer's length. Resetting
// lastStart to None makes lastStartButton return null afterwards. In the other case "Fehler
// anzeigen" is enabled and focused, ready to mark the answer.
void AnswerPractice::backToPractice() {
    PracticeControls& p = *parts_.practice;
    selectTab_(kPracticeTab);
    if (focusAfterAnswer(static_cast<std::size_t>(p.Memo8->toPlainText().size())) ==
        FocusAfterAnswer::LastStartButton) {
        // The generated sources offer the next exercise at once.
        if (restartsOnEnter(practiceSource(state_.lastStart))) {
            lastStartButton()->setFocus();
        }
        state_.lastStart = StartButton::None;
    } else {
        p.ButtonFehlerAnzeigen->setEnabled(true);
        p.ButtonFehlerAnzeigen->setFocus();
    }
}

void AnswerPractice::markAnswer() {
    PracticeControls& p = *parts_.practice;
    const QString reference = p.Memo2->toPlainText();
    // With an empty reference text there is nothing to mark, so no message appears and the fields
    // stay as they are.
    if (reference.isEmpty()) {
        return;
    }
    const MainMenu& m = *parts_.menu;
    MarkingOptions options;
    // Group marking applies only after a "Zeichen" start, and the Koch introduction only on top of
    // it. For example, a "Textfeld" start with the Koch method on still gives kochIntro false.
    options.groups = state_.lastStart == StartButton::Zeichen;
    options.kochIntro = options.groups && state_.settings.voreinstellungen.KochMethode;
    options.umlautExpansion = m.Umlaute->isChecked();
    options.accentFolding = m.Akzente->isChecked();
    options.szExpansion = m.SZ->isChecked();
    const MarkingResult result =
        dittaro::markAnswer(toCp1252(reference), toCp1252(p.Memo8->toPlainText()), options);

    // The texts are read from the data database on every marking, in the language currently set.
    const PracticeTexts texts =
        readPracticeTexts(dataDatabase_, state_.settings.voreinstellungen.Sprache);
    if (result.wordCountDiffers) {
        // The answer stays as typed, so the missing words can be filled in.
        dialogs_.information(parts_.window, texts.wordCountMessage);
        return;
    }
    // This also returns before the fields are touched, so the typed answer stays.
    if (result.tooLong) {
        dialogs_.information(parts_.window, texts.markingTooLong);
        return;
    }
    // The decimal point comes from the current locale, so the result line's number follows the
    // user's locale.
    errorList_->LabelErgebnis->setText(fromCp1252(
        resultLine(result.errors, result.characters, toCp1252(QLocale().decimalPoint()))));
    if (result.wrongWords.empty()) {
        dialogs_.information(parts_.window,
                             QStringLiteral(">>>  ") + texts.noErrors + QStringLiteral("  <<<"));
    } else {
        errorList_->setTexts(texts.errorListCaption, texts.errorListLabel);
        errorList_->showErrors(result.wrongWords);
        dialogs_.exec(*errorList_);
    }
    // lastStartButton is null once lastStart is None, hence the check.
    if (QPushButton* button = lastStartButton()) {
        button->setFocus();
    }
    // Both fields are replaced by the texts the marking returned, converted back from
    // Windows-1252.
    p.Memo2->setPlainText(fromCp1252(result.reference));
    p.Memo8->setPlainText(fromCp1252(result.answer));
}

// An exam start maps to the exam controls' Button1. StartButton::None, or a value outside the
// enum, gives nullptr.
QPushButton* AnswerPractice::lastStartButton() const {
    const PracticeControls& p = *parts_.practice;
    switch (state_.lastStart) {
    case StartButton::Zeichen:
        return p.ButtonZeichenStart;
    case StartButton::Zufallstexte:
        return p.ButtonZufallstexteStart;
    case StartButton::Textfeld:
        return p.ButtonTextfeldStart;
    case StartButton::Pruefung:
        return parts_.exam->Button1;
    case StartButton::None:
        break;
    }
    return nullptr;
}

} // namespace dittaro
