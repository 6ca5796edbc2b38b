// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/keying_practice.h"

#include "engine/widgets/speed_entry.h"
#include "keying/key_mapping.h"
#include "keying/keyer_table.h"
#include "keying/widgets/key_picture.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/timing_graph_view.h"
#include "platform/audio/audio_library.h"
#include "platform/dialogs/dialogs.h"
#include "platform/serial/serial_devices.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dittaro {
namespace {

constexpr SpeedField kKeyerSpeedField{kMinKeyerBpm, kMaxKeyerBpm, 5, 40};
constexpr SpeedField kDecoderSpeedField{40, 300, 5, 40};
// X11's key symbol of the right Ctrl key; the left one is everything else.
constexpr quint32 kRightControlSymbol = 0xffe4;

void showNumber(QLineEdit* field, UpDown* upDown, int value) {
    upDown->setPosition(value);
    field->setText(QString::number(upDown->position()));
}

} // namespace

int KeyingMenuItems::mode() const {
    return modes[1]->isChecked() ? 2 : modes[2]->isChecked() ? 3 : 1;
}

KeyingPractice::KeyingPractice(KeyingPracticeContext context)
    : c_(context), sidetone_(c_.audio, c_.sound, [this] { return timers_.clockNs(); }),
      capture_(c_.audio), heardText_(c_.keying.decoderText) {
    session_ = std::make_unique<KeyingSession>(timers_, static_cast<KeyingOutput&>(*this));
    serial_ = std::make_unique<SerialKeying>(c_.ports, c_.devices, *session_,
                                             [this](const std::string& message) {
                                                 guiThread_.post([this, message] {
                                                     serial_->portLost();
                                                     syncLineOptions();
                                                     showSerialMessage(message);
                                                 });
                                             });
    audioInput_ = std::make_unique<AudioInputFlow>(AudioInputContext{
        c_.audioInput, capture_, [this](int ms) { session_->heardPause(ms); },
        [this](int ms) { session_->heardTone(ms); },
        [this](const HeardEdit& edit) { showHeardText(edit); },
        [this](double wpm) { followHeardSpeed(wpm); }, c_.speedUnit, [this] { applyLatency(); }});
    sidetone_.prepare();
    labelPorts();
    connectControls();
    qApp->installEventFilter(this);
}

KeyingPractice::~KeyingPractice() {
    qApp->removeEventFilter(this);
    // The sound input and the port's watcher go first (they deliver to the session), then the
    // session's timers (they key RTS on the port, which is closed by then).
    audioInput_.reset();
    serial_->close();
    session_.reset();
    serial_.reset();
    sidetone_.deactivate();
}

void KeyingPractice::labelPorts() {
    for (int i = 0; i < kComPorts; ++i) {
        QAction* item = c_.menu.ports[static_cast<std::size_t>(i)];
        const std::string device = serial_->device(i + 1);
        item->setText(QStringLiteral("COM %1").arg(i + 1) +
                      (device.empty()
                           ? QString()
                           : QStringLiteral("  (%1)").arg(QString::fromStdString(device))));
        item->setEnabled(!device.empty());
    }
}

