// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keying practice in the main window: the key pictures, the Ctrl keys, the serial port and
// the sound input ("Audio-Eingang") as keys, "Software Keyer", "Rev.", "Punkt/Strich-Speicher", the
// keyer and decoder speeds, the on-screen keying mode and the serial menu items, wired to the
// keying session. It owns the session, its timer thread, the keyed sidetone and the serial port;
// decoded text and a lost port reach the widgets as queued calls on the user-interface thread.

#include "engine/keyed_sidetone.h"
#include "keying/key_mapping.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "keying/serial_keying.h"
#include "keying/widgets/audio_input_flow.h"
#include "keying/widgets/heard_text_field.h"
#include "platform/audio/library_capture.h"
#include "platform/serial/serial_devices.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QPushButton;
class QWidget;

namespace dittaro {

class AudioInputControls;
class AudioLibrary;
class Dialogs;
class KeyingControls;
struct SoundSettings;

// The menu items of the keying: "Bildschirm Tasten: Modus" and the serial port of "RS232".
struct KeyingMenuItems {
    // "normal", "permanent decodieren", "grafische Analyse".
    std::array<QAction*, 3> modes;
    QAction* dsr;
    QAction* cts;
    QAction* rts;
    // "COM 1" … "COM 10".
    std::array<QAction*, kComPorts> ports;

    // 1 normal, 2 decoding, 3 graph.
    int mode() const;
};

struct KeyingPracticeContext {
    // Its key events are the Ctrl keys; it parents the serial port's messages.
    QWidget* window;
    Dialogs& dialogs;
    KeyingControls& keying;
    // "Audio-Eingang": the default sound input as a key.
    AudioInputControls& audioInput;
    KeyingMenuItems menu;
    // A replay runs while its stop button is enabled; the key pictures rest then.
    QPushButton* replayStopButton;
    // The settings' serial port number and the straight key's decoder speed kept while the
    // keyer sets the decoder speed.
    int& port;
    int& straightKeyDecoderSpeed;
    // The timing graph's labels are German in German.
    std::function<int()> language;
    std::function<int()> currentTab;
    // Status field 4 on the keying tab follows the keyer and its speed.
    std::function<void()> showSpeedField;
    // The unit speeds are shown in.
    std::function<QString()> speedUnit;
    AudioLibrary& audio;
    const SoundSettings& sound;
    SerialPorts& ports;
    // The device behind each of "COM 1" … "COM 10", from 1 on.
    std::vector<std::string> devices;
};

class KeyingPractice : public QObject, public KeyingOutput {
public:
    explicit KeyingPractice(KeyingPracticeContext context);
    // Closes the port with its lines low and stops every timer.
    ~KeyingPractice() override;

    // After the settings are loaded: the port opens if a line option is on.
    void start();
    // After the entry steps of a tab.
    void tabEntered(int tab);
    // The keying hardness or the overtones changed.
    void soundChanged();

    // The recording, the sampler and the graph of the tab, for its recording and replay.
    KeyingSession& session() { return *session_; }
    // The transmitter line, as the keyer keys it.
    void setRts(bool high) { serial_->keyTransmitter(high); }
    // "Clear" of the graph: slots 1 to 32, the scroll bar back to its start.
    void clearGraph();
    // While a sound file is decoded into the decoder field, the sound input rests.
    void pauseSoundInput(bool paused) { audioInput_->setPaused(paused); }
    // A speed heard in sound, in words per minute: without the keyer the decoder speed
    // follows it, so that the graph's scale and "Decodieren" fit what was heard.
    void followHeardSpeed(double wpm);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void labelPorts();
    KeyingSettings currentSettings() const;
    bool keyingTabShown() const;
    void focusKeyAfterEntry(QWidget* field);
    bool typing() const;
    void speedFieldFocused(QWidget* field, Qt::FocusReason reason);
    void softwareKeyerChanged(bool on);
    void keyerSpeedConfirmed(int bpm);
    void decoderSpeedConfirmed(int bpm);
    void modeChosen(int mode);
    void lineOptionToggled(SerialLine line, bool on);
    void portChosen(int number);
    void showSerialMessage(const std::string& message);
    void syncLineOptions();
    void mouse(MouseButton button, bool pressed);
    void ctrlKey(bool left, bool pressed);

    void toneOn(long long atNs) override { sidetone_.toneOn(atNs); }
    void toneOff(long long atNs) override { sidetone_.toneOff(atNs); }
    void keyTransmitter(bool down) override;
    void decoded(std::string_view text) override;
    void straightKeyWentDown() override;
    void graphChanged(bool grown) override;
    void showGraph(bool shown);
    void showHeardText(const HeardEdit& edit);
    void applyLatency();

    KeyingPracticeContext c_;
    // Before the timer thread and the serial watcher, which post to it, so that it outlives them.
    GuiThreadQueue guiThread_{this};
    SteadyTimerService timers_;
    KeyedSidetone sidetone_;
    bool sidetoneActive_ = false;
    bool lowLatency_ = false;
    // The speed field the learner is typing into, if any.
    const QWidget* typedSpeedField_ = nullptr;
    bool leftCtrl_ = false;
    bool rightCtrl_ = false;
    LibraryCapture capture_;
    HeardTextField heardText_;
    // Last: destroyed first, so no timer, watcher or decoder calls into the members above once
    // they go.
    std::unique_ptr<KeyingSession> session_;
    std::unique_ptr<SerialKeying> serial_;
    std::unique_ptr<AudioInputFlow> audioInput_;
};

} // namespace dittaro
