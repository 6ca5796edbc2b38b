// SPDX-License-Identifier: GPL-3.0-or-later
// The flows of the main window and what each of them is handed: its own controls,
// the menu items it uses and the callbacks to what it shares with the others.
#include "app/band_settings_store.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/status_bar.h"
#include "app/status_texts.h"
#include "engine/widgets/audio_export_menu.h"
#include "engine/widgets/band_conditions_flow.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "exam/widgets/exam_controls.h"
#include "exam/widgets/exam_flow.h"
#include "exam/widgets/exam_marking_menu.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keyboard_morse_mode.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/keying_practice.h"
#include "keying/widgets/recording_flow.h"
#include "keying/widgets/sound_file_flow.h"
#include "koch/widgets/koch_controls.h"
#include "koch/widgets/koch_mode_flow.h"
#include "material/widgets/answer_practice.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/listening_practice.h"
#include "material/widgets/practice_controls.h"
#include "material/widgets/random_text_library_flow.h"
#include "material/widgets/text_file_menu.h"
#include "platform/serial/serial_devices.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace dittaro {

// Each flow receives a context of the widgets it drives plus lambdas capturing this. The lambdas
// read state_ when called, so a later change of language, Koch order or exam state is seen without
// rebuilding the flow.
void MainWindow::createWindowFlows() {
    const auto select = [this](int tab) { selectTab(tab); };
    const MainMenu& m = *menu_;
    connectExamMarkingMenus({this, dialogs_, m.pruefung_korrigieren, m.examTextFileItem,
                             paths_.directory(), paths_.dataDatabase(),
                             [this] { return state_.settings.voreinstellungen.Sprache; },
                             [this] { return state_.speedUnit; }});
    // The answer practice reads the language, the Koch mode, the exam flag and the current tab
    // through getters at the moment it needs them, and switches tabs through the shared select
    // lambda.
    answer_ = std::make_unique<AnswerPractice>(AnswerPracticeContext{
        this, dialogs_, *practice_, exam_->examStartButton, playback_->playButton, m.Umlaute,
        m.Akzente, m.SZ, paths_.dataDatabase(),
        [this] { return state_.settings.voreinstellungen.Sprache; },
        [this] { return state_.settings.voreinstellungen.KochMethode; },
        [this] { return practiceState_.exam.active(); }, practiceState_.lastStart,
        [this] { return currentTab(); }, select});
    textFiles_ = std::make_unique<TextFileMenu>(TextFileMenuContext{
        this, dialogs_, m.Oeffnen, m.Speichern, m.SpeichernAls, m.ImportTextdatei, m.Neu,
        *practice_, keying_->keyingTemplate, keying_->decoderText, *status_, paths_.directory(),
        paths_.dataDatabase(), [this] { return state_.settings.voreinstellungen.Sprache; },
        [this] { return currentTab(); }, select});
    // A non-owning pointer into textFiles_, valid only as long as that unique_ptr keeps the menu.
    parts_.textFiles = textFiles_.get();
    kochMode_ = std::make_unique<KochModeFlow>(KochModeContext{
        *parts_.koch, practice_->practiceKochRaiseButton, practice_->practiceKochLowerButton,
        practice_->ButtonZeichenStart, practice_->textField, parts_.characterSet->characterSetField,
        m.kochOneItem, m.kochTwoItem,
        [this] {
            // The Koch order, level and on/off state live only in the settings. The flow therefore
            // reads them from there and writes them back through the next lambda, so they are
            // saved with the rest.
            const Voreinstellungen& v = state_.settings.voreinstellungen;
            return KochState{v.KochString, v.KochStufe, v.KochMethode};
        },
        [this](const KochState& koch) {
            Voreinstellungen& v = state_.settings.voreinstellungen;
            v.KochString = koch.order;
            v.KochStufe = koch.level;
            v.KochMethode = koch.on;
        },
        [this](bool kochMode) { switchExerciseSet(kochMode); },
        [this] { tabEntry_.refreshKochField(); }, [this] { parts_.tone->stopSoundTest(); },
        [this] { return currentTab(); }, select, [this] { runKochTrainer(); },
        [this] {
            // listening_ is set only in createPracticeFlows, so this callback may run while it is
            // still null.
            if (listening_) {
                listening_->characterPoolStale();
            }
        }});
    // After the flow has loaded the mode's exercise values: the speeds change with the box.
    connect(parts_.koch->CheckBoxKochMethode, &QCheckBox::clicked, this,
            [this](bool on) { announceExerciseSet(on); });
}