void KeyingPractice::connectControls() {
    KeyingControls& k = c_.keying;
    const KeyingMenuItems& m = c_.menu;
    for (KeyPicture* picture : {k.ImagePaddle, k.ImageHandtaste}) {
        picture->onMouse = [this](MouseButton button, bool pressed) { mouse(button, pressed); };
    }
    connect(k.CheckBoxSoftwareKeyer, &QCheckBox::clicked, this,
            [this](bool on) { softwareKeyerChanged(on); });
    connect(k.CheckBoxRev, &QCheckBox::toggled, this, [this](bool on) { serial_->setReverse(on); });
    for (QRadioButton* item : k.RadioButtonSpeicher) {
        connect(item, &QRadioButton::toggled, this, [this] {
            session_->setMemoryMode(static_cast<MemoryMode>(c_.keying.memoryMode()));
        });
    }
    k.keyerSpeedField->onConfirm = [this] {
        keyerSpeedConfirmed(
            confirmedSpeed(c_.keying.keyerSpeedField->text().toStdString(), kKeyerSpeedField));
        focusKeyAfterEntry(c_.keying.keyerSpeedField);
    };
    k.keyerSpeedUpDown->onStep = [this](int position) {
        typedSpeedField_ = nullptr;
        c_.keying.keyerSpeedField->setFocus();
        keyerSpeedConfirmed(position);
    };
    k.decoderSpeedField->onConfirm = [this] {
        decoderSpeedConfirmed(
            confirmedSpeed(c_.keying.decoderSpeedField->text().toStdString(), kDecoderSpeedField));
        focusKeyAfterEntry(c_.keying.decoderSpeedField);
    };
    k.decoderSpeedUpDown->onStep = [this](int position) {
        typedSpeedField_ = nullptr;
        c_.keying.decoderSpeedField->setFocus();
        decoderSpeedConfirmed(position);
    };
    k.PaintBoxGraph->shownSlots = [this](int lastSlot) { return session_->graphShown(lastSlot); };
    k.PaintBoxGraph->german = [this] { return c_.language() == 1; };
    connect(k.PaintBoxGraph->clearItem(), &QAction::triggered, this, [this] { clearGraph(); });
    connect(k.ScrollBarGraph, &QScrollBar::valueChanged, this,
            [this](int value) { c_.keying.PaintBoxGraph->setLastSlot(value); });
    for (int mode = 1; mode <= 3; ++mode) {
        connect(m.modes[static_cast<std::size_t>(mode - 1)], &QAction::triggered, this,
                [this, mode] { modeChosen(mode); });
    }
    connect(m.dsr, &QAction::triggered, this,
            [this](bool on) { lineOptionToggled(SerialLine::Dsr, on); });
    connect(m.cts, &QAction::triggered, this,
            [this](bool on) { lineOptionToggled(SerialLine::Cts, on); });
    connect(m.rts, &QAction::triggered, this,
            [this](bool on) { lineOptionToggled(SerialLine::Rts, on); });
    for (int i = 0; i < kComPorts; ++i) {
        connect(m.ports[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { portChosen(i + 1); });
    }
}

void KeyingPractice::start() {
    const KeyingMenuItems& m = c_.menu;
    const KeyingControls& k = c_.keying;
    serial_->setReverse(k.CheckBoxRev->isChecked());
    session_->setMode(static_cast<KeyingMode>(m.mode()));
    const std::string error =
        serial_->start(c_.port, m.dsr->isChecked(), m.cts->isChecked(), m.rts->isChecked());
    syncLineOptions();
    if (!error.empty()) {
        showSerialMessage(error);
    }
}

KeyingSettings KeyingPractice::currentSettings() const {
    const KeyingControls& k = c_.keying;
    KeyingSettings settings;
    settings.softwareKeyer = k.CheckBoxSoftwareKeyer->isChecked();
    k.PaintBoxGraph->setStraightKey(!settings.softwareKeyer);
    k.PaintBoxGraph->setDecoderSpeed(k.decoderSpeedUpDown->position());
    settings.keyerSpeedId = keyerIdFromBpm(k.keyerSpeedUpDown->position());
    settings.memoryMode = static_cast<MemoryMode>(k.memoryMode());
    settings.decoderBpm = k.decoderSpeedUpDown->position();
    settings.mode = static_cast<KeyingMode>(c_.menu.mode());
    return settings;
}

bool KeyingPractice::keyingTabShown() const {
    return c_.currentTab() == kKeyingTab;
}

void KeyingPractice::tabEntered(int tab) {
    const bool keying = tab == kKeyingTab;
    const KeyingSettings settings = currentSettings();
    if (keying) {
        session_->enterTab(settings);
    } else {
        session_->leaveTab();
        leftCtrl_ = rightCtrl_ = false;
    }
    serial_->registerTriggers(keying, settings.softwareKeyer);
    audioInput_->setActive(keying);
    // The sidetone is what the operator hears while keying: the low latency of the device
    // while the tab shows, the normal buffer again when it is left.
    if (keying && !sidetoneActive_) {
        sidetone_.activate();
    } else if (!keying && sidetoneActive_) {
        sidetone_.deactivate();
    }
    sidetoneActive_ = keying;
    applyLatency();
}

// Keying into the sound input, the operator hears the key's own tone: the device keeps its
// large period, which spares the processor and keeps the input whole on a busy machine.
void KeyingPractice::applyLatency() {
    const bool low = sidetoneActive_ && !audioInput_->running();
    if (low != lowLatency_) {
        c_.audio.setKeyingLatency(low);
        lowLatency_ = low;
    }
}

void KeyingPractice::soundChanged() {
    sidetone_.prepare();
}

void KeyingPractice::softwareKeyerChanged(bool on) {
    KeyingControls& k = c_.keying;
    int& decoderSpeed = c_.straightKeyDecoderSpeed;
    k.showKey(on);
    k.ImagePaddle->showHint();
    k.ImageHandtaste->showHint();
    // The straight key's decoder speed waits while the keyer sets the decoder speed.
    if (on) {
        decoderSpeed = k.decoderSpeedUpDown->position();
        showNumber(k.decoderSpeedField, k.decoderSpeedUpDown, k.keyerSpeedUpDown->position());
    } else {
        showNumber(k.decoderSpeedField, k.decoderSpeedUpDown, decoderSpeed);
    }
    k.decoderSpeedField->setEnabled(!on);
    k.decoderSpeedUpDown->setEnabled(!on);
    k.PaintBoxGraph->setStraightKey(!on);
    k.PaintBoxGraph->setDecoderSpeed(k.decoderSpeedUpDown->position());
    k.CheckBoxRev->setEnabled(on);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{k.RadioGroupSpeicher, k.LabelSpeed, k.keyerSpeedField,
                                         k.keyerSpeedUpDown, k.LabelBpMKeyer}) {
        widget->setEnabled(on);
    }
    session_->setDecoderSpeed(k.decoderSpeedUpDown->position());
    session_->setSoftwareKeyer(on);
    c_.showSpeedField();
    if (keyingTabShown()) {
        serial_->registerTriggers(true, on);
    }
}

