// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/recognition_window.h"

#include "common/cp1252.h"
#include "drills/drill_material.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dittaro {
namespace {

// The help context this window hands to DrillWindow.
constexpr int kHelpContext = 760;

// Builds a named spin box limited to [min, max]. QSpinBox clamps setValue into that range, so a
// stored setting outside it shows as the nearest bound.
QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int value,
                  const QString& suffix) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

// Turns one Windows-1252 byte into text for display, in upper case, since the drill holds its
// characters in lower case.
QString shown(char c) {
    return fromCp1252(std::string(1, c)).toUpper();
}

} // namespace

// The set's source string is lowered, filtered and deduplicated. For example, kochOrder "kmKr" at
// level 3 gives "kmK", which lowers to k, m, k and yields "km".
std::string recognitionCharacters(RecognitionSet set, const RecognitionMaterial& material) {
    std::string source;
    switch (set) {
    case RecognitionSet::KochLevel:
        // A negative level counts as 0 and gives an empty set. A level beyond the string's length
        // takes the whole order, since substr stops at the end.
        source =
            material.kochOrder.substr(0, static_cast<std::size_t>(std::max(material.kochLevel, 0)));
        break;
    case RecognitionSet::KochOrder:
        source = material.kochOrder;
        break;
    case RecognitionSet::CharacterSet:
        source = material.characterSet;
        break;
    case RecognitionSet::Letters:
        source = "abcdefghijklmnopqrstuvwxyz";
        break;
    case RecognitionSet::Digits:
        source = "0123456789";
        break;
    }
    std::string characters;
    for (const char c : source) {
        // Lowering happens before the duplicate check, so an upper- and lower-case copy of a
        // letter count as one. Characters playableWord rejects are dropped.
        const char lower = static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
        if (playableWord(std::string(1, lower)) && characters.find(lower) == std::string::npos) {
            characters += lower;
        }
    }
    return characters;
}

RecognitionWindow::RecognitionWindow(const DrillWindowContext& context,
                                     const RecognitionSettings& settings,
                                     RecognitionMaterial material, QWidget* parent)
    : DrillWindow(context, "recognitionWindow", drill_text::RecognitionItem, kHelpContext, parent),
      material_(std::move(material)) {
    using namespace drill_text;
    auto* settingsGroup = named(new QGroupBox(text(SettingsGroup), this), "settingsGroup");
    setBox = named(new QComboBox(settingsGroup), "setBox");
    setBox->addItems({text(SetKochLevel), text(SetKochOrder), text(SetCharacterSet),
                      text(SetLetters), text(SetDigits)});
    // The combo items are added in the same order as the RecognitionSet values, so the stored enum
    // works as an index here and settings() casts the index back.
    setBox->setCurrentIndex(static_cast<int>(settings.characterSet));
    speedBox = spinBox(settingsGroup, "speedBox", kLowestDrillSpeed, kHighestDrillSpeed,
                       settings.speed, QLatin1Char(' ') + texts().speedUnit());
    gapBox = spinBox(settingsGroup, "gapBox", kMinRecognitionGapMs, kMaxRecognitionGapMs,
                     settings.gapMs, QStringLiteral(" ms"));
    gapBox->setSingleStep(100);
    slowBox = spinBox(settingsGroup, "slowBox", kMinSlowMs, kMaxSlowMs, settings.slowMs,
                      QStringLiteral(" ms"));
    slowBox->setSingleStep(50);
    countBox = spinBox(settingsGroup, "countBox", kMinRecognitionCharacters,
                       kMaxRecognitionCharacters, settings.characters, QString());
    bandBox->setChecked(settings.band);
    auto* form = new QFormLayout(settingsGroup);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(text(CharactersLabel), setBox);
    form->addRow(text(CharacterSpeed), speedBox);
    form->addRow(text(GapAfterAnswer), gapBox);
    form->addRow(text(SlowFrom), slowBox);
    form->addRow(text(CharactersPerSession), countBox);
    form->addRow(bandBox);

    progressLabel = named(new QLabel(this), "progressLabel");
    QFont bold = progressLabel->font();
    bold.setBold(true);
    progressLabel->setFont(bold);
    answerLabel = named(new QLabel(this), "answerLabel");
    QFont big = answerLabel->font();
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    answerLabel->setFont(big);
    answerLabel->setAlignment(Qt::AlignCenter);
    // A minimum of one and a half lines of the large font keeps the label's height when it is
    // cleared between answers.
    answerLabel->setMinimumHeight(QFontMetrics(big).height() * 3 / 2);
    answerLabel->setFrameShape(QFrame::StyledPanel);
    verdictLabel = named(new QLabel(this), "verdictLabel");
    QFont verdictFont = verdictLabel->font();
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * 1.4);
    verdictLabel->setFont(verdictFont);
    verdictLabel->setAlignment(Qt::AlignCenter);

    auto* heading = new QLabel(text(ReactionHeading), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    // Four columns, one per header: character, answers, errors and median reaction.
    reactionList = named(new QTableWidget(0, 4, this), "reactionList");
    reactionList->setHorizontalHeaderLabels(
        {text(HeaderCharacter), text(HeaderAnswers), text(HeaderErrors), text(HeaderMedian)});
    reactionList->verticalHeader()->hide();
    reactionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reactionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    reactionList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    keysLabel->setText(text(RecognitionKeys));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsGroup);
    layout->addWidget(progressLabel);
    layout->addWidget(answerLabel);
    layout->addWidget(verdictLabel);
    layout->addWidget(messageLabel);
    layout->addWidget(keysLabel);
    layout->addWidget(heading);
    layout->addWidget(reactionList, 1);
    layout->addLayout(buttons);
    resize(640, 720);

    // Before any session runs, refresh shows "0 of" the count box's value.
    showMessage(text(EnterStartsSession));
    refresh();
    applyBand();
    watchKeys();
    setFocus();
}

