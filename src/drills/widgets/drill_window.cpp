// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/drill_window.h"

#include "platform/dialogs/dialogs.h"
#include "platform/widgets/named.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <chrono>

namespace dittaro {

// The steps run in this order: first strip every '&', then drop one trailing ellipsis with or
// without its space, then trim. "&Echo-Trainer …" loses the '&', then the two characters " …",
// giving "Echo-Trainer".
QString drillTitle(const QString& menuItem) {
    QString title = menuItem;
    title.remove(QLatin1Char('&'));
    if (title.endsWith(QStringLiteral(" …"))) {
        title.chop(2);
    } else if (title.endsWith(QStringLiteral("…"))) {
        title.chop(1);
    }
    return title.trimmed();
}

long long steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `bandSeed_` is drawn once per window, so every `applyBand` call passes the same seed to the
// tone. The tone's end-of-playback callback may come from another thread, so it goes through
// `post()`, which runs `playbackEnded()` on this thread and drops it once the window is closing.
DrillWindow::DrillWindow(const DrillWindowContext& context, const char* objectName,
                         drill_text::Column title, int helpContext, QWidget* parent)
    : QDialog(parent), c_(context), helpContext_(helpContext), bandSeed_(newBandSeed()) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(drillTitle(text(title)));
    bandBox = named(new QCheckBox(text(drill_text::ApplyBand), this), "bandBox");
    messageLabel = named(new QLabel(this), "messageLabel");
    messageLabel->setWordWrap(true);
    keysLabel = named(new QLabel(this), "keysLabel");
    keysLabel->setWordWrap(true);
    closeButton = named(new QPushButton(text(drill_text::Close), this), "closeButton");
    closeButton->setAutoDefault(false);
    // Clicking goes through the overridden `reject()`, so during a run it asks before ending the
    // run and leaves the window open.
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(bandBox, &QCheckBox::toggled, this, [this] { applyBand(); });
    tone_ = std::make_unique<DrillTone>(c_.audio, c_.tone,
                                        [this] { post([this] { playbackEnded(); }); });
}

DrillWindow::~DrillWindow() {
    // `closing_` is set before the tone is destroyed, so any call the tone still queues through
    // `post()` is skipped rather than reaching a half-destroyed window.
    closing_ = true;
    tone_.reset();
}

void DrillWindow::watchKeys() {
    // Only the widgets that exist at this moment get the filter, so controls created later hand no
    // keys to the window.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void DrillWindow::post(std::function<void()> call) {
    guiThread_.post([this, call = std::move(call)] {
        // `closing_` is checked when the queued call runs, not when it is posted.
        if (!closing_) {
            call();
        }
    });
}

void DrillWindow::applyBand() {
    // An unticked box plays under default-constructed `BandConditions`, and the seed stays the
    // same for the window's whole life.
    tone_->setBandConditions(bandBox->isChecked() ? c_.band : BandConditions{}, bandSeed_);
}

namespace {

// One second, in nanoseconds, between the end of a run and the next start Enter may make.
constexpr long long kRestartPauseNs = 1'000'000'000;

} // namespace

void DrillWindow::runEnded() {
    endedAtNs_ = steadyNowNs();
}

bool DrillWindow::mayStart() const {
    // An `endedAtNs_` of 0 means no run has ended yet in this window, so the first Enter may
    // always start.
    return endedAtNs_ == 0 || steadyNowNs() - endedAtNs_ >= kRestartPauseNs;
}

void DrillWindow::showMessage(const QString& message, bool problem) {
    messageLabel->setText(message);
    messageLabel->setStyleSheet(problem ? QStringLiteral("color: rgb(187, 0, 0);") : QString());
}

// Returns the history's id for the entry. It returns nothing when there is no entry, or when
// recording throws; in that case the red message line shows the error text. The set-aside check
// runs either way, so a replaced history is reported even when recording failed.
std::optional<std::int64_t> DrillWindow::record(const std::optional<HistoryEntry>& entry) {
    if (!entry) {
        return std::nullopt;
    }
    std::optional<std::int64_t> id;
    try {
        id = c_.history.record(*entry);
    } catch (const std::exception& error) {
        showMessage(text(drill_text::HistoryFailed).arg(QString::fromStdString(error.what())),
                    true);
    }
    if (const auto setAside = c_.history.takeSetAside()) {
        c_.dialogs.information(
            this, text(drill_text::HistorySetAside).arg(QString::fromStdString(*setAside)));
    }
    return id;
}

// By default no other key is taken, so it goes on to its target.
bool DrillWindow::keyEvent(QObject*, QKeyEvent*, bool) {
    return false;
}

bool DrillWindow::handleKey(QObject* target, QKeyEvent* event, bool pressed) {
    // Only a first press of Enter, F6 or F1 is acted on. Auto-repeats and releases of these keys
    // go on to `keyEvent` like any other key.
    if (pressed && !event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterPressed();
            return true;
        case Qt::Key_F6:
            f6Pressed();
            return true;
        case Qt::Key_F1:
            if (c_.help) {
                c_.help(helpContext_);
            }
            // F1 is consumed even when no help callback is set.
            return true;
        default:
            break;
        }
    }
    return keyEvent(target, event, pressed);
}

bool DrillWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // Only key presses and releases aimed at widgets whose top-level window is this dialog are
    // handled, so keys of a message box opened over it pass through.
    if ((press || event->type() == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return handleKey(watched, static_cast<QKeyEvent*>(event), press);
    }
    return QDialog::eventFilter(watched, event);
}

void DrillWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes straight to `QDialog`, which calls the overridden `reject()`; it never
        // reaches `handleKey`.
        QDialog::keyPressEvent(event);
        return;
    }
    if (!handleKey(this, event, true)) {
        QDialog::keyPressEvent(event);
    }
}

void DrillWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!handleKey(this, event, false)) {
        QDialog::keyReleaseEvent(event);
    }
}

bool DrillWindow::endAfterQuestion() {
    if (!running()) {
        return true;
    }
    if (!c_.dialogs.question(this, windowTitle(), text(endQuestion()))) {
        return false;
    }
    // The run may have ended on its own while the modal question was open, so `endEarly()` is
    // called only if it is still running.
    if (running()) {
        endEarly();
    }
    return true;
}

// `reject()` can be reached from Escape and from the close button.
void DrillWindow::reject() {
    // Escape during a run ends the run (after the question); the next one closes the window.
    if (running()) {
        endAfterQuestion();
        return;
    }
    QDialog::reject();
}

void DrillWindow::closeEvent(QCloseEvent* event) {
    // Closing through the title bar during a run asks the same question; answering no keeps the
    // window open.
    if (!endAfterQuestion()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace dittaro
