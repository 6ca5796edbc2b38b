// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/widgets/koch_trainer_window.h"

#include "koch/koch_order.h"
#include "koch/koch_trainer_boxes.h"
#include "koch/widgets/koch_trainer_settings_dialog.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dittaro {
namespace {

// Background of the order and answer fields when the trainer asks for them to be highlighted.
const QString kYellow = QStringLiteral("rgb(255, 255, 80)");

QString column(const std::vector<QString>& texts, std::size_t i, const QString& fallback) {
    return i < texts.size() && !texts[i].isEmpty() ? texts[i] : fallback;
}

// Strips mnemonic markers, so "&hart" becomes "hart".
QString withoutAmpersand(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Level 5 of a 40-character order gives "Koch: 5/40".
QString levelText(int level, std::size_t orderLength) {
    return QStringLiteral("Koch: %1/%2").arg(level).arg(orderLength);
}

// The index is clamped, so 5 shows "1:4" and -1 shows "1:3".
QString ratioText(int ratioIndex) {
    const char* ratios[] = {"1:3", "1:3,5", "1:4"};
    return QString::fromLatin1(ratios[std::clamp(ratioIndex, 0, 2)]);
}

// Wide enough for the widest of the texts in the label's own font.
void fitWidth(QLabel* field, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, field->fontMetrics().horizontalAdvance(text));
    }
    const QMargins margins = field->contentsMargins();
    field->setFixedWidth(widest + 2 * field->frameWidth() + margins.left() + margins.right() +
                         2 * field->margin() + field->fontMetrics().averageCharWidth());
}

// 600 gives "600 Hz".
QString toneText(int tone) {
    return QString::number(tone) + QStringLiteral(" Hz");
}

QString lineEditStyle(bool yellow) {
    return QStringLiteral("QLineEdit { background: %1; }")
        .arg(yellow ? kYellow : QStringLiteral("white"));
}

} // namespace

// The order of steps matters: texts and field sizes come first, tone_ is built before trainer_
// because the trainer keeps a reference to it, and onChanged is set before open() so the first
// change is drawn. The settings dialog and band conditions are preset from setup before the
// trainer opens.
KochTrainerWindow::KochTrainerWindow(const KochTrainerSetup& setup, const KochTrainerTexts& texts,
                                     KochTrainerSettingsDialog& settings, Dialogs& dialogs,
                                     AudioOutput& audio, TimerService& timers, QWidget* parent)
    : QDialog(parent), texts_(texts), settings_(settings), dialogs_(dialogs), band_(setup.band),
      bandSeed_(newBandSeed()), bandApplied_(setup.bandApplied) {
    setObjectName(QStringLiteral("kochTrainerWindow"));
    // Closed by its own button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Koch Trainer"));

    LabelFehler = named(new QLabel(this), "LabelFehler");
    LabelNull = named(new QLabel(QStringLiteral("0 %"), this), "LabelNull");
    LabelGrenze = named(new QLabel(this), "LabelGrenze");
    LabelGrenze->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBarFehler = named(new QProgressBar(this), "ProgressBarFehler");
    ProgressBarFehler->setTextVisible(false);
    LabelVerwechslungen = named(new QLabel(this), "LabelVerwechslungen");
    LabelVerwechslungen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditReihenfolge = named(new QLineEdit(this), "EditReihenfolge");
    EditReihenfolge->setReadOnly(true);
    // The order field never takes focus; eventFilter sends clicks on it to the answer field.
    EditReihenfolge->setFocusPolicy(Qt::NoFocus);
    EditAntwort = named(new QLineEdit(this), "EditAntwort");
    QFont big = EditAntwort->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    EditAntwort->setFont(big);
    LabelHinweis = named(new QLabel(this), "LabelHinweis");
    LabelHinweis->setWordWrap(true);
    ButtonEinstellungen = named(new QPushButton(this), "ButtonEinstellungen");
    ButtonSchliessen = named(new QPushButton(this), "ButtonSchliessen");
    for (QPushButton* button : {ButtonEinstellungen, ButtonSchliessen}) {
        // Not auto-default and not focusable, so Enter or Space typed as an answer never presses
        // these buttons.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }

    auto* status = named(new QWidget(this), "StatusBar");
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    for (std::size_t i = 0; i < StatusFields.size(); ++i) {
        StatusFields[i] = new QLabel(status);
        StatusFields[i]->setObjectName(QStringLiteral("StatusField%1").arg(i));
        StatusFields[i]->setFrameShape(QFrame::Panel);
        StatusFields[i]->setFrameShadow(QFrame::Sunken);
        statusLayout->addWidget(StatusFields[i]);
    }
    statusLayout->addStretch();

    auto* scale = new QHBoxLayout;
    scale->addWidget(LabelNull);
    scale->addStretch();
    scale->addWidget(LabelGrenze);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonEinstellungen);
    buttons->addStretch();
    buttons->addWidget(ButtonSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFehler);
    layout->addWidget(ProgressBarFehler);
    layout->addLayout(scale);
    layout->addWidget(LabelVerwechslungen);
    layout->addWidget(EditReihenfolge);
    layout->addWidget(EditAntwort, 0, Qt::AlignHCenter);
    layout->addWidget(LabelHinweis);
    layout->addLayout(buttons);
    layout->addWidget(status);
    // The window takes the size its contents ask for: the status fields are sized for their
    // widest texts, the order field for the whole order.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const std::vector<QString>& t = texts_.form8;
    LabelHinweis->setText(
        column(t, 0,
               QStringLiteral(
                   "Die Leertaste spielt die letzten drei Zeichen und das aktuelle Zeichen ab.")));
    ButtonSchliessen->setText(column(t, 5, QStringLiteral("Schließen")));
    ButtonEinstellungen->setText(withoutAmpersand(texts_.settingsCaption));
    // The dialog title is the settings caption without "&", followed by " Koch Trainer".
    settings_.setTexts(t,
                       {withoutAmpersand(texts_.settingsCaption) + QStringLiteral(" Koch Trainer"),
                        texts_.overtones, texts_.hardness, texts_.band});

    // Sized from setup.order, since trainer_ does not exist yet.
    sizeFields(setup.order);

    EditAntwort->installEventFilter(this);
    EditReihenfolge->installEventFilter(this);
    connect(ButtonEinstellungen, &QPushButton::clicked, this, [this] { openSettings(); });
    connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { closeTrainer(); });

    // The tone calls back when playback ends; post() moves that call onto the GUI thread before it
    // reaches the trainer.
    tone_ = std::make_unique<KochTone>(audio, setup.volume,
                                       [this] { post([this] { trainer_->playbackEnded(); }); });
    // The trainer also gets post(), so all of its deferred calls run on the GUI thread and are
    // dropped once closing_ is set.
    trainer_ = std::make_unique<KochTrainer>(setup.order, setup.level, setup.values, *tone_, timers,
                                             [this](std::function<void()> call) { post(call); });
    trainer_->onChanged = [this] { refresh(); };
    settings_.setBoxes(presetBoxes(setup.values));
    settings_.setBandApplied(bandApplied_);
    applyBand();
    EditAntwort->setEnabled(true);
    trainer_->open();
    refreshStatus();
    EditAntwort->setFocus();
}

