// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tab_entry.h"

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/status_texts.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "exam/widgets/exam_controls.h"
#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/timing_graph_view.h"
#include "material/widgets/practice_controls.h"
#include "material/widgets/text_file_menu.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>

namespace dittaro {
namespace {

// Rule predicate that holds for every tab.
bool anyTab(int) {
    return true;
}
// on<T> holds only for tab T and notOn<T> for every other tab, so each pair of rows below runs
// exactly one of its two steps on any entry.
template <int T> bool on(int tab) {
    return tab == T;
}
template <int T> bool notOn(int tab) {
    return tab != T;
}

// The answer field white and usable, or grey and locked.
void showAnswerFieldUsable(QPlainTextEdit* field, bool usable) {
    // A locked field gets the window colour both as its background role and through the style
    // sheet; a usable one drops the style sheet and returns to the base colour.
    field->setBackgroundRole(usable ? QPalette::Base : QPalette::Window);
    field->setStyleSheet(
        usable ? QString() : QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    field->setEnabled(usable);
}

} // namespace

// Leave steps run for every tab other than the one entered, not only for the tab left before, so
// each of them must be harmless when repeated. Entering the settings tab runs commonSteps,
// enterSettingsTab, leavePracticeTab, leavePlaybackTab and leaveKeyingTab, in that order.
void TabEntry::enter(int tab) {
    // One row: a predicate on the tab index and the member function to run when it holds.
    struct TabRule {
        bool (*applies)(int tab);
        void (TabEntry::*steps)();
    };
    // In this order; later work adds its steps to the rows of its tabs.
    static const TabRule kTabRules[] = {
        {anyTab, &TabEntry::commonSteps},
        {notOn<kSettingsTab>, &TabEntry::leaveSettingsTab},
        {on<kSettingsTab>, &TabEntry::enterSettingsTab},
        {on<kPracticeTab>, &TabEntry::enterPracticeTab},
        {notOn<kPracticeTab>, &TabEntry::leavePracticeTab},
        {on<kPlaybackTab>, &TabEntry::enterPlaybackTab},
        {notOn<kPlaybackTab>, &TabEntry::leavePlaybackTab},
        {notOn<kKeyingTab>, &TabEntry::leaveKeyingTab},
        {on<kKeyingTab>, &TabEntry::enterKeyingTab},
    };
    // commonSteps hides first, so each enter step shows only what its tab needs. A leave step that
    // comes after an enter step, such as leavePlaybackTab after enterPracticeTab, must not hide
    // anything that tab shows.
    for (const TabRule& rule : kTabRules) {
        if (rule.applies(tab)) {
            (this->*rule.steps)();
        }
    }
}

// Runs first on every entry, whatever the tab.
void TabEntry::commonSteps() {
    // Unticking runs the switch-off steps of keyboard Morse.
    parts_.keyboard->CheckBoxTastaturmorsen->setChecked(false);
    const PracticeControls& p = *parts_.practice;
    const KeyingControls& k = *parts_.keying;
    const PlaybackControls& b = *parts_.playback;
    // Everything tab-specific is hidden on every entry; the enter step of the new tab shows its
    // own widgets again.
    for (QWidget* widget : std::initializer_list<QWidget*>{p.wordDisplay,
                                                           p.textField,
                                                           p.textCover,
                                                           p.answerField,
                                                           k.keyingTemplate,
                                                           k.decoderText,
                                                           parts_.keyboard->MemoTastatur,
                                                           k.PanelTaste,
                                                           parts_.audioInput->audioInputPanel,
                                                           k.PaintBoxGraph,
                                                           k.ScrollBarGraph,
                                                           k.RadioGroupSpeicher,
                                                           b.replaySpeedSlider,
                                                           b.LabelWiedergabe,
                                                           b.replaySpeedValueLabel,
                                                           k.GroupBoxAufzeichnung,
                                                           b.replayButton,
                                                           b.replayStopButton,
                                                           b.replayPauseButton,
                                                           k.CheckBoxRev,
                                                           k.CheckBoxSoftwareKeyer,
                                                           k.ButtonDecodieren,
                                                           k.LabelSpeed,
                                                           k.keyerSpeedField,
                                                           k.keyerSpeedUpDown,
                                                           k.LabelBpMKeyer,
                                                           k.decoderSpeedField,
                                                           k.decoderSpeedUpDown,
                                                           k.LabelBpMDecoder,
                                                           parts_.keyboard->keyboardMorseExamBox}) {
        widget->hide();
    }
    // Export items start from what is allowed; the settings and practice entries then disable them
    // all again.
    parts_.exportItems->enableAllowed();
}

void TabEntry::leaveSettingsTab() {
    // The sound test is stopped whenever another tab is entered.
    parts_.tone->stopSoundTest();
    parts_.settingsPage->hide();
    // These two menus are usable only on the settings tab; enterSettingsTab enables them again.
    parts_.menu->Ersetze->menuAction()->setEnabled(false);
    parts_.menu->RS232->menuAction()->setEnabled(false);
}

void TabEntry::enterSettingsTab() {
    const MainMenu& m = *parts_.menu;
    setTitle();
    parts_.exportItems->disableAll();
    m.SpeichernAls->setEnabled(false);
    m.Speichern->setEnabled(false);
    m.BildschirmTasten->menuAction()->setEnabled(true);
    // The Koch field is set before clear(1, 7), which leaves field 8 alone, so the Koch state is
    // the only status text on this tab.
    refreshKochField();
    parts_.status->clear(1, 7);
    parts_.settingsPage->show();
    m.Ersetze->menuAction()->setEnabled(true);
    m.RS232->menuAction()->setEnabled(true);
}

void TabEntry::enterPracticeTab() {
    const MainMenu& m = *parts_.menu;
    PracticeControls& p = *parts_.practice;
    setTitle();
    // All export items are off here; the five menu actions below are enabled instead.
    parts_.exportItems->disableAll();
    for (QAction* item : {m.ImportZufallstextdatei, m.SpeichernAls, m.Speichern,
                          m.ExportZufallstextdatei, m.ZufallstexttabelleLoeschen}) {
        item->setEnabled(true);
    }
    refreshKochField();
    // Field 6 is emptied, fields 4, 5 and 7 show the timing, field 3 shows the text file's name,
    // and fields 1 and 2 are cleared.
    parts_.status->set(6, QString());
    showTimingFields(true);
    parts_.status->set(3, parts_.textFiles->shownName());
    parts_.status->clear(1, 2);

    // An answer shorter than five characters is dropped. "abc" is cleared, which leaves the field
    // grey and locked and ButtonFehlerAnzeigen disabled; "abcde" stays and keeps both usable.
    if (p.answerField->toPlainText().size() < 5) {
        p.answerField->clear();
    }
    const bool answered = !p.answerField->toPlainText().isEmpty();
    showAnswerFieldUsable(p.answerField, answered);
    p.ButtonFehlerAnzeigen->setEnabled(answered);
    p.answerField->show();
    p.textField->show();
    parts_.keying->decoderText->clear();
    for (QWidget* widget : {static_cast<QWidget*>(p.GroupBoxZufallstexte),
                            static_cast<QWidget*>(p.GroupBoxZufallszeichen),
                            static_cast<QWidget*>(p.GroupBoxTextfeld),
                            static_cast<QWidget*>(parts_.exam->examStartGroup),
                            static_cast<QWidget*>(p.ButtonFehlerAnzeigen)}) {
        widget->show();
    }
    // Focus goes to ButtonZeichenStart only when that button started the last run.
    if (practice_.lastStart == StartButton::Zeichen) {
        p.ButtonZeichenStart->setFocus();
    }
}

void TabEntry::leavePracticeTab() {
    const MainMenu& m = *parts_.menu;
    const PracticeControls& p = *parts_.practice;
    // Disables the three actions that enterPracticeTab enabled besides saving; Speichern and
    // SpeichernAls are set by whichever tab is entered.
    for (QAction* item :
         {m.ImportZufallstextdatei, m.ExportZufallstextdatei, m.ZufallstexttabelleLoeschen}) {
        item->setEnabled(false);
    }
    for (QWidget* widget : {static_cast<QWidget*>(p.GroupBoxZufallstexte),
                            static_cast<QWidget*>(p.GroupBoxZufallszeichen),
                            static_cast<QWidget*>(p.GroupBoxTextfeld),
                            static_cast<QWidget*>(parts_.exam->examStartGroup),
                            static_cast<QWidget*>(p.ButtonFehlerAnzeigen)}) {
        widget->hide();
    }
}

void TabEntry::enterPlaybackTab() {
    const MainMenu& m = *parts_.menu;
    PracticeControls& p = *parts_.practice;
    const PlaybackControls& b = *parts_.playback;
    setTitle();
    // The play button is shown further down but stays disabled on entry.
    b.playButton->setEnabled(false);
    m.SpeichernAls->setEnabled(false);
    m.Speichern->setEnabled(false);
    refreshKochField();
    parts_.status->set(6, QString());
    // The timing shows only when the last run was started with Zeichen, Zufallstexte or Pruefung;
    // otherwise fields 4, 5 and 7 are emptied.
    showTimingFields(practice_.lastStart == StartButton::Zeichen ||
                     practice_.lastStart == StartButton::Zufallstexte ||
                     practice_.lastStart == StartButton::Pruefung);
    // Field 3 is emptied, and fields 1 and 2 show the timing file's name and duration.
    parts_.status->set(3, QString());
    showTimingFileFields();
    // Unlike on the practice tab, the answer field is always usable here.
    showAnswerFieldUsable(p.answerField, true);
    for (QPushButton* button :
         {b.wordForwardButton, b.wordBackButton, b.playButton, b.pauseButton, b.stopButton}) {
        button->show();
    }
    // During an exam the word checkbox is locked and the exam controls are shown; otherwise the
    // checkbox is locked only while a recording is present.
    if (practice_.exam.active()) {
        p.CheckBoxZeichenAnzeigen->setEnabled(false);
        parts_.keyboard->keyboardMorseExamBox->show();
        parts_.exam->examRunGroup->show();
    } else {
        p.CheckBoxZeichenAnzeigen->setEnabled(!practice_.timing.recordingPresent);
        parts_.keyboard->CheckBoxTastaturmorsen->show();
        // Shown from the start when the program starts on this tab.
        parts_.exam->examRunGroup->hide();
    }
    // Exactly one of wordDisplay and textCover is visible: the words show only with no exam, no
    // recording and the box ticked.
    const bool wordsShown = !practice_.exam.active() && !practice_.timing.recordingPresent &&
                            p.CheckBoxZeichenAnzeigen->isChecked();
    p.wordDisplay->setVisible(wordsShown);
    p.textCover->setVisible(!wordsShown);
    p.CheckBoxZeichenAnzeigen->show();
    p.answerField->show();
}

void TabEntry::leavePlaybackTab() {
    const PracticeControls& p = *parts_.practice;
    const PlaybackControls& b = *parts_.playback;
    // Any running exam is cancelled on entering any tab but playback, because this step runs for
    // all of them.
    practice_.exam.cancel();
    parts_.exam->examRunGroup->hide();
    for (QPushButton* button : {b.wordForwardButton, b.wordBackButton}) {
        // The word buttons are disabled as well as hidden, and enterPlaybackTab shows them without
        // enabling them.
        button->setEnabled(false);
        button->hide();
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{
             b.playButton, b.pauseButton, b.stopButton, p.CheckBoxZeichenAnzeigen,
             parts_.keyboard->CheckBoxTastaturmorsen, p.wordDisplay}) {
        widget->hide();
    }
}

void TabEntry::leaveKeyingTab() {
    // Runs on every entry to a tab other than keying, so the slider is at 10 whenever keying is
    // entered from elsewhere.
    parts_.playback->replaySpeedSlider->setValue(10);
}

void showKeyingSpeedField(MainWindowParts& parts, const ShellState& state) {
    // Reads the tab widget's current index, so it sets nothing unless the keying tab is already
    // current when enter() runs.
    if (parts.tabs->currentIndex() != kKeyingTab) {
        return;
    }
    const KeyingControls& k = *parts.keying;
    // With the keyer ticked at position 60 and the unit "BpM", field 4 reads "60 BpM".
    parts.status->set(4, k.CheckBoxSoftwareKeyer->isChecked()
                             ? speedStatusText(k.keyerSpeedUpDown->position(), state.speedUnit)
                             : QString());
}

void TabEntry::enterKeyingTab() {
    const MainMenu& m = *parts_.menu;
    KeyingControls& k = *parts_.keying;
    const PlaybackControls& b = *parts_.playback;
    setTitle();
    for (QAction* item : {m.SpeichernAls, m.Speichern, m.BildschirmTasten->menuAction()}) {
        item->setEnabled(true);
    }
    // Fields 4 to 8 are cleared first. Field 4 may then get the keyer speed and field 3 the text
    // file's name, while fields 1 and 2 show the timing file.
    parts_.status->clear(4, 8);
    showKeyingSpeedField(parts_, state_);
    parts_.status->set(3, parts_.textFiles->shownName());
    showTimingFileFields();
    k.PanelTaste->show();
    parts_.audioInput->audioInputPanel->show();
    k.keyingTemplate->show();
    // Mode 3 shows the graph and its scroll bar in place of the decoder text; any other mode shows
    // the text.
    const bool graph = m.keyingMode() == 3;
    k.PaintBoxGraph->setVisible(graph);
    k.ScrollBarGraph->setVisible(graph);
    k.decoderText->setVisible(!graph);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             k.ButtonDecodieren, k.LabelSpeed, k.keyerSpeedField, k.keyerSpeedUpDown,
             k.LabelBpMKeyer, k.decoderSpeedField, k.decoderSpeedUpDown, k.LabelBpMDecoder,
             b.replaySpeedSlider, b.LabelWiedergabe, b.replaySpeedValueLabel, k.CheckBoxRev,
             k.CheckBoxSoftwareKeyer, k.RadioGroupSpeicher, k.GroupBoxAufzeichnung, b.replayButton,
             b.replayStopButton, b.replayPauseButton}) {
        widget->show();
    }
    // Re-enabled on every entry, whatever state they were left in.
    b.replaySpeedSlider->setEnabled(true);
    k.CheckBoxSoftwareKeyer->setEnabled(true);
    k.ButtonAufnahmeStart->setEnabled(true);
    // Without the software keyer, Rev, the memory choice and the keyer speed controls are locked
    // while the decoder speed stays adjustable. With the keyer ticked, Rev is enabled and the
    // other controls keep their enabled state.
    const bool keyer = k.CheckBoxSoftwareKeyer->isChecked();
    k.CheckBoxRev->setEnabled(keyer);
    if (!keyer) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{k.RadioGroupSpeicher, k.LabelSpeed, k.keyerSpeedField,
                                             k.keyerSpeedUpDown, k.LabelBpMKeyer}) {
            widget->setEnabled(false);
        }
        k.decoderSpeedField->setEnabled(true);
        k.decoderSpeedUpDown->setEnabled(true);
    }
}