// The speed, the Farnsworth speed when that is on, and the ratio are joined with commas. The
// result replaces the first placeholder of the texte_11 message, and the message is shown for ten
// seconds.
void MainWindow::announceExerciseSet(bool kochMode) {
    // texte_11: the Koch method on and off.
    constexpr int kKochOn = 1;
    constexpr int kKochOff = 2;
    constexpr int kShownMs = 10000;
    const TimingValues& values = timing_->values();
    QString set = speedStatusText(values.speed, state_.speedUnit);
    if (values.farnsworth) {
        set += QStringLiteral(", ") + farnsworthStatusText(values, state_.speedUnit);
    }
    set += QStringLiteral(", ") + ratioStatusText(timing_->ratioText());
    const QString message = fromCp1252(interfaceText("texte_11", kochMode ? kKochOn : kKochOff));
    status_->showNotice(message.arg(set), kShownMs);
}

void MainWindow::createExportMenu() {
    // texte_01 column 15 names an audio file in the export's filters.
    constexpr int kAudioFileWord = 15;
    const MainMenu& m = *menu_;
    // While an export runs, the tabs, the keying-hardness submenu and timing import are disabled,
    // and a call with false enables them again. Without a listening practice the export gets an
    // empty PracticeBand.
    exportMenu_ = std::make_unique<AudioExportMenu>(AudioExportMenuContext{
        this, dialogs_, paths_.directory(), paths_.dataDatabase(), m.exportItems(), *status_,
        [this](bool exporting) {
            parts_.tabs->setEnabled(!exporting);
            menu_->HaerteDerTastung->menuAction()->setEnabled(!exporting);
            menu_->ImportTimingdatei->setEnabled(!exporting);
        },
        [this] { return state_.settings.voreinstellungen.Sprache; },
        [this] { return interfaceText("texte_01", kAudioFileWord); }, practiceState_.timing.text,
        morse2_, sound_,
        [this] { return listening_ ? listening_->exportBand() : PracticeBand{}; }});
    // createPracticeFlows dereferences exportMenu_ without a check, so this method has to run
    // before it.
    parts_.exportItems = &exportMenu_->items();
}

void MainWindow::createBandConditionsFlow() {
    // The save lambda opens a BandSettingsStore on the data database on each call and writes
    // state_.band there, apart from the two main settings tables.
    band_ = std::make_unique<BandConditionsFlow>(BandConditionsFlowContext{
        this, dialogs_, menu_->Bandbedingungen, *status_, paths_.dataDatabase(),
        [this] { return state_.settings.voreinstellungen.Sprache; }, state_.band.conditions,
        [this] { BandSettingsStore(paths_.dataDatabase()).save(state_.band); }, audio_, sound_,
        [this] { return timing_->values().speed; },
        [this] {
            // True only on the practice or playback tab, with no exam running and keyboard Morse
            // unchecked; any other case makes this false.
            const int tab = currentTab();
            return (tab == kPracticeTab || tab == kPlaybackTab) && !practiceState_.exam.active() &&
                   !keyboard_->CheckBoxTastaturmorsen->isChecked();
        }});
}

// Exam texts come from the texte subfolder of paths_.directory(). The personal-data getter and
// setter below pass Vorname, Nachname and Rufzeichen through state_, so they are saved with the
// other settings.
void MainWindow::createExamFlow() {
    examFlow_ = std::make_unique<ExamFlow>(ExamFlowContext{
        this,
        dialogs_,
        *exam_,
        practiceState_.exam,
        parts_.tabs,
        practice_->textField,
        practice_->answerField,
        playback_->playButton,
        playback_->pauseButton,
        playback_->stopButton,
        keyboard_->CheckBoxTastaturmorsen,
        keyboard_->keyboardMorseExamBox,
        paths_.dataDatabase(),
        paths_.directory() / "texte",
        [this] { return state_.settings.voreinstellungen.Sprache; },
        [this](const char* table, int column) { return interfaceText(table, column); },
        [this] { return timing_->values().speed; },
        [this] {
            const Voreinstellungen& v = state_.settings.voreinstellungen;
            return PersonalData{v.Vorname, v.Nachname, v.Rufzeichen};
        },
        [this](const PersonalData& person) {
            Voreinstellungen& v = state_.settings.voreinstellungen;
            v.Vorname = person.firstName;
            v.Nachname = person.lastName;
            v.Rufzeichen = person.callSign;
        },
        [this] {
            // Both pointers are checked, so the callback does nothing for a flow that has not been
            // created yet.
            if (listening_) {
                listening_->examEnded();
            }
            if (band_) {
                band_->refreshStatus();
            }
        }});
}