KochTrainerWindow::~KochTrainerWindow() {
    // The trainer goes first: it ends the timers and the playback that post here.
    trainer_.reset();
    tone_.reset();
}

// closing_ is checked when the queued call runs, not when it is posted, so anything queued before
// closeTrainer is dropped.
void KochTrainerWindow::post(std::function<void()> call) {
    guiThread_.post([this, call = std::move(call)] {
        if (!closing_) {
            call();
        }
    });
}

// The bar scale shows that rate counts tenths of a percent. Up to 100 (10 %) the bar has maximum
// 100 and is green; above that it switches to maximum 1000, red, and "100 %". A rate of 250, for
// example, fills a quarter of the red bar.
void KochTrainerWindow::refresh() {
    const KochTrainerDisplay& d = trainer_->display();
    LabelFehler->setText(column(texts_.form8, 4, QStringLiteral("Fehler")) +
                         QStringLiteral(" %1/%2 = ").arg(d.errors).arg(d.attempts) +
                         fromCp1252(kochErrorRateText(d.rate)));
    const bool low = d.rate <= 100;
    ProgressBarFehler->setMaximum(low ? 100 : 1000);
    ProgressBarFehler->setValue(d.rate);
    ProgressBarFehler->setStyleSheet(
        low ? QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, "
                             "x2:1, y2:0, stop:0 rgb(0, 255, 0), stop:1 rgb(0, 128, 0)); }")
            : QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, "
                             "x2:1, y2:0, stop:0 rgb(255, 0, 0), stop:1 rgb(128, 0, 0)); }"));
    LabelGrenze->setText(low ? QStringLiteral("10 %") : QStringLiteral("100 %"));
    LabelFehler->setStyleSheet(low ? QString() : QStringLiteral("color: rgb(187, 0, 0);"));
    LabelVerwechslungen->setText(fromCp1252(d.confusions));
    // The order is split at the current level and scrolled back to its start.
    EditReihenfolge->setText(fromCp1252(splitKochOrder(trainer_->order(), trainer_->level())));
    EditReihenfolge->setStyleSheet(lineEditStyle(d.orderYellow));
    EditReihenfolge->setCursorPosition(0);
    EditAntwort->setText(fromCp1252(d.answer));
    EditAntwort->setStyleSheet(lineEditStyle(d.answerYellow));
    ButtonEinstellungen->setEnabled(d.buttonsEnabled);
    ButtonSchliessen->setEnabled(d.buttonsEnabled);
    // The level field is updated on every change because the trainer may raise the level while
    // running.
    StatusFields[7]->setText(levelText(trainer_->level(), trainer_->order().size()));
}

QString KochTrainerWindow::speedText(int speed) const {
    return QString::number(speed) + QLatin1Char(' ') + texts_.speedUnit;
}