void TabEntry::refreshTimingFields() {
    const int tab = parts_.tabs->currentIndex();
    // Only the practice and playback tabs show timing; on other tabs the fields are left as they
    // are.
    if (tab == kPracticeTab || tab == kPlaybackTab) {
        showTimingFields(true);
    }
}

void TabEntry::refreshKochField() {
    const Voreinstellungen& v = state_.settings.voreinstellungen;
    // kochStatusField() gives empty text outside Koch mode, so field 8 is cleared then.
    parts_.status->set(8, kochStatusField(v.KochMethode, v.KochString, v.KochStufe));
}

void TabEntry::setTitle() {
    // The same fixed title for every tab, read as Latin-1.
    parts_.window->setWindowTitle(QString::fromLatin1(kWindowTitle));
}

void TabEntry::showTimingFields(bool show) {
    const TimingControls& t = *parts_.timing;
    // With show false, fields 7, 5 and 4 are emptied rather than keeping old values; field 5 is
    // also empty while Farnsworth is off.
    parts_.status->set(7, show ? ratioStatusText(t.ratioText()) : QString());
    parts_.status->set(5, show ? farnsworthStatusText(t.values(), state_.speedUnit) : QString());
    parts_.status->set(4, show ? speedStatusText(t.values().speed, state_.speedUnit) : QString());
}

void TabEntry::showTimingFileFields() {
    // Field 1 gets the duration as the engine wrote it, which StatusFields::set() reformats for
    // the interface language.
    parts_.status->set(2, practice_.timing.fileName);
    parts_.status->set(1, practice_.timing.duration);
}

} // namespace dittaro