RecognitionWindow::~RecognitionWindow() {
    // The drill is destroyed in the destructor body, while every member and the tone it was given
    // still exist.
    drill_.reset();
}

RecognitionSettings RecognitionWindow::settings() const {
    // The fields are in RecognitionSettings' order. The set comes from the combo index, which
    // matches the enum order set in the constructor.
    return {static_cast<RecognitionSet>(setBox->currentIndex()),
            speedBox->value(),
            gapBox->value(),
            slowBox->value(),
            countBox->value(),
            bandBox->isChecked()};
}

void RecognitionWindow::enableSettings(bool enabled) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{setBox, speedBox, gapBox, slowBox, countBox, bandBox}) {
        widget->setEnabled(enabled);
    }
}

void RecognitionWindow::startSession() {
    const RecognitionSettings s = settings();
    const std::string characters = recognitionCharacters(s.characterSet, material_);
    // An empty set, for example a Koch level of 0, leaves no drill created and the settings still
    // enabled.
    if (characters.empty()) {
        showMessage(text(drill_text::EmptySet), true);
        return;
    }
    // The drill gets the chosen characters, the window's tone and timers, and a way to run calls
    // through post().
    drill_ = std::make_unique<Recognition>(s, characters, tone(), c_.timers,
                                           [this](std::function<void()> call) { post(call); });
    // The callbacks are attached before start(), so the first change already reaches refresh.
    drill_->onChanged = [this] { refresh(); };
    drill_->onFinished = [this] { sessionFinished(); };
    // Resetting the counter lets refresh show the first answer of the new session, and the table
    // is emptied until the session finishes.
    shownAnswers_ = 0;
    reactionList->setRowCount(0);
    answerLabel->clear();
    verdictLabel->clear();
    showMessage(QString());
    enableSettings(false);
    // The focus leaves the settings: every key now answers.
    setFocus();
    startedAt_ = std::chrono::system_clock::now();
    drill_->start();
}

void RecognitionWindow::enterPressed() {
    // Enter only starts a session. While one runs it does nothing, because characters answer on
    // their own.
    if (!running()) {
        if (!mayStart()) {
            return;
        }
        startSession();
    }
}

void RecognitionWindow::f6Pressed() {
    if (running()) {
        drill_->replay();
    }
}

void RecognitionWindow::endEarly() {
    // Ends the running drill through the drill itself.
    drill_->finish();
}

