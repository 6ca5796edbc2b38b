// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/echo_trainer_window.h"

#include "common/random.h"
#include "drills/drill_material.h"
#include "drills/widgets/key_field.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace dittaro {
namespace {

// The help context number passed to the F1 callback.
constexpr int kHelpContext = 750;
// X11's key symbol of the right Ctrl key; the left one is everything else.
constexpr quint32 kRightControlSymbol = 0xffe4;

// A named spin box with its range, starting value and an optional suffix set in one call.
QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int value,
                  const QString& suffix = {}) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

// Escapes a text for the rich-text labels, so characters such as '<' and '&' in a word or caption
// show as written.
QString html(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

EchoTrainerWindow::EchoTrainerWindow(const DrillWindowContext& context,
                                     const EchoSettings& settings, EchoMaterial material,
                                     KeyLender& key, QWidget* parent)
    : DrillWindow(context, "echoTrainerWindow", drill_text::EchoItem, kHelpContext, parent),
      material_(std::move(material)), key_(key) {
    using namespace drill_text;
    auto* settingsGroup = named(new QGroupBox(text(SettingsGroup), this), "settingsGroup");
    sourceBox = named(new QComboBox(settingsGroup), "sourceBox");
    // The item order must match the `EchoSource` values, because the current index is cast to and
    // from `EchoSource` throughout this window.
    sourceBox->addItems({text(SourceCallSigns), text(SourceAbbreviations), text(SourceKochGroups),
                         text(SourceRandomTexts)});
    sourceBox->setCurrentIndex(static_cast<int>(settings.source));
    tableBox = named(new QComboBox(settingsGroup), "tableBox");
    for (const std::string& table : material_.randomTextTables) {
        tableBox->addItem(fromCp1252(table));
    }
    // The saved table is selected by its name; if no item has that name, the combo box keeps its
    // current item.
    tableBox->setCurrentText(fromCp1252(settings.table));
    const QString unit = QLatin1Char(' ') + texts().speedUnit();
    speedBox = spinBox(settingsGroup, "speedBox", kLowestDrillSpeed, kHighestDrillSpeed,
                       settings.speed, unit);
    fasterBox = named(new QCheckBox(text(Faster), settingsGroup), "fasterBox");
    fasterBox->setChecked(settings.faster);
    stepBox = spinBox(settingsGroup, "stepBox", kLowestStepPercent, kHighestStepPercent,
                      settings.stepPercent, QStringLiteral(" %"));
    wordsBox = spinBox(settingsGroup, "wordsBox", kMinEchoWords, kMaxEchoWords, settings.words);
    pauseBox = spinBox(settingsGroup, "pauseBox", kMinAnswerPauseMs, kMaxAnswerPauseMs,
                       settings.answerPauseMs, QStringLiteral(" ms"));
    pauseBox->setSingleStep(100);
    groupLengthBox = spinBox(settingsGroup, "groupLengthBox", kMinGroupLength, kMaxGroupLength,
                             settings.groupLength);
    bandBox->setChecked(settings.band);
    auto* form = new QFormLayout(settingsGroup);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(text(WordsFrom), sourceBox);
    form->addRow(text(TableLabel), tableBox);
    form->addRow(text(GroupLength), groupLengthBox);
    form->addRow(text(SpeedLabel), speedBox);
    form->addRow(fasterBox, stepBox);
    form->addRow(text(WordsPerSession), wordsBox);
    form->addRow(text(AnswerPause), pauseBox);
    form->addRow(bandBox);
    // Both extra fields also follow whether `sourceBox` is enabled, so changing the source while a
    // session runs cannot enable them.
    const auto sourceChosen = [this] {
        const auto source = static_cast<EchoSource>(sourceBox->currentIndex());
        tableBox->setEnabled(sourceBox->isEnabled() && source == EchoSource::RandomTexts);
        groupLengthBox->setEnabled(sourceBox->isEnabled() && source == EchoSource::KochGroups);
    };
    connect(sourceBox, &QComboBox::currentIndexChanged, this, sourceChosen);

    keySourcesLabel = named(new QLabel(this), "keySourcesLabel");
    keySourcesLabel->setWordWrap(true);
    wordLabel = named(new QLabel(this), "wordLabel");
    attemptLabel = named(new QLabel(this), "attemptLabel");
    speedLabel = named(new QLabel(this), "speedLabel");
    auto* figures = new QHBoxLayout;
    for (QLabel* label : {wordLabel, attemptLabel, speedLabel}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        figures->addWidget(label);
    }
    stateLabel = named(new QLabel(this), "stateLabel");
    QFont stateFont = stateLabel->font();
    stateFont.setPointSizeF(stateFont.pointSizeF() * 1.6);
    stateFont.setBold(true);
    stateLabel->setFont(stateFont);
    keyedLabel = named(new QLabel(this), "keyedLabel");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(mono.pointSizeF() * 1.8);
    keyedLabel->setFont(mono);
    // Keeps room for one and a half lines of the large monospaced font, so the layout does not
    // jump when the keyed text first appears.
    keyedLabel->setMinimumHeight(QFontMetrics(mono).height() * 3 / 2);
    keyedLabel->setFrameShape(QFrame::StyledPanel);
    differenceLabel = named(new QLabel(this), "differenceLabel");
    differenceLabel->setTextFormat(Qt::RichText);
    keyField = named(new KeyField(text(KeyFieldCaption), this), "keyField");
    // Mouse presses in the key field are handed to the lent key, as keying.
    keyField->onMouse = [this](MouseButton button, bool pressed) {
        key_.mouseKey(button, pressed);
    };
    resultsLabel = named(new QLabel(this), "resultsLabel");
    resultsLabel->setWordWrap(true);

    keysLabel->setText(text(EchoKeys));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsGroup);
    layout->addWidget(keySourcesLabel);
    layout->addLayout(figures);
    layout->addWidget(stateLabel);
    layout->addWidget(keyedLabel);
    layout->addWidget(differenceLabel);
    layout->addWidget(keyField);
    layout->addWidget(messageLabel);
    layout->addWidget(keysLabel);
    layout->addWidget(resultsLabel);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(760, 760);

    // The steps run in this order: set the fields the source enables, take the key and keep it
    // shut, show the key sources and figures, and set the band. `watchKeys()` comes last, so that
    // every control built above, the key field included, hands its keys to the window.
    sourceChosen();
    key_.lend(*this);
    key_.setKeyOpen(false);
    showKeySources();
    showMessage(text(EnterStartsSession));
    refresh();
    applyBand();
    watchKeys();
    setFocus();
}

