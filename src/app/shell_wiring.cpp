// SPDX-License-Identifier: GPL-3.0-or-later
// The practice flows of the main window and what each of them is handed: its own controls,
// the menu items it uses and the callbacks to what it shares with the others.
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/status_bar.h"
#include "engine/widgets/audio_export_menu.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "exam/widgets/exam_controls.h"
#include "exam/widgets/exam_flow.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keyboard_morse_mode.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/keying_practice.h"
#include "keying/widgets/recording_flow.h"
#include "koch/widgets/koch_controls.h"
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

void MainWindow::createPracticeFlows() {
    const MainMenu& m = *menu_;
    Voreinstellungen& v = state_.settings.voreinstellungen;
    const auto select = [this](int tab) { selectTab(tab); };
    const auto tab = [this] { return currentTab(); };
    const auto language = [this] { return state_.settings.voreinstellungen.Sprache; };
    const auto examActive = [this] { return practiceState_.exam.active(); };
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
                               m.Koch1,
                               m.Koch2,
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
            [this](const char* table, int column) { return interfaceText(table, column); },
            [this] {
                const Voreinstellungen& s = state_.settings.voreinstellungen;
                return KochDraw{s.KochMethode, s.KochString, s.KochStufe};
            },
            [this](int index) {
                Voreinstellungen& s = state_.settings.voreinstellungen;
                (s.KochMethode ? s.KZPG : s.ZeichenProGruppe) = index;
            },
            [this] { return state_.randomTextTables; },
            [this] { return randomTexts_->draw(); },
            [this](int speed) { return examFlow_->compose(speed); },
            [this] { examFlow_->prepare(); },
            [this] { examFlow_->playbackEnded(); },
            examActive,
            [this] { return textFiles_->importingOnKeyingTab(); },
            tab,
            select},
        practiceState_.lastStart);

    keyingPractice_ = std::make_unique<KeyingPractice>(KeyingPracticeContext{
        this, dialogs_, *keying_,
        KeyingMenuItems{
            {m.ModusNormal, m.ModusDecodieren, m.ModusGrafik}, m.DSR, m.CTS, m.RTS, m.ComItems},
        playback_->replayStopButton, v.COM, v.DecodierSpeed, language, tab,
        [this] { showKeyingSpeedField(parts_, state_); }, audio_, sound_, *serialPorts_,
        serialDevices_ ? *serialDevices_ : findSerialDevices()});
    keyingPractice_->start();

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
                             [this] { practiceState_.lastStart = StartButton::None; },
                             examActive,
                             [this] { listening_->unlockExportItems(); },
                             morse2_,
                             audio_,
                             sound_,
                             tab,
                             select});

    keyboardMorse_ = std::make_unique<KeyboardMorseMode>(KeyboardMorseContext{
        *keyboard_, parts_.ButtonTastaturmorsen, practice_->textField, practice_->answerField,
        practice_->wordDisplay, practice_->textCover, practice_->CheckBoxZeichenAnzeigen,
        playback_->playButton, playback_->wordForwardButton, playback_->wordBackButton,
        exportMenu_->items(), *status_, [this](bool on) { showKeyboardMorseStatus(on); }, *timing_,
        audio_, sound_, select});
}

} // namespace dittaro