bool RecognitionWindow::keyEvent(QObject*, QKeyEvent* event, bool pressed) {
    // Taken the moment it arrives: the reaction is measured against it.
    const long long at = steadyNowNs();
    // Only a fresh press of one printable non-space character answers. For the rest, the result is
    // true only while running and only for a single printable character. That covers auto-repeats,
    // releases and the space key during a session.
    if (!running() || !pressed || event->isAutoRepeat() || event->text().size() != 1 ||
        !event->text()[0].isPrint() || event->text()[0].isSpace()) {
        return running() && event->text().size() == 1 && event->text()[0].isPrint();
    }
    // toCp1252 gives an empty string for a character outside the code page. Such a character is
    // reported like one without a Morse code.
    const std::string typed = toCp1252(event->text());
    if (typed.empty() || !playableWord(typed)) {
        showMessage(text(drill_text::NotMorse).arg(event->text()), true);
        return true;
    }
    showMessage(QString());
    // Only the first byte is used. A single character maps to a single Windows-1252 byte.
    drill_->keyPressed(typed[0], at);
    return true;
}

void RecognitionWindow::playbackEnded() {
    // Before the first session there is no drill to tell.
    if (drill_) {
        drill_->playbackEnded();
    }
}

void RecognitionWindow::refresh() {
    using namespace drill_text;
    // Without a drill the count box's current value is shown as the total.
    const int count = drill_ ? drill_->settings().characters : countBox->value();
    const int done = drill_ ? static_cast<int>(drill_->answers().size()) : 0;
    const bool inPlay = drill_ && (drill_->state() == Recognition::State::Playing ||
                                   drill_->state() == Recognition::State::Answering);
    // The character in play counts as the next one. With 20 characters, 3 answered and one
    // playing, the label reads 4 of 20. After all 20 answers the min keeps it at 20.
    progressLabel->setText(
        text(CharacterOf).arg(std::min(done + (inPlay ? 1 : 0), count)).arg(count));
    // Only a new answer updates the answer and verdict labels. Repeated change notifications with
    // the same number of answers stop here.
    if (!drill_ || drill_->answers().size() == shownAnswers_) {
        return;
    }
    shownAnswers_ = drill_->answers().size();
    const RecognitionAnswer& answer = drill_->answers().back();
    // A typed value of '\0' marks a character that got no answer, shown as a dash.
    answerLabel->setText(answer.typed == '\0' ? QStringLiteral("–") : shown(answer.typed));
    QString verdict;
    QString colour = QStringLiteral("rgb(0, 128, 0)");
    if (answer.typed == '\0') {
        verdict = text(NoAnswer).arg(shown(answer.character));
        colour = QStringLiteral("rgb(187, 0, 0)");
    } else if (!answer.right) {
        verdict = text(WrongCharacter).arg(shown(answer.character));
        colour = QStringLiteral("rgb(187, 0, 0)");
    } else {
        verdict = text(Right);
    }
    // The reaction time is added only when the answer carries one.
    if (answer.reactionMs) {
        verdict += QStringLiteral(" – ") + text(Reaction).arg(*answer.reactionMs);
    }
    // A right but slow answer turns the verdict orange and says it was too slow. Wrong answers
    // stay red whatever their time.
    if (answer.right && answer.slow) {
        verdict += QStringLiteral(" – ") + text(TooSlow);
        colour = QStringLiteral("rgb(187, 110, 0)");
    }
    verdictLabel->setText(verdict);
    verdictLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

void RecognitionWindow::sessionFinished() {
    enableSettings(true);
    runEnded();
    // One row per character of the drill, in the order reactionsByCharacter returns.
    const auto reactions = reactionsByCharacter(drill_->answers(), drill_->characters());
    reactionList->setRowCount(static_cast<int>(reactions.size()));
    for (int row = 0; row < static_cast<int>(reactions.size()); ++row) {
        const CharacterReaction& r = reactions[static_cast<std::size_t>(row)];
        const QStringList cells{shown(r.character), QString::number(r.answers),
                                QString::number(r.errors),
                                r.medianMs ? QString::number(*r.medianMs) : QStringLiteral("–")};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignCenter);
            reactionList->setItem(row, column, item);
        }
    }
    showMessage(text(drill_text::SessionComplete));
    // The session is stored with its start time, taken in startSession, and the moment it
    // finished.
    record(drill_->entry(startedAt_, std::chrono::system_clock::now()));
}

} // namespace dittaro