EchoTrainerWindow::~EchoTrainerWindow() {
    // The trainer goes before the key is given back; after the reset, the keyed callbacks find no
    // trainer and do nothing.
    trainer_.reset();
    key_.giveBack();
}

EchoSettings EchoTrainerWindow::settings() const {
    EchoSettings s;
    s.source = static_cast<EchoSource>(sourceBox->currentIndex());
    // An empty table name, for instance when the database lists no tables, stores the default
    // table name instead.
    s.table = tableBox->currentText().isEmpty() ? EchoSettings{}.table
                                                : toCp1252(tableBox->currentText());
    s.speed = speedBox->value();
    s.faster = fasterBox->isChecked();
    s.stepPercent = stepBox->value();
    s.words = wordsBox->value();
    s.answerPauseMs = pauseBox->value();
    s.groupLength = groupLengthBox->value();
    s.band = bandBox->isChecked();
    return s;
}

void EchoTrainerWindow::showKeySources() {
    using namespace drill_text;
    // The sources are kept in `sources_`. `startSession` takes the decoder speed from them, and
    // `sessionFinished` takes from them whether a straight key was used.
    sources_ = key_.keySources();
    QString line = sources_.softwareKeyer
                       ? text(KeyerSources).arg(texts().speed(sources_.keyerSpeed))
                       : text(StraightKeySources).arg(texts().speed(sources_.decoderSpeed));
    line += QLatin1Char(' ') +
            (sources_.serialDevice.empty()
                 ? text(NoSerialKey)
                 : text(SerialKeyReady).arg(QString::fromStdString(sources_.serialDevice)));
    line += QLatin1Char(' ') + text(sources_.soundInput ? SoundInputReady : NoSoundInput);
    keySourcesLabel->setText(line);
}