void KeyingPractice::keyerSpeedConfirmed(int bpm) {
    KeyingControls& k = c_.keying;
    showNumber(k.keyerSpeedField, k.keyerSpeedUpDown, bpm);
    session_->setKeyerSpeedId(keyerIdFromBpm(k.keyerSpeedUpDown->position()));
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        showNumber(k.decoderSpeedField, k.decoderSpeedUpDown, k.keyerSpeedUpDown->position());
        session_->setDecoderSpeed(k.decoderSpeedUpDown->position());
    }
    c_.showSpeedField();
}

void KeyingPractice::decoderSpeedConfirmed(int bpm) {
    KeyingControls& k = c_.keying;
    showNumber(k.decoderSpeedField, k.decoderSpeedUpDown, bpm);
    session_->setDecoderSpeed(k.decoderSpeedUpDown->position());
    k.PaintBoxGraph->setDecoderSpeed(k.decoderSpeedUpDown->position());
    // The bars drawn so far were measured against the old speed.
    if (keyingTabShown() && c_.menu.mode() == 3) {
        clearGraph();
        showGraph(true);
    }
}

void KeyingPractice::clearGraph() {
    KeyingControls& k = c_.keying;
    session_->clearGraph(false);
    k.ScrollBarGraph->setRange(TimingGraph::kShown, TimingGraph::kShown);
    k.ScrollBarGraph->setValue(TimingGraph::kShown);
    k.PaintBoxGraph->setLastSlot(TimingGraph::kShown);
}

void KeyingPractice::showGraph(bool shown) {
    KeyingControls& k = c_.keying;
    k.decoderText->setVisible(!shown);
    k.PaintBoxGraph->setVisible(shown);
    k.ScrollBarGraph->setVisible(shown);
}

void KeyingPractice::modeChosen(int mode) {
    KeyingControls& k = c_.keying;
    const bool shown = keyingTabShown();
    if (mode == 1 || (mode == 2 && shown)) {
        k.decoderText->clear();
        showGraph(false);
    } else if (mode == 3 && shown) {
        session_->clearGraph(true);
        k.ScrollBarGraph->setRange(TimingGraph::kShown, TimingGraph::kShown);
        k.ScrollBarGraph->setValue(TimingGraph::kShown);
        showGraph(true);
    }
    session_->setMode(static_cast<KeyingMode>(mode));
}

void KeyingPractice::lineOptionToggled(SerialLine line, bool on) {
    const std::string error = serial_->setOption(line, on);
    syncLineOptions();
    if (!error.empty()) {
        showSerialMessage(error);
    }
}

void KeyingPractice::portChosen(int number) {
    c_.menu.ports[static_cast<std::size_t>(number - 1)]->setChecked(true);
    c_.port = number;
    serial_->choosePort(number);
    syncLineOptions();
}

void KeyingPractice::syncLineOptions() {
    c_.menu.dsr->setChecked(serial_->option(SerialLine::Dsr));
    c_.menu.cts->setChecked(serial_->option(SerialLine::Cts));
    c_.menu.rts->setChecked(serial_->option(SerialLine::Rts));
}

void KeyingPractice::showSerialMessage(const std::string& message) {
    c_.dialogs.information(c_.window, QString::fromStdString(message));
}

void KeyingPractice::mouse(MouseButton button, bool pressed) {
    // The key pictures rest while a replay runs (its stop button is enabled then).
    if (c_.replayStopButton->isEnabled()) {
        return;
    }
    const KeyingControls& k = c_.keying;
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        if (const auto paddle = paddleForMouse(button, k.CheckBoxRev->isChecked())) {
            session_->paddle(*paddle, pressed);
        }
    } else {
        session_->straightKey(pressed);
    }
}