QString KochTrainerWindow::hardnessText(int ms) const {
    // 2 ms selects item 0, 8 ms item 2, and any other value, 5 for example, the middle item.
    const std::size_t item = ms == 2 ? 0 : ms == 8 ? 2 : 1;
    return withoutAmpersand(texts_.hardness[item]);
}

// Every field is as wide as the widest text it can show in this language and font, so none
// is cut off; the window follows from its layout.
void KochTrainerWindow::sizeFields(const std::string& order) {
    const std::size_t orderLength = order.size();
    QStringList speeds;
    for (int i = 0; i < kSpeedBoxes; ++i) {
        speeds << speedText(speedOfBox(i));
    }
    QStringList tones;
    for (int i = 0; i < kToneBoxes; ++i) {
        tones << toneText(toneOfBox(i));
    }
    QStringList levels;
    for (std::size_t level = 1; level <= orderLength; ++level) {
        levels << levelText(static_cast<int>(level), orderLength);
    }
    fitWidth(StatusFields[0], speeds);
    fitWidth(StatusFields[1], speeds);
    fitWidth(StatusFields[2], tones);
    fitWidth(StatusFields[3], tones);
    fitWidth(StatusFields[4], {withoutAmpersand(texts_.overtones)});
    fitWidth(StatusFields[5], {hardnessText(2), hardnessText(5), hardnessText(8)});
    fitWidth(StatusFields[6], {ratioText(0), ratioText(1), ratioText(2)});
    fitWidth(StatusFields[7], levels);

    // The order and its two blanks in one line; the answer field holds a blank and one
    // character of the doubled font.
    const QFontMetrics orderFont = EditReihenfolge->fontMetrics();
    // At least design::px(476), or the whole order plus two blanks and four average characters if
    // that is wider.
    EditReihenfolge->setMinimumWidth(
        std::max(design::px(476), orderFont.horizontalAdvance(fromCp1252(order) + "  ") +
                                      4 * orderFont.averageCharWidth()));
    const QFontMetrics answer = EditAntwort->fontMetrics();
    // Twice the width of " WW" and one and a half text lines high, in the doubled font.
    EditAntwort->setFixedSize(answer.horizontalAdvance(QStringLiteral(" WW")) * 2,
                              answer.height() * 3 / 2);
}

// Fields 0 to 6 come from the trainer's values; refresh() then fills field 7 and the rest of the
// window.
void KochTrainerWindow::refreshStatus() {
    const KochTrainerValues& v = trainer_->values();
    StatusFields[0]->setText(speedText(v.lowestSpeed));
    StatusFields[1]->setText(speedText(v.highestSpeed));
    StatusFields[2]->setText(toneText(v.lowestTone));
    StatusFields[3]->setText(toneText(v.highestTone));
    StatusFields[4]->setText(v.overtones ? withoutAmpersand(texts_.overtones) : QString());
    StatusFields[5]->setText(hardnessText(v.hardnessMs));
    StatusFields[6]->setText(ratioText(v.ratioIndex));
    refresh();
}

// A mouse press on the order field sends focus to the answer field and is swallowed. In the answer
// field every key press and release is swallowed except Tab and Backtab, so the field never edits
// itself.
bool KochTrainerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditReihenfolge) {
        if (event->type() == QEvent::MouseButtonPress) {
            EditAntwort->setFocus();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            trainer_->keyReleased();
        }
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        return false;
    }
    // The field shows only what the trainer sets; keys that type nothing (Shift) are no
    // answer, and a held key counts once.
    if (!key->isAutoRepeat() && key->text().size() == 1) {
        const std::string typed = toCp1252(key->text());
        // A character that has no one-byte encoding gives an empty typed and reaches the trainer
        // as a blank.
        trainer_->keyPressed(typed.empty() ? ' ' : typed[0]);
    }
    return true;
}

// run() has already put the old boxes back on cancel. readBoxes may tick fallback boxes, and
// writing them back makes the dialog show exactly what the trainer now uses.
void KochTrainerWindow::openSettings() {
    settings_.run(dialogs_);
    KochTrainerBoxes boxes = settings_.boxes();
    const KochTrainerValues values = readBoxes(boxes);
    settings_.setBoxes(boxes); // the fallback boxes ticked
    trainer_->applySettings(values);
    bandApplied_ = settings_.bandApplied();
    applyBand();
    refreshStatus();
    EditAntwort->setFocus();
}

// When not applied, default BandConditions are set. The same seed is reused on every call.
void KochTrainerWindow::applyBand() {
    tone_->setBandConditions(bandApplied_ ? band_ : BandConditions{}, bandSeed_);
}

// closing_ is set after trainer_->close(), so calls queued until then are dropped and closeEvent
// lets the window close. clear() leaves the shared settings dialog unticked for the next trainer
// window.
void KochTrainerWindow::closeTrainer() {
    EditAntwort->setEnabled(false);
    trainer_->close();
    closing_ = true;
    settings_.clear();
    accept();
}

// The empty override keeps QDialog's reject from hiding the window.
void KochTrainerWindow::reject() {
    // Escape does not close the trainer; only its button does.
}

// Close requests from the window system are ignored until closeTrainer has set closing_.
void KochTrainerWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

} // namespace dittaro