// exportMenu_ is dereferenced here directly. examFlow_, band_ and randomTexts_ are used only
// inside lambdas, so they must exist by the time those lambdas run.
void MainWindow::createPracticeFlows() {
    const MainMenu& m = *menu_;
    Voreinstellungen& v = state_.settings.voreinstellungen;
    // These four lambdas are built once and copied into each flow's context.
    const auto select = [this](int tab) { selectTab(tab); };
    const auto tab = [this] { return currentTab(); };
    const auto language = [this] { return state_.settings.voreinstellungen.Sprache; };
    const auto examActive = [this] { return practiceState_.exam.active(); };
    // The same three submenu actions go to both the listening and the recording flow.
    QAction* hardness = m.HaerteDerTastung->menuAction();
    QAction* displayDelay = m.Verzoegerung->menuAction();
    QAction* keyingMode = m.BildschirmTasten->menuAction();

    listening_ = std::make_unique<ListeningPractice>(
        ListeningPracticeContext{
            this,
            dialogs_,
            *practice_,
            *parts_.characterSet,
            *playback_,
            *timing_,
            ListeningMenuItems{m.GruppenabstandItems,
                               m.WortabstandItems,
                               {m.Kurz, m.VerzoegerungMittel, m.Lang},
                               m.FuenfergruppenMorsepruefung,
                               m.kochOneItem,
                               m.kochTwoItem,
                               hardness,
                               displayDelay,
                               keyingMode,
                               m.ImportTimingdatei},
            exam_->examStartGroup,
            exam_->examStartButton,
            parts_.koch->CheckBoxKochMethode,
            parts_.koch->ButtonKochHoch,
            parts_.koch->ButtonKochRunter,
            keying_->keyingTemplate,
            keyboard_->CheckBoxTastaturmorsen,
            exportMenu_->items(),
            *status_,
            practiceState_.timing,
            morse_,
            morse2_,
            audio_,
            sound_,
            [this] { return state_.band.conditions; },
            [this](const char* table, int column) { return interfaceText(table, column); },
            [this] {
                // The Koch state is read afresh on each call, so a level change made by the Koch
                // flow takes effect on the next draw.
                const Voreinstellungen& s = state_.settings.voreinstellungen;
                return KochDraw{s.KochMethode, s.KochString, s.KochStufe};
            },
            [this](int index) {
                // The characters-per-group index goes to KZPG when the Koch method is on and to
                // ZeichenProGruppe otherwise, so each mode keeps its own value. Both load as 0..3.
                Voreinstellungen& s = state_.settings.voreinstellungen;
                (s.KochMethode ? s.KZPG : s.ZeichenProGruppe) = index;
            },
            [this] { return state_.randomTextTables; },
            [this] { return randomTexts_->draw(); },
            [this](int speed) { return examFlow_->compose(speed); },
            [this] {
                // examFlow_ and band_ are dereferenced without a check, so both must exist before
                // the listening practice calls this.
                examFlow_->prepare();
                band_->refreshStatus();
            },
            [this] { examFlow_->playbackEnded(); },
            examActive,
            [this] { return textFiles_->importingOnKeyingTab(); },
            tab,
            select},
        practiceState_.lastStart);

    // The serial port and decoder speed come from the loaded settings. A serial device list
    // already held is reused; otherwise findSerialDevices runs now. start is called right after
    // construction.
    keyingPractice_ = std::make_unique<KeyingPractice>(KeyingPracticeContext{
        this, dialogs_, *keying_, *audioInput_,
        KeyingMenuItems{
            {m.ModusNormal, m.ModusDecodieren, m.ModusGrafik}, m.DSR, m.CTS, m.RTS, m.ComItems},
        playback_->replayStopButton, v.COM, v.DecodierSpeed, language, tab,
        [this] { showKeyingSpeedField(parts_, state_); }, [this] { return state_.speedUnit; },
        audio_, sound_, *serialPorts_, serialDevices_ ? *serialDevices_ : findSerialDevices()});
    keyingPractice_->start();

    // The recording flow takes keyingPractice_->session() during construction, so the keying
    // practice has to be built first.
    recording_ = std::make_unique<RecordingFlow>(
        RecordingFlowContext{this,
                             dialogs_,
                             *keying_,
                             *playback_,
                             RecordingMenuItems{m.ImportTimingdatei, m.ExportTimingdatei, hardness,
                                                displayDelay, keyingMode},
                             parts_.tabs,
                             keyboard_->CheckBoxTastaturmorsen,
                             {practice_->wordDisplay, practice_->textField, practice_->answerField},
                             exportMenu_->items(),
                             *status_,
                             practiceState_.timing,
                             paths_.directory(),
                             paths_.dataDatabase(),
                             language,
                             keyingPractice_->session(),
                             [this] { return menu_->keyingMode(); },
                             [this] { keyingPractice_->clearGraph(); },
                             [this](bool high) { keyingPractice_->setRts(high); },
                             [this] { return practiceState_.lastStart == StartButton::Zeichen; },
                             [this] {
                                 // When the recording replaces the practice text, the remembered
                                 // start button is cleared and the listening practice is told.
                                 // listening_ is used unchecked here, which is why it is built
                                 // first.
                                 practiceState_.lastStart = StartButton::None;
                                 listening_->practiceReplaced();
                             },
                             examActive,
                             [this] { listening_->unlockExportItems(); },
                             morse2_,
                             audio_,
                             sound_,
                             tab,
                             select});

    // While a sound file is decoded, the keying practice's live sound input is paused. The decoded
    // timing goes to the recording flow along with its file, and the heard speed in wpm goes to
    // the keying practice.
    soundFile_ = std::make_unique<SoundFileFlow>(SoundFileFlowContext{
        this, dialogs_, m.decodeSoundFileItem, status_->cancelButton(), *status_, *keying_,
        paths_.directory(), paths_.dataDatabase(), language, tab, select,
        [this](bool decoding) { keyingPractice_->pauseSoundInput(decoding); },
        [this] { return keyingPractice_->session().recording(); },
        [this] { recording_->stopRecording(); },
        [this](const std::string& timingText, const std::filesystem::path& file) {
            recording_->takeHeardTiming(timingText, file);
        },
        [this](double wpm) { keyingPractice_->followHeardSpeed(wpm); }});

    // Keyboard Morse reports being switched on or off through showKeyboardMorseStatus.
    keyboardMorse_ = std::make_unique<KeyboardMorseMode>(KeyboardMorseContext{
        *keyboard_, parts_.ButtonTastaturmorsen, practice_->textField, practice_->answerField,
        practice_->wordDisplay, practice_->textCover, practice_->CheckBoxZeichenAnzeigen,
        playback_->playButton, playback_->wordForwardButton, playback_->wordBackButton,
        exportMenu_->items(), *status_, [this](bool on) { showKeyboardMorseStatus(on); }, *timing_,
        audio_, sound_, select});
}

// Status fields 4, 5 and 7 show speed, Farnsworth speed and ratio only while keyboard Morse is on,
// and field 8 shows the Koch state only while it is off; each switch clears the other group. band_
// must exist, since it is refreshed first.
void MainWindow::showKeyboardMorseStatus(bool on) {
    band_->refreshStatus();
    if (on) {
        const TimingValues& values = timing_->values();
        status_->set(4, speedStatusText(values.speed, state_.speedUnit));
        status_->set(5, farnsworthStatusText(values, state_.speedUnit));
        status_->set(7, ratioStatusText(timing_->ratioText()));
        status_->set(8, QString());
        return;
    }
    const Voreinstellungen& v = state_.settings.voreinstellungen;
    status_->set(8, kochStatusField(v.KochMethode, v.KochString, v.KochStufe));
    for (int field : {4, 5, 7}) {
        status_->set(field, QString());
    }
}

} // namespace dittaro