void KeyingPractice::ctrlKey(bool left, bool pressed) {
    bool& state = left ? leftCtrl_ : rightCtrl_;
    // Auto-repeat and the same event seen on its way through the window's widgets.
    if (state == pressed) {
        return;
    }
    state = pressed;
    const KeyingControls& k = c_.keying;
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        session_->paddle(paddleForCtrl(left, k.CheckBoxRev->isChecked()), pressed);
    } else {
        session_->straightKey(leftCtrl_ || rightCtrl_);
    }
}

bool KeyingPractice::typing() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == c_.keying.keyingTemplate || focus == typedSpeedField_);
}

void KeyingPractice::speedFieldFocused(QWidget* field, Qt::FocusReason reason) {
    // A speed field the learner clicked or tabbed into is being typed into; one the spin-box
    // arrows put the focus in is not, so the Ctrl keys go on keying after an arrow click.
    const bool chosen = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                        reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    typedSpeedField_ = chosen ? field : nullptr;
}

bool KeyingPractice::eventFilter(QObject* watched, QEvent* event) {
    if (watched != nullptr && event->type() == QEvent::FocusIn &&
        (watched == c_.keying.keyerSpeedField || watched == c_.keying.decoderSpeedField)) {
        speedFieldFocused(static_cast<QWidget*>(watched),
                          static_cast<const QFocusEvent*>(event)->reason());
    }
    // Key events reach the window's own QWindow first, whichever widget has the focus. Other
    // objects' events are not even looked at: some are posted from other threads.
    if (watched == nullptr || watched != c_.window->windowHandle()) {
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool pressed = event->type() == QEvent::KeyPress;
        // The Ctrl keys key whichever control has the focus, but a field being typed into
        // keeps them for its shortcuts (Ctrl+A …): a contact has to sound at once and cannot
        // wait to see whether a letter follows. A key let go there is let go all the same.
        if (key->key() == Qt::Key_Control && !key->isAutoRepeat() && keyingTabShown() &&
            (!pressed || !typing()) && QApplication::activeWindow() == c_.window) {
            ctrlKey(key->nativeVirtualKey() != kRightControlSymbol, pressed);
        }
    }
    return false;
}

void KeyingPractice::focusKeyAfterEntry(QWidget* field) {
    // Enter confirms a speed and hands the Ctrl keys back to the key; a confirmation by
    // leaving the field leaves the focus where the learner put it.
    if (!field->hasFocus() || !keyingTabShown()) {
        return;
    }
    typedSpeedField_ = nullptr;
    c_.keying.focusKey();
}

void KeyingPractice::keyTransmitter(bool down) {
    serial_->keyTransmitter(down);
}

void KeyingPractice::decoded(std::string_view text) {
    guiThread_.post([this, text = fromCp1252(text)] {
        QPlainTextEdit* field = c_.keying.decoderText;
        QTextCursor end = field->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    });
}

void KeyingPractice::showHeardText(const HeardEdit& edit) {
    // What the input hears while a replay runs is the replay itself.
    if (!c_.replayStopButton->isEnabled()) {
        heardText_.apply(edit);
    }
}

void KeyingPractice::followHeardSpeed(double wpm) {
    KeyingControls& k = c_.keying;
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        return;
    }
    // Characters per minute in steps of five, as the field takes them; a change of less than
    // a tenth leaves the field alone.
    const int bpm = std::clamp(static_cast<int>(std::lround(wpm)) * 5, kDecoderSpeedField.minimum,
                               kDecoderSpeedField.maximum);
    const int shown = k.decoderSpeedUpDown->position();
    if (std::abs(bpm - shown) * 10 < shown) {
        return;
    }
    showNumber(k.decoderSpeedField, k.decoderSpeedUpDown, bpm);
    session_->setDecoderSpeed(k.decoderSpeedUpDown->position());
    k.PaintBoxGraph->setDecoderSpeed(k.decoderSpeedUpDown->position());
    k.PaintBoxGraph->update();
}

void KeyingPractice::straightKeyWentDown() {
    guiThread_.post([this] {
        KeyingControls& k = c_.keying;
        const int mode = c_.menu.mode();
        if (k.ButtonDecodieren->isEnabled() && (mode == 2 || mode == 3)) {
            if (k.ButtonDecodieren->hasFocus()) {
                // Not down the focus chain into the keying template: the key keys on.
                k.focusKey();
            }
            k.ButtonDecodieren->setEnabled(false);
            k.decoderText->clear();
            if (mode == 3) {
                showGraph(true);
            }
        }
    });
}

void KeyingPractice::graphChanged(bool grown) {
    guiThread_.post([this, grown] {
        KeyingControls& k = c_.keying;
        if (grown) {
            const int length = session_->graphLength();
            k.ScrollBarGraph->setMaximum(length);
            k.ScrollBarGraph->setValue(length);
        }
        k.PaintBoxGraph->update();
    });
}

} // namespace dittaro