void EchoTrainerWindow::enableSettings(bool enabled) {
    // `tableBox` and `groupLengthBox` are left out here, because each is enabled only for its own
    // source.
    for (QWidget* widget : std::initializer_list<QWidget*>{sourceBox, speedBox, fasterBox, stepBox,
                                                           wordsBox, pauseBox, bandBox}) {
        widget->setEnabled(enabled);
    }
    const auto source = static_cast<EchoSource>(sourceBox->currentIndex());
    tableBox->setEnabled(enabled && source == EchoSource::RandomTexts);
    groupLengthBox->setEnabled(enabled && source == EchoSource::KochGroups);
}

// Builds the generator of words for one session. As side effects it refills `words_`, forgets the
// last word, and clears or sets the message line. The returned lambda reads `words_` and
// `lastWord_` on every call, so they must stay untouched while the session runs.
EchoTrainer::NextWord EchoTrainerWindow::wordSource(const EchoSettings& s) {
    using namespace drill_text;
    words_.clear();
    lastWord_.clear();
    showMessage(QString());
    const auto fromWords = [this] {
        // Never the same word twice in a row while there is another.
        std::string word;
        // Draws again while the word equals the last one; with a single word in the list, that
        // word is allowed to repeat.
        do {
            word = words_[static_cast<std::size_t>(random(static_cast<int>(words_.size())))];
        } while (word == lastWord_ && words_.size() > 1);
        lastWord_ = word;
        return word;
    };
    const auto kochGroups = [this, length = s.groupLength] {
        return kochGroup(material_.kochOrder, material_.kochLevel, length);
    };
    switch (s.source) {
    case EchoSource::CallSigns: {
        const DrillWords table = readDrillWords(c_.randomTextDatabase, kCallSignTable);
        for (const std::string& word : table.words) {
            // Only entries that pass `looksLikeCallSign` are used. If none pass, or the table is
            // missing, generated call signs are played, with a red message naming the table.
            if (looksLikeCallSign(word)) {
                words_.push_back(word);
            }
        }
        if (words_.empty()) {
            showMessage(text(NoCallTable).arg(fromCp1252(kCallSignTable)), true);
            return [] { return generatedCallSign(); };
        }
        return fromWords;
    }
    case EchoSource::Abbreviations:
    case EchoSource::RandomTexts: {
        // Abbreviations come from their fixed table, and random texts come from the table chosen
        // in the settings. If either yields no words, Koch groups are played instead, with a red
        // message.
        const std::string table =
            s.source == EchoSource::Abbreviations ? std::string(kAbbreviationTable) : s.table;
        words_ = readDrillWords(c_.randomTextDatabase, table).words;
        if (words_.empty()) {
            showMessage(text(NoWordTable).arg(fromCp1252(table)), true);
            return kochGroups;
        }
        return fromWords;
    }
    case EchoSource::KochGroups:
        break;
    }
    return kochGroups;
}

void EchoTrainerWindow::startSession() {
    const EchoSettings s = settings();
    // The key sources are read again first, so the decoder speed handed to the trainer matches the
    // keyer as it is now.
    showKeySources();
    EchoTrainer::NextWord next = wordSource(s);
    const int decoderSpeed = sources_.softwareKeyer ? sources_.keyerSpeed : sources_.decoderSpeed;
    trainer_ = std::make_unique<EchoTrainer>(
        s, decoderSpeed, tone(), c_.timers, [this](std::function<void()> call) { post(call); },
        std::move(next));
    // The callbacks are set before `start()`, so the first state change already refreshes the
    // window.
    trainer_->onChanged = [this] { refresh(); };
    trainer_->onFinished = [this] { sessionFinished(); };
    resultsLabel->clear();
    enableSettings(false);
    // The start time is later written to the history entry.
    startedAt_ = std::chrono::system_clock::now();
    trainer_->start();
}

