// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/listening_practice.h"

#include "common/character_set_text.h"
#include "common/text.h"
#include "engine/element_sequence.h"
#include "engine/sound_settings.h"
#include "engine/tmorse.h"
#include "engine/tmorse2.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "keying/widgets/current_timing.h"
#include "material/practice_start.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/group_field_keys.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace dittaro {
namespace {

// Interface texts of the start flow: texte_06 column 13 (nothing to draw groups from) and
// column 14 (no text to play), both shown with "!" appended.
constexpr int kNoCharactersMessage = 13;
constexpr int kNoTextMessage = 14;

template <std::size_t N> int checkedItem(const std::array<QAction*, N>& items) {
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool generated(StartButton source) {
    return source == StartButton::Zeichen || source == StartButton::Zufallstexte ||
           source == StartButton::Pruefung;
}

} // namespace

int ListeningMenuItems::checkedDelay() const {
    return displayDelays[0]->isChecked() ? 1 : displayDelays[2]->isChecked() ? 3 : 2;
}

ListeningPractice::ListeningPractice(ListeningPracticeContext context, StartButton& lastStart)
    : c_(std::move(context)), lastStart_(lastStart) {
    player_ = std::make_unique<ListeningPlayer>(
        c_.audio, timers_, c_.sound, static_cast<PlayerEvents&>(*this),
        [this](std::function<void()> update) { guiThread_.post(std::move(update)); });
    installCharacterSetKeys(c_.characterSet);
    installGroupCountKeys(c_.practice);
    connectControls();
}

ListeningPractice::~ListeningPractice() = default;

void ListeningPractice::connectControls() {
    PracticeControls& p = c_.practice;
    PlaybackControls& b = c_.playback;
    const ListeningMenuItems& m = c_.menu;
    CharacterSetControls& characterSet = c_.characterSet;

    connect(p.ButtonZeichenStart, &QPushButton::clicked, this,
            [this] { start(StartButton::Zeichen); });
    connect(p.ButtonZufallstexteStart, &QPushButton::clicked, this,
            [this] { start(StartButton::Zufallstexte); });
    connect(p.ButtonTextfeldStart, &QPushButton::clicked, this,
            [this] { start(StartButton::Textfeld); });
    connect(c_.examStartButton, &QPushButton::clicked, this,
            [this] { start(StartButton::Pruefung); });
    connect(b.playButton, &QPushButton::clicked, this, [this] { startPlayback(); });
    connect(b.pauseButton, &QPushButton::clicked, this, [this] {
        const bool resuming = !buttons_.stop;
        player_->togglePause();
        if (resuming && c_.currentTab() == kPlaybackTab) {
            c_.practice.answerField->setFocus();
        }
    });
    connect(b.stopButton, &QPushButton::clicked, this, [this] {
        player_->stop();
        if (c_.currentTab() == kPlaybackTab) {
            c_.practice.answerField->setFocus();
        }
    });
    connect(b.wordForwardButton, &QPushButton::clicked, this, [this] { player_->stepForward(); });
    connect(b.wordBackButton, &QPushButton::clicked, this, [this] { player_->stepBack(); });

    // A text put into the field by other means (a file, "Neu", a marking) is the learner's
    // to read; a start sets the flag after it has filled the field.
    connect(p.textField, &QPlainTextEdit::textChanged, this, [this] { unheard_ = false; });
    // Every change of the set drawn from makes the pool stale.
    connect(characterSet.characterSetField, &QLineEdit::textChanged, this,
            [this] { pool_.empty(); });
    connect(c_.kochModeBox, &QCheckBox::toggled, this, [this] { pool_.empty(); });
    for (QPushButton* level : {c_.kochRaiseButton, c_.kochLowerButton, p.practiceKochRaiseButton,
                               p.practiceKochLowerButton}) {
        connect(level, &QPushButton::clicked, this, [this] { pool_.empty(); });
    }
    for (QAction* order : {m.koch1, m.koch2}) {
        connect(order, &QAction::triggered, this, [this] { pool_.empty(); });
    }
    // A click stores the group length in the value of the current mode.
    for (int i = 0; i < 4; ++i) {
        connect(characterSet.RadioButtonGroupLength[i], &QAbstractButton::clicked, this,
                [this, i] { c_.storeGroupLength(i); });
    }
    connect(m.examGroups, &QAction::triggered, this, [this] { examGroups(); });
    for (QAction* delay : m.displayDelays) {
        connect(delay, &QAction::triggered, this,
                [this] { player_->setDisplayDelay(displayDelayMs(c_.menu.checkedDelay())); });
    }
}

void ListeningPractice::start(StartButton source) {
    if (source == StartButton::None) {
        return;
    }
    PracticeControls& p = c_.practice;
    lastStart_ = source;
    p.textCover->show();
    p.textCover->raise();
    p.answerField->clear();
    c_.keyboardMorseBox->setChecked(false);
    enableSources(false);
    c_.status.clear(1, 2);
    c_.window->repaint();

    c_.morse2.setSpeed(c_.timing.values().speed);
    c_.morse2.clearLists();
    c_.morse.setText({});
    c_.currentTiming.text.clear();
    c_.currentTiming.decodable = false;
    wordDisplayBlocked_ = false;

    const bool prepared = source == StartButton::Zeichen        ? prepareGroups()
                          : source == StartButton::Zufallstexte ? prepareRandomTexts()
                          : source == StartButton::Pruefung     ? prepareExam()
                                                                : prepareTextField();
    if (prepared) {
        prepareStartedPractice();
    }
}

bool ListeningPractice::prepareGroups() {
    PracticeControls& p = c_.practice;
    const KochDraw koch = c_.koch();
    QLineEdit* characterSet = c_.characterSet.characterSetField;
    GroupRequest request;
    request.characterSet = characterSetFromUtf32(characterSet->text().toStdU32String());
    request.groupLength = c_.characterSet.groupLengthIndex() + 2;
    request.count = confirmedGroupCountOf(p);
    request.repeat = confirmedRepeatOf(p);
    request.kochMode = koch.on;
    request.kochOrder = koch.order;
    request.kochLevel = koch.level;

    wordDisplayList_.clear();
    GroupDrawResult result = pool_.draw(request);
    if (result.characterSet) {
        // The pool was emptied for the new set and has been drawn from since.
        const QSignalBlocker keepPool(characterSet);
        characterSet->setText(fromCp1252(*result.characterSet));
    }
    if (result.nothingToDraw) {
        abandonStart(kNoCharactersMessage);
        return false;
    }
    c_.morse2.groups() = result.exercise.groupList;
    c_.morse2.convertGroups(checkedItem(c_.menu.groupGaps));
    const QString text = fromCp1252(result.exercise.practiceText);
    p.textField->setPlainText(text);
    c_.keyingTemplate->setPlainText(text);
    wordDisplayList_ = std::move(result.exercise.wordDisplayList);
    return true;
}

bool ListeningPractice::prepareRandomTexts() {
    wordDisplayList_.clear();
    std::optional<GroupExercise> drawn = c_.drawRandomTexts();
    if (!drawn) {
        // Nothing to draw from, or the library's failure has been shown.
        abandonStart(std::nullopt);
        return false;
    }
    if (trimmed(drawn->practiceText).empty()) {
        abandonStart(kNoTextMessage);
        return false;
    }
    c_.morse2.groups() = drawn->groupList;
    c_.morse2.convertRandomTexts(checkedItem(c_.menu.wordGaps));
    const QString text = fromCp1252(drawn->practiceText);
    c_.practice.textField->setPlainText(text);
    c_.keyingTemplate->setPlainText(text);
    wordDisplayList_ = std::move(drawn->wordDisplayList);
    return true;
}

bool ListeningPractice::prepareTextField() {
    PracticeControls& p = c_.practice;
    TextFieldPractice practice = prepareTextFieldPractice(toCp1252(p.textField->toPlainText()));
    if (practice.abandoned) {
        abandonStart(kNoTextMessage);
        return false;
    }
    if (practice.keyingTemplate) {
        c_.keyingTemplate->setPlainText(fromCp1252(*practice.keyingTemplate));
    }
    if (practice.answer) {
        p.answerField->setPlainText(fromCp1252(*practice.answer));
    }
    wordDisplayBlocked_ = practice.wordDisplayBlocked;
    // The conversion options are those of the menu "Ersetze", which the window keeps in
    // the converter.
    c_.morse.setText(practice.textToConvert);
    c_.morse.convert();
    c_.currentTiming.text = c_.morse.timingText();
    wordDisplayList_ = std::move(practice.wordDisplayList);
    return true;
}

bool ListeningPractice::prepareExam() {
    wordDisplayBlocked_ = true;
    wordDisplayList_.clear();
    std::optional<ExamText> exam = c_.composeExam(c_.timing.values().speed);
    if (!exam) {
        abandonStart(std::nullopt);
        return false;
    }
    c_.morse2.groups() = std::move(exam->sections);
    c_.morse2.convertExamText();
    const QString text = fromCp1252(exam->text);
    c_.practice.textField->setPlainText(text);
    c_.keyingTemplate->setPlainText(text);
    return true;
}

void ListeningPractice::abandonStart(std::optional<int> messageColumn) {
    if (messageColumn) {
        c_.dialogs.information(c_.window,
                               fromCp1252(c_.interfaceText("texte_06", *messageColumn) + "!"));
    }
    c_.practice.textCover->hide();
    enableSources(true);
    lastStart_ = StartButton::None;
}

void ListeningPractice::enableSources(bool enabled) {
    PracticeControls& p = c_.practice;
    for (QWidget* control : std::initializer_list<QWidget*>{
             p.GroupBoxZufallszeichen, p.GroupBoxTextfeld, c_.examGroup, p.ButtonZeichenStart,
             p.ButtonTextfeldStart, p.ButtonZufallstexteStart, c_.examStartButton}) {
        control->setEnabled(enabled);
    }
    // The random texts need a table to draw from.
    p.GroupBoxZufallstexte->setEnabled(enabled && c_.randomTextTables() > 0);
}

void ListeningPractice::prepareStartedPractice() {
    PracticeControls& p = c_.practice;
    PlaybackControls& b = c_.playback;
    p.wordDisplay->clear();
    b.replaySpeedSlider->setValue(10);
    // A converted text counts at the speed factor just set; generated material rounds to
    // whole seconds and shows nothing below half a second.
    const std::string duration = lastStart_ == StartButton::Textfeld
                                     ? scaledDurationText(timingTextTotalMs(c_.currentTiming.text),
                                                          b.replaySpeedSlider->value())
                                     : durationText(c_.morse2.totalMs());
    c_.currentTiming.duration = QString::fromStdString(duration);
    c_.status.set(1, c_.currentTiming.duration);

    c_.exportItems.allowAll();
    if (lastStart_ == StartButton::Pruefung) {
        c_.prepareExam();
        // Nothing of an exam is exported while its group is shown.
        c_.exportItems.allowNone();
    }
    buttons_ = ListeningButtons{true, false, false, false};
    freshPractice_ = true;
    // A drawn practice; the text field's own text was there to read before its start.
    unheard_ = lastStart_ != StartButton::Textfeld;
    // Each practice its own band: played again or exported, it sounds the same.
    bandSeed_.reset();
    playedBand_.reset();
    if (lastStart_ == StartButton::Textfeld && c_.importingOnKeyingTab()) {
        // A text imported on the "Gebeübung" tab is practised there, replayed clean.
        b.replayButton->setEnabled(true);
        c_.selectTab(kKeyingTab);
        b.replayButton->setFocus();
    } else {
        if (lastStart_ != StartButton::Pruefung) {
            bandSeed_ = newBandSeed();
        }
        c_.selectTab(kPlaybackTab);
        b.playButton->setEnabled(true);
        b.playButton->setFocus();
    }
    enableSources(true);
}

void ListeningPractice::tabEntered(int tab) {
    if (tab == kPracticeTab && unheard_) {
        // The practice stays covered until it has been heard, so it is not read beforehand.
        c_.practice.textCover->show();
        c_.practice.textCover->raise();
    }
    if (tab != kPlaybackTab) {
        // Leaving the tab ends its playback.
        player_->stop();
        return;
    }
    // A playback still running is that of this tab (re-entered before its stop was heard)
    // unless a start button has prepared a new practice since.
    if (!playing_ || freshPractice_) {
        preparePlayback();
    }
    freshPractice_ = false;
    applyButtons();
    if (wordDisplayBlocked_) {
        c_.practice.CheckBoxZeichenAnzeigen->setEnabled(false);
    }
}

void ListeningPractice::examEnded() {
    wordDisplayBlocked_ = false;
    player_->setWordDisplayBlocked(false);
    if (c_.currentTab() != kPlaybackTab) {
        return; // the tab's entry steps show it as it is now
    }
    PracticeControls& p = c_.practice;
    p.CheckBoxZeichenAnzeigen->setEnabled(!c_.currentTiming.recordingPresent);
    const bool wordsShown =
        !c_.currentTiming.recordingPresent && p.CheckBoxZeichenAnzeigen->isChecked();
    p.wordDisplay->setVisible(wordsShown);
    p.textCover->setVisible(!wordsShown);
}

void ListeningPractice::preparePlayback() {
    bool loaded = false;
    if (generated(lastStart_)) {
        loaded = player_->loadGenerated(c_.morse2);
    } else if (!c_.currentTiming.text.empty()) {
        player_->loadTimingText(c_.currentTiming.text);
        loaded = true;
    }
    player_->setWords(wordDisplayList_);
    player_->setWordDisplayBlocked(wordDisplayBlocked_);
    // The band is built now, so that "Abspielen" starts as fast as without it.
    setPlayerBand();
    // Without new material (the start button forgotten) the practice loaded before stays
    // playable as it was.
    const bool startable = loaded || (!freshPractice_ && buttons_.start);
    buttons_ = ListeningButtons{startable, false, false, false};
}

void ListeningPractice::startPlayback() {
    PracticeControls& p = c_.practice;
    if (p.answerField->toPlainText().size() > 4) {
        p.answerField->clear();
    }
    if (p.answerField->toPlainText().isEmpty()) {
        p.answerField->setFocus();
    }
    QCheckBox* keyboardMorse = c_.keyboardMorseBox;
    keyboardMorse->setChecked(false);
    keyboardMorse->setEnabled(false);
    if (wordDisplayBlocked_ && !c_.currentTiming.text.empty()) {
        player_->loadTimingText(c_.currentTiming.text);
    }
    wordDisplayBlocked_ = c_.examActive();
    player_->setWordDisplayBlocked(wordDisplayBlocked_);
    player_->setDisplayDelay(displayDelayMs(c_.menu.checkedDelay()));
    // Conditions changed since the last start apply from this one on.
    playedBand_ = setPlayerBand();
    playing_ = true;
    player_->start();
}

void ListeningPractice::applyButtons() {
    const PlaybackControls& b = c_.playback;
    // Keyboard Morse, switched on while a playback still drained, holds the start and the
    // step buttons until it is switched off.
    const bool keyboardMorse = c_.keyboardMorseBox->isChecked();
    b.playButton->setEnabled(buttons_.start && !keyboardMorse);
    b.pauseButton->setEnabled(buttons_.pause);
    b.stopButton->setEnabled(buttons_.stop);
    b.wordForwardButton->setEnabled(buttons_.steps && !keyboardMorse);
    b.wordBackButton->setEnabled(buttons_.steps && !keyboardMorse);
}

void ListeningPractice::examGroups() {
    const std::string set = pool_.examGroups();
    c_.selectTab(kSettingsTab);
    c_.characterSet.characterSetField->setText(fromCp1252(set));
}

void ListeningPractice::onControlsLocked(bool locked) {
    const ListeningMenuItems& m = c_.menu;
    if (locked) {
        c_.exportItems.forbidAll();
        QCheckBox* keyboardMorse = c_.keyboardMorseBox;
        keyboardMorse->setChecked(false);
        keyboardMorse->setEnabled(false);
    } else {
        unlockExportItems();
        c_.keyboardMorseBox->setEnabled(true);
        if (!c_.keyboardMorseBox->isChecked()) {
            c_.status.progressBar()->setValue(0);
        }
    }
    for (QAction* item : {m.hardness, m.displayDelay, m.keyingMode, m.importTimingFile}) {
        item->setEnabled(!locked);
    }
    c_.playback.replaySpeedSlider->setEnabled(!locked && c_.currentTab() == kKeyingTab);
}

void ListeningPractice::unlockExportItems() {
    if (c_.currentTiming.text.empty() && c_.morse2.sampleList().size() <= 3) {
        return;
    }
    c_.exportItems.allowAll();
    // The settings and practice tabs keep the items disabled; an end that arrives there
    // (a stop requested by leaving the tab) must not enable them, nor one that arrives after
    // keyboard Morse was switched on.
    const int tab = c_.currentTab();
    if ((tab == kPlaybackTab || tab == kKeyingTab) && !c_.keyboardMorseBox->isChecked()) {
        c_.exportItems.enableAllowed();
    }
}

PracticeBand ListeningPractice::setPlayerBand() {
    const PracticeBand band =
        bandSeed_ ? PracticeBand{c_.bandConditions(), *bandSeed_} : PracticeBand{};
    player_->setBandConditions(band.conditions, band.seed);
    return band;
}

void ListeningPractice::practiceReplaced() {
    bandSeed_.reset();
    playedBand_.reset();
}

std::optional<PracticeBand> ListeningPractice::heardBand() const {
    if (!playedBand_ || !playedBand_->conditions.active()) {
        return std::nullopt;
    }
    return playedBand_;
}

PracticeBand ListeningPractice::exportBand() const {
    if (!bandSeed_) {
        return {};
    }
    return playedBand_ ? *playedBand_ : PracticeBand{c_.bandConditions(), *bandSeed_};
}

void ListeningPractice::onButtons(const ListeningButtons& buttons) {
    buttons_ = buttons;
    applyButtons();
}

void ListeningPractice::onHardnessMenuEnabled(bool enabled) {
    c_.menu.hardness->setEnabled(enabled);
}

void ListeningPractice::onWordDisplayCleared() {
    c_.practice.wordDisplay->clear();
}

void ListeningPractice::onWordsShown(const std::string& text) {
    QPlainTextEdit* display = c_.practice.wordDisplay;
    display->moveCursor(QTextCursor::End);
    display->insertPlainText(fromCp1252(text));
    display->moveCursor(QTextCursor::End);
    display->ensureCursorVisible();
}

void ListeningPractice::onProgress(int value, int maximum) {
    QProgressBar* bar = c_.status.progressBar();
    bar->setRange(0, std::max(maximum, 1));
    bar->setValue(value);
}

void ListeningPractice::onEnded() {
    playing_ = false;
    unheard_ = false;
    c_.examPlaybackEnded();
}

} // namespace dittaro
