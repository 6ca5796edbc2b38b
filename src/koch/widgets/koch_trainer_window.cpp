// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/widgets/koch_trainer_window.h"

#include "koch/koch_order.h"
#include "koch/widgets/koch_trainer_settings_dialog.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace dittaro {
namespace {

const QString kYellow = QStringLiteral("rgb(255, 255, 80)");

QString column(const std::vector<QString>& texts, std::size_t i, const QString& fallback) {
    return i < texts.size() && !texts[i].isEmpty() ? texts[i] : fallback;
}

QString withoutAmpersand(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

QString lineEditStyle(bool yellow) {
    return QStringLiteral("QLineEdit { background: %1; }")
        .arg(yellow ? kYellow : QStringLiteral("white"));
}

} // namespace

KochTrainerWindow::KochTrainerWindow(const KochTrainerSetup& setup, const KochTrainerTexts& texts,
                                     KochTrainerSettingsDialog& settings, Dialogs& dialogs,
                                     AudioOutput& audio, TimerService& timers, QWidget* parent)
    : QDialog(parent), texts_(texts), settings_(settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form8"));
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
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }

    design::place(LabelFehler, 12, 10, 476, 22);
    design::place(ProgressBarFehler, 12, 36, 476, 16);
    design::place(LabelNull, 12, 54, 60, 18);
    design::place(LabelGrenze, 428, 54, 60, 18);
    design::place(LabelVerwechslungen, 12, 76, 476, 22);
    design::place(EditReihenfolge, 12, 102, 476, 24);
    design::place(EditAntwort, 200, 134, 100, 40);
    design::place(LabelHinweis, 12, 180, 476, 34);
    design::place(ButtonEinstellungen, 12, 220, 130, 26);
    design::place(ButtonSchliessen, 358, 220, 130, 26);

    auto* status = named(new QWidget(this), "StatusBar");
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    for (std::size_t i = 0; i < StatusFields.size(); ++i) {
        StatusFields[i] = new QLabel(status);
        StatusFields[i]->setObjectName(QStringLiteral("StatusField%1").arg(i));
        StatusFields[i]->setFrameShape(QFrame::Panel);
        StatusFields[i]->setFrameShadow(QFrame::Sunken);
        statusLayout->addWidget(StatusFields[i]);
    }
    design::place(status, 0, 254, 500, 22);
    setFixedSize(design::size(500, 276));

    const std::vector<QString>& t = texts_.form8;
    LabelHinweis->setText(
        column(t, 0,
               QStringLiteral(
                   "Die Leertaste spielt die letzten drei Zeichen und das aktuelle Zeichen ab.")));
    ButtonSchliessen->setText(column(t, 5, QStringLiteral("Schließen")));
    ButtonEinstellungen->setText(withoutAmpersand(texts_.settingsCaption));
    settings_.setTexts(t,
                       {withoutAmpersand(texts_.settingsCaption) + QStringLiteral(" Koch Trainer"),
                        texts_.overtones, texts_.hardness});

    EditAntwort->installEventFilter(this);
    EditReihenfolge->installEventFilter(this);
    connect(ButtonEinstellungen, &QPushButton::clicked, this, [this] { openSettings(); });
    connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { closeTrainer(); });

    tone_ = std::make_unique<KochTone>(audio, setup.volume,
                                       [this] { post([this] { trainer_->playbackEnded(); }); });
    trainer_ = std::make_unique<KochTrainer>(setup.order, setup.level, setup.values, *tone_, timers,
                                             [this](std::function<void()> call) { post(call); });
    trainer_->onChanged = [this] { refresh(); };
    settings_.setBoxes(presetBoxes(setup.values));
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

void KochTrainerWindow::post(std::function<void()> call) {
    guiThread_.post([this, call = std::move(call)] {
        if (!closing_) {
            call();
        }
    });
}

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
    EditReihenfolge->setText(fromCp1252(splitKochOrder(trainer_->order(), trainer_->level())));
    EditReihenfolge->setStyleSheet(lineEditStyle(d.orderYellow));
    EditReihenfolge->setCursorPosition(0);
    EditAntwort->setText(fromCp1252(d.answer));
    EditAntwort->setStyleSheet(lineEditStyle(d.answerYellow));
    ButtonEinstellungen->setEnabled(d.buttonsEnabled);
    ButtonSchliessen->setEnabled(d.buttonsEnabled);
    StatusFields[7]->setText(
        QStringLiteral("Koch: %1/%2").arg(trainer_->level()).arg(trainer_->order().size()));
}

void KochTrainerWindow::refreshStatus() {
    const KochTrainerValues& v = trainer_->values();
    const QString unit = QLatin1Char(' ') + texts_.speedUnit;
    StatusFields[0]->setText(QString::number(v.lowestSpeed) + unit);
    StatusFields[1]->setText(QString::number(v.highestSpeed) + unit);
    StatusFields[2]->setText(QString::number(v.lowestTone) + QStringLiteral(" Hz"));
    StatusFields[3]->setText(QString::number(v.highestTone) + QStringLiteral(" Hz"));
    StatusFields[4]->setText(v.overtones ? withoutAmpersand(texts_.overtones) : QString());
    const int hardness = v.hardnessMs == 2 ? 0 : v.hardnessMs == 8 ? 2 : 1;
    StatusFields[5]->setText(withoutAmpersand(texts_.hardness[static_cast<std::size_t>(hardness)]));
    const char* ratios[] = {"1:3", "1:3,5", "1:4"};
    StatusFields[6]->setText(QString::fromLatin1(ratios[std::clamp(v.ratioIndex, 0, 2)]));
    refresh();
}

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
        trainer_->keyPressed(typed.empty() ? ' ' : typed[0]);
    }
    return true;
}

void KochTrainerWindow::openSettings() {
    settings_.run(dialogs_);
    KochTrainerBoxes boxes = settings_.boxes();
    const KochTrainerValues values = readBoxes(boxes);
    settings_.setBoxes(boxes); // the fallback boxes ticked
    trainer_->applySettings(values);
    refreshStatus();
    EditAntwort->setFocus();
}

void KochTrainerWindow::closeTrainer() {
    EditAntwort->setEnabled(false);
    trainer_->close();
    closing_ = true;
    settings_.clear();
    accept();
}

void KochTrainerWindow::reject() {
    // Escape does not close the trainer; only its button does.
}

void KochTrainerWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

} // namespace dittaro