void EchoTrainerWindow::enterPressed() {
    if (!running()) {
        // Ignored for a moment after a session ends; see `mayStart`.
        if (!mayStart()) {
            return;
        }
        startSession();
    } else {
        trainer_->enter();
    }
}

void EchoTrainerWindow::f6Pressed() {
    if (running()) {
        trainer_->replay();
    }
}

void EchoTrainerWindow::endEarly() {
    trainer_->finish();
}

bool EchoTrainerWindow::keyEvent(QObject*, QKeyEvent* event, bool pressed) {
    // Ctrl is taken completely, auto-repeats included, so no control reacts to it. Only real
    // presses and releases reach the key, as left (dot) or right (dash).
    if (event->key() != Qt::Key_Control) {
        return false;
    }
    if (!event->isAutoRepeat()) {
        key_.ctrlKey(event->nativeVirtualKey() != kRightControlSymbol, pressed);
    }
    return true;
}

void EchoTrainerWindow::playbackEnded() {
    if (trainer_) {
        trainer_->playbackEnded();
    }
}

void EchoTrainerWindow::keyed(bool down, long long atNs) {
    if (trainer_) {
        trainer_->keyed(down, atNs);
    }
}

void EchoTrainerWindow::keyedText(std::string_view text) {
    if (trainer_) {
        trainer_->keyedText(text);
    }
}

void EchoTrainerWindow::keyedWithdrawn(int count) {
    if (trainer_) {
        trainer_->keyedWithdrawn(count);
    }
}

// Before a session, the figures show 0 and the values in the spin boxes. The key is open only
// while the trainer says so, and shut whenever no trainer exists.
void EchoTrainerWindow::refresh() {
    using namespace drill_text;
    const bool started = trainer_ && trainer_->state() != EchoTrainer::State::Ready;
    const int words = trainer_ ? trainer_->settings().words : wordsBox->value();
    wordLabel->setText(text(WordOf).arg(started ? trainer_->wordNumber() : 0).arg(words));
    attemptLabel->setText(
        text(AttemptOf).arg(started ? trainer_->attempt() : 0).arg(EchoTrainer::kAttempts));
    speedLabel->setText(
        text(SpeedIs).arg(texts().speed(trainer_ ? trainer_->speed() : speedBox->value())));
    key_.setKeyOpen(trainer_ && trainer_->keyOpen());
    if (!trainer_) {
        return;
    }
    keyedLabel->setText(fromCp1252(trainer_->keyedSoFar()));
    switch (trainer_->state()) {
    case EchoTrainer::State::Playing:
    case EchoTrainer::State::Waiting:
        stateLabel->setText(text(Listen));
        stateLabel->setStyleSheet(QString());
        // The difference stays while the same word plays again.
        if (trainer_->attempt() == 1) {
            differenceLabel->clear();
        }
        break;
    case EchoTrainer::State::Listening:
    case EchoTrainer::State::Keying:
        stateLabel->setText(text(KeyNow));
        stateLabel->setStyleSheet(QStringLiteral("color: rgb(0, 0, 187);"));
        break;
    case EchoTrainer::State::Judged:
    case EchoTrainer::State::Finished:
        if (const auto& verdict = trainer_->verdict()) {
            showDifference(*verdict);
        } else {
            // Ended before the word was judged: no call to key any more.
            stateLabel->clear();
        }
        break;
    case EchoTrainer::State::Ready:
        break;
    }
}

