// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and the main window: which control shows which setting, the handlers that
// run when a setting is loaded, and the values written back.

#include "app/main_menu.h"
#include "app/main_window.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/speed_entry.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keying_controls.h"
#include "koch/widgets/koch_controls.h"
#include "koch/widgets/koch_mode_flow.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <algorithm>

namespace dittaro {
namespace {

// A number box: the arrows' position and the field's text.
void showNumber(QLineEdit* field, UpDown* upDown, int value) {
    // The field is filled from the arrows' position read back after setPosition, not from value,
    // so it shows what the UpDown holds even where that differs from the value passed in.
    upDown->setPosition(value);
    field->setText(QString::number(upDown->position()));
}

// Returns the index of the first checked action, or 0 when none is checked. For example, with
// three items and only items[1] checked, the result is 1.
template <std::size_t N> int checkedItem(const std::array<QAction*, N>& items) {
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace

// In the order the settings are loaded: a value that depends on another comes after it,
// and "Sprache" comes last.
void MainWindow::applySettings(const Settings& settings) {
    // The whole struct is kept so that currentSettings can start from it. Fields that no control
    // overwrites there, such as KochMethode and Sprache, are saved back as loaded.
    state_.settings = settings;
    const Voreinstellungen& v = settings.voreinstellungen;
    MainMenu& m = *menu_;
    ToneControls& tone = *parts_.tone;
    KeyingControls& k = *keying_;
    PracticeControls& p = *practice_;

    // Volume, pitch, hardness and overtones each go both to a control and to sound_, since sound_
    // is not read back from the controls here.
    tone.setVolume(v.Volume);
    sound_.volume = v.Volume;
    tone.setPitch(v.Frequency);
    sound_.pitch = v.Frequency;
    // The stored KeyerID is an id. It is turned into a speed for display, and currentSettings
    // turns the arrows' position back with playbackSpeedId.
    showNumber(k.keyerSpeedField, k.keyerSpeedUpDown, playbackSpeedFromId(v.KeyerID));
    k.setMemoryMode(v.IambicMode);
    k.CheckBoxRev->setChecked(v.Reverse);
    showNumber(p.groupCountField, p.groupCountUpDown, v.Gruppen);
    parts_.characterSet->characterSetField->setText(fromCp1252(v.Zeichenvorrat));
    parts_.characterSet->characterSetField->setCursorPosition(0);
    // The pairing is crosswise: KA checks a WortabstandItems entry, and WortabstandID checks a
    // GruppenabstandItems entry. currentSettings reads them back crosswise in the same way, so
    // each value returns to its own field. Both are clamped to 0..12 before indexing.
    m.WortabstandItems[static_cast<std::size_t>(std::clamp(v.KA, 0, 12))]->setChecked(true);
    m.GruppenabstandItems[static_cast<std::size_t>(std::clamp(v.WortabstandID, 0, 12))]->setChecked(
        true);
    // COM is stored 1-based. It is clamped to 1..10 and then lowered by one, so COM 3 checks
    // ComItems[2]; currentSettings adds the one back.
    m.ComItems[static_cast<std::size_t>(std::clamp(v.COM, 1, 10) - 1)]->setChecked(true);
    m.Umlaute->setChecked(v.Umlaute);
    m.Akzente->setChecked(v.Akzente);
    m.CH->setChecked(v.CH);
    m.SZ->setChecked(v.SZ);
    showNumber(p.randomTextCountField, p.randomTextCountUpDown, v.Zeilen);
    // An index at or past the box's count is ignored, and the box keeps its current entry.
    if (v.ZufallstextIndex < p.randomTextTableBox->count()) {
        p.randomTextTableBox->setCurrentIndex(v.ZufallstextIndex);
    }

    // "Software Keyer": the decoder speed box shows the keyer speed while the keyer keys,
    // the straight key's own decoder speed otherwise.
    const bool keyer = !v.Handtaste;
    k.CheckBoxSoftwareKeyer->setChecked(keyer);
    k.showKey(keyer);
    // With the keyer, this reads keyerSpeedUpDown, which the keyer-speed step above has already
    // set. That step must stay before this one.
    showNumber(k.decoderSpeedField, k.decoderSpeedUpDown,
               keyer ? k.keyerSpeedUpDown->position() : v.DecodierSpeed);
    // The decoder speed field and its arrows are only disabled here. With the straight key they
    // keep whatever enabled state they had.
    if (keyer) {
        k.decoderSpeedField->setEnabled(false);
        k.decoderSpeedUpDown->setEnabled(false);
    }

    // "Koch-Methode" as its click: the exercise set of the mode, the order normalised.
    kochMode_->switchMode(v.KochMethode);

    m.checkHardness(v.TastungID);
    sound_.hardnessMs = v.TastungID;
    p.CheckBoxZeichenAnzeigen->setChecked(v.ZeichenAnzeigen);
    tone.setOvertones(v.Obertoene);
    sound_.overtones = v.Obertoene;
    showNumber(p.groupRepeatField, p.groupRepeatUpDown, v.GruppenWiederholungID);
    showNumber(p.wordRepeatField, p.wordRepeatUpDown, v.WortWiederholungID);
    m.checkDelay(v.VerzID);
    m.checkKeyingMode(v.TastenModus);
    parts_.fontSizeBox->setCurrentIndex(v.FontsizeID);
    // applyFontSize is called directly with the same index, besides setting the box.
    applyFontSize(v.FontsizeID);
    m.DSR->setChecked(v.DSR);
    m.CTS->setChecked(v.CTS);
    m.RTS->setChecked(v.RTS);

    chooseLanguage(v.Sprache);
}

// The copy starts from the loaded settings. The timing set of the mode that is not active and
// every field without a control here keep their stored values.
Settings MainWindow::currentSettings() const {
    Settings settings = state_.settings;
    Voreinstellungen& v = settings.voreinstellungen;
    const MainMenu& m = *menu_;
    const ToneControls& tone = *parts_.tone;
    const KeyingControls& k = *keying_;
    const PracticeControls& p = *practice_;
    const TimingValues& timing = timing_->values();

    v.Volume = tone.volume();
    v.Frequency = tone.pitch();
    v.Obertoene = tone.overtones();
    v.KeyerID = playbackSpeedId(k.keyerSpeedUpDown->position());
    const int groupLength = parts_.characterSet->groupLengthIndex();
    // Speed, Farnsworth, ratio and group length go to the Koch fields or to the plain fields,
    // depending on the mode. The other mode's set stays as loaded.
    if (v.KochMethode) {
        v.KG = playbackSpeedId(timing.speed);
        v.KFM = timing.farnsworth;
        v.KF = farnsworthSpeedId(timing.farnsworthSpeed);
        v.KSP = timing.ratioIndex;
        v.KZPG = groupLength;
    } else {
        v.GeschwindigkeitID = playbackSpeedId(timing.speed);
        v.Farnsworth = timing.farnsworth;
        v.FarnsworthBpMID = farnsworthSpeedId(timing.farnsworthSpeed);
        v.PunktStrichID = timing.ratioIndex;
        v.ZeichenProGruppe = groupLength;
    }
    v.IambicMode = k.memoryMode();
    v.Reverse = k.CheckBoxRev->isChecked();
    v.Gruppen = p.groupCountUpDown->position();
    v.GruppenWiederholungID = p.groupRepeatUpDown->position();
    v.Zeilen = p.randomTextCountUpDown->position();
    v.WortWiederholungID = p.wordRepeatUpDown->position();
    v.Zeichenvorrat = toCp1252(parts_.characterSet->characterSetField->text());
    // Crosswise, mirroring applySettings: GruppenabstandItems gives WortabstandID, and
    // WortabstandItems gives KA.
    v.WortabstandID = checkedItem(m.GruppenabstandItems);
    v.KA = checkedItem(m.WortabstandItems);
    // This goes back to the 1-based COM number: a checked ComItems[2], or no checked item (index
    // 0), gives 3 or 1.
    v.COM = checkedItem(m.ComItems) + 1;
    v.Umlaute = m.Umlaute->isChecked();
    v.Akzente = m.Akzente->isChecked();
    v.CH = m.CH->isChecked();
    v.SZ = m.SZ->isChecked();
    // A currentIndex of -1, meaning no entry, is saved as 0.
    v.ZufallstextIndex = std::max(0, p.randomTextTableBox->currentIndex());
    const bool keyer = k.CheckBoxSoftwareKeyer->isChecked();
    // With the keyer, the decoder box shows the keyer speed. DecodierSpeed is left as loaded so
    // that the straight key's own speed is not overwritten.
    if (!keyer) {
        v.DecodierSpeed = k.decoderSpeedUpDown->position();
    }
    v.Handtaste = !keyer;
    v.TabIndex = currentTab();
    v.TastaturMorsen = keyboard_->CheckBoxTastaturmorsen->isChecked();
    v.relGeschw = playback_->replaySpeedSlider->value();
    v.TastungID = m.hardness();
    v.ZeichenAnzeigen = p.CheckBoxZeichenAnzeigen->isChecked();
    v.VerzID = m.delay();
    v.TastenModus = m.keyingMode();
    v.FontsizeID = parts_.fontSizeBox->currentIndex();
    v.DSR = m.DSR->isChecked();
    v.CTS = m.CTS->isChecked();
    v.RTS = m.RTS->isChecked();
    return settings;
}

} // namespace dittaro