void EchoTrainerWindow::showDifference(const EchoComparison& verdict) {
    using namespace drill_text;
    const QString word = fromCp1252(trainer_->word()).toUpper();
    if (verdict.right) {
        stateLabel->setText(text(RightWord).arg(word));
        stateLabel->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
        differenceLabel->clear();
        return;
    }
    // A wrong answer names the word only once the trainer has given it up; before that, it just
    // asks for another try.
    stateLabel->setText(trainer_->gaveUp() ? text(ItWas).arg(word) : text(WrongWord));
    stateLabel->setStyleSheet(QStringLiteral("color: rgb(187, 0, 0);"));
    // A pause inside the word gives no column comparison, only the note.
    if (verdict.pauseInWord) {
        differenceLabel->setText(html(text(PauseInWord)));
        return;
    }
    // Two lines of columns: what was keyed over what was asked for, the differences in red.
    QString keyed = QStringLiteral("<td>%1&nbsp;</td>").arg(html(text(Keyed)));
    QString asked = QStringLiteral("<td>%1&nbsp;</td>").arg(html(text(Asked)));
    for (const EchoColumn& column : verdict.columns) {
        const bool same = column.step == CopyStep::Match;
        const QString style = same ? QString() : QStringLiteral(" style=\"color:#bb0000\"");
        // An empty keyed column, or an asked character of '\0', is shown as '·', so both rows keep
        // the same number of cells.
        const QString keyedText =
            column.keyed.empty() ? QStringLiteral("·") : fromCp1252(column.keyed).toUpper();
        const QString askedText = column.asked == '\0'
                                      ? QStringLiteral("·")
                                      : fromCp1252(std::string(1, column.asked)).toUpper();
        keyed +=
            QStringLiteral("<td align=\"center\"%1><b>%2</b></td>").arg(style, html(keyedText));
        // Where the answer differs the word is not given away until it is given up.
        asked += QStringLiteral("<td align=\"center\"%1>%2</td>")
                     .arg(same ? QString() : QStringLiteral(" style=\"color:#008000\""),
                          same || trainer_->gaveUp() ? html(askedText) : QStringLiteral("?"));
    }
    differenceLabel->setText(
        QStringLiteral("<table cellspacing=\"4\"><tr>%1</tr><tr>%2</tr></table>")
            .arg(keyed, asked));
}

void EchoTrainerWindow::sessionFinished() {
    using namespace drill_text;
    enableSettings(true);
    runEnded();
    key_.setKeyOpen(false);
    const EchoSession& session = trainer_->session();
    const int decoderSpeed = trainer_->decoderBpm();
    const EchoSummary s = session.summary(decoderSpeed);
    QStringList lines;
    // The sent speed is rounded to whole units. The WpM figure is that speed divided by 5, so
    // 100.4 is shown as "100 BpM (20.1 WpM)".
    if (s.sentSpeed) {
        lines << text(SentSpeed)
                     .arg(texts().speed(static_cast<int>(*s.sentSpeed + 0.5)))
                     .arg(QString::number(*s.sentSpeed / 5, 'f', 1));
    }
    if (s.accuracyPercent) {
        lines << text(Accuracy)
                     .arg(QString::number(*s.accuracyPercent, 'f', 0))
                     .arg(s.rightAnswers)
                     .arg(s.answers);
    }
    lines << text(RightFirstTime).arg(s.wordsRight).arg(s.words);
    // The timing lines are left out when no dot length could be measured. A missing ratio or gap
    // is shown as "–".
    if (s.fist && s.fist->dotMs) {
        lines << text(DotLength)
                     .arg(QString::number(*s.fist->dotMs, 'f', 0))
                     .arg(s.fist->dashDotRatio ? QString::number(*s.fist->dashDotRatio, 'f', 1)
                                               : QStringLiteral("–"));
        const auto percent = [](const std::optional<double>& value) {
            return value ? QString::number(*value, 'f', 0) + QStringLiteral(" %")
                         : QStringLiteral("–");
        };
        lines << text(Gaps).arg(percent(s.fist->elementGapPercent),
                                percent(s.fist->letterGapPercent), percent(s.fist->wordGapPercent));
    }
    resultsLabel->setText(lines.join(QLatin1Char('\n')));
    showMessage(text(SessionComplete));
    // The entry records the settings' speed, the decoder speed, and whether the straight key was
    // used (no software keyer). Any failure to save is shown by `record()` on the message line,
    // after the "session complete" text.
    record(session.entry(startedAt_, std::chrono::system_clock::now(), trainer_->settings().speed,
                         decoderSpeed, !sources_.softwareKeyer));
}

} // namespace dittaro
