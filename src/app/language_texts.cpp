// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language_texts.h"

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/status_texts.h"
#include "app/tab_entry.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "exam/widgets/exam_controls.h"
#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/key_picture.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/level_meter.h"
#include "keying/widgets/sound_input_texts.h"
#include "koch/widgets/koch_controls.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <string_view>

namespace dittaro {
namespace {

// The texts of one table's row, as widgets take them.
class Row {
public:
    // Holds only a reference to the row, so a Row must not outlive the TextRow it wraps;
    // applyMainWindowTexts builds each one as a temporary over a row owned by texts.
    explicit Row(const TextRow& row) : row_(row) {}
    // Converts the column's text with fromCp1252; the apply functions in this file start their
    // columns at 1 and never read column 0.
    QString operator[](int column) const { return fromCp1252(row_.text(column)); }

private:
    const TextRow& row_;
};

// Gives every listed widget the same tooltip, so an entry field and its up-down control show one
// hint.
void hint(std::initializer_list<QWidget*> widgets, const QString& text) {
    for (QWidget* widget : widgets) {
        widget->setToolTip(text);
    }
}

// Some columns serve several items: 11 labels both timing-file items and 12 both random-text
// items, and 15 labels all three audio exports, which differ only in the extension appended to it.
void applyTexte01(const Row& t, MainWindowParts& parts) {
    MainMenu& m = *parts.menu;
    const PracticeControls& p = *parts.practice;
    const KeyingControls& k = *parts.keying;
    m.Textdatei->setTitle(t[1]);
    m.Neu->setText(t[2]);
    m.SpeichernAls->setText(t[3]);
    m.Speichern->setText(t[4]);
    m.Oeffnen->setText(t[5]);
    m.Beenden->setText(t[6]);
    parts.ButtonHoeruebung->setText(t[7]);
    parts.ButtonGebeuebung->setText(t[8]);
    m.Steuer->setTitle(t[9]);
    hint({k.decoderSpeedField, k.decoderSpeedUpDown}, t[10]);
    m.ImportTimingdatei->setText(t[11]);
    m.ExportTimingdatei->setText(t[11]);
    m.ImportZufallstextdatei->setText(t[12]);
    m.ExportZufallstextdatei->setText(t[12]);
    m.examTextFileItem->setText(t[13]);
    hint({p.groupCountUpDown}, t[14]);
    m.ExportWav->setText(t[15] + QStringLiteral(" (*.wav)"));
    m.ExportMp3->setText(t[15] + QStringLiteral(" (*.mp3)"));
    m.ExportOgg->setText(t[15] + QStringLiteral(" (*.ogg)"));
    hint({p.groupRepeatUpDown}, t[18]);
    hint({p.wordRepeatUpDown}, t[19]);
    parts.LabelSchriftgroesse->setText(t[20]);
    hint({p.randomTextCountUpDown}, t[22]);
}

void applyTexte05(const Row& t, MainWindowParts& parts, ShellState& state) {
    const PracticeControls& p = *parts.practice;
    const KeyboardMorseControls& keyboard = *parts.keyboard;
    p.CheckBoxZeichenAnzeigen->setText(t[2]);
    keyboard.CheckBoxTastaturmorsen->setText(t[3]);
    keyboard.keyboardMorseExamBox->setText(t[3]);
    parts.exam->examRunGroup->setTitle(t[4]);
    parts.exam->examSaveButton->setText(t[5]);
    parts.menu->CH->setText(QStringLiteral("ch = 1 ") + t[8]);
    // Stored first because the timing controls, both keying speed labels and the status bar sizing
    // below all read the unit from the state.
    state.speedUnit = t[10];
    parts.timing->LabelAbspielen->setText(t[15]);
    parts.timing->GroupBoxTiming->setTitle(t[16]);
    parts.keying->LabelSpeed->setText(t[16].trimmed());

    // Copies the checkbox caption just set from column 3, so the button and the checkbox always
    // match.
    parts.ButtonTastaturmorsen->setText(keyboard.CheckBoxTastaturmorsen->text());
    parts.timing->setSpeedUnit(state.speedUnit);
    parts.keying->LabelBpMKeyer->setText(state.speedUnit);
    parts.keying->LabelBpMDecoder->setText(state.speedUnit);
    // A database from before the duration's form was added keeps the German one.
    if (t[17].contains(QStringLiteral("%1")) && t[17].contains(QStringLiteral("%2"))) {
        parts.status->setDurationFormat(t[17]);
    }
    // Runs last, once the unit of this language is known, so the fields are sized for it.
    parts.status->sizeFields(state.speedUnit);
}

// Columns 22 to 24 are shared: the raise and lower hints go to both the Koch controls and the
// practice tab's Koch buttons.
void applyTexte04(const Row& t, MainWindowParts& parts) {
    const PracticeControls& p = *parts.practice;
    const KochControls& koch = *parts.koch;
    p.LabelAnzahlGruppen->setText(t[1]);
    p.GroupBoxTextfeld->setTitle(t[2]);
    p.ButtonTextfeldStart->setText(t[3]);
    parts.exam->examStartGroup->setTitle(t[4]);
    p.ButtonFehlerAnzeigen->setText(t[5]);
    p.GroupBoxZufallszeichen->setTitle(t[6]);
    p.LabelAnzahlTexte->setText(t[7]);
    p.ButtonZeichenStart->setText(t[8]);
    p.GroupBoxZufallstexte->setTitle(t[9]);
    p.ButtonZufallstexteStart->setText(t[10]);
    hint({p.groupCountField}, t[12]);
    hint({p.groupRepeatField}, t[13]);
    hint({p.randomTextCountField}, t[14]);
    hint({p.wordRepeatField}, t[15]);
    hint({parts.timing->EditAbspielen, parts.timing->UpDownAbspielen}, t[16]);
    parts.menu->Ersetze->setTitle(t[17]);
    parts.exam->examStartButton->setText(t[19]);
    hint({p.ButtonTextfeldStart}, t[20]);
    hint({koch.ButtonKochHoch, p.practiceKochRaiseButton}, t[22]);
    hint({koch.ButtonKochRunter, p.practiceKochLowerButton}, t[23]);
    hint({koch.ButtonMix}, t[24]);
}

void applyTexte03(const Row& t, MainWindowParts& parts, ShellState& state, TabEntry& tabEntry) {
    ToneControls& tone = *parts.tone;
    const MainMenu& m = *parts.menu;
    tone.LabelLautstaerke->setText(t[2]);
    tone.LabelTonhoehe->setText(t[3]);
    tone.CheckBoxSoundtest->setText(t[4]);
    tone.CheckBoxObertoene->setText(t[7]);
    m.DSR->setText(t[8]);
    m.CTS->setText(t[9]);
    m.RTS->setText(t[10]);
    hint({parts.timing->EditZeichen, parts.timing->UpDownZeichen}, t[12]);
    parts.timing->ratioGroup->setTitle(t[15]);
    parts.characterSet->RadioGroupZeichenProGruppe->setTitle(t[16]);
    parts.koch->LabelKochReihenfolge->setText(t[19]);
    parts.koch->CheckBoxKochMethode->setText(t[23]);
    // An empty column 28 keeps the current group-gap title, whereas column 29 always replaces the
    // word-gap title, even when empty.
    if (!t[28].isEmpty()) {
        m.Gruppenabstand->setTitle(t[28]);
    }
    m.Wortabstand->setTitle(t[29]);

    // These refreshes follow the captions of this table, so the value labels, timing fields and
    // keying speed field are rebuilt after the labels change; the replay speed label is refreshed
    // right after its caption from column 11.
    tone.refreshValueLabels();
    tabEntry.refreshTimingFields();
    showKeyingSpeedField(parts, state);
    parts.playback->LabelWiedergabe->setText(t[11]);
    parts.playback->refreshReplaySpeedLabel();
}

// Sets the keying and delay menus, the language and help menus, the heading and both Koch menu
// items; column 20 titles the help menu and its item alike.
void applyTexte02(const Row& t, MainWindowParts& parts) {
    const MainMenu& m = *parts.menu;
    parts.timing->CheckBoxFarnsworth->setToolTip(t[1]);
    m.HaerteDerTastung->setTitle(t[2]);
    m.Hart->setText(t[3]);
    m.Mittel->setText(t[4]);
    m.Weich->setText(t[5]);
    m.Verzoegerung->setTitle(t[6]);
    m.Kurz->setText(t[7]);
    m.VerzoegerungMittel->setText(t[8]);
    m.Lang->setText(t[9]);
    m.ZufallstexttabelleLoeschen->setText(t[14]);
    m.kochOneItem->setText(t[15]);
    m.FuenfergruppenMorsepruefung->setText(t[16]);
    m.pruefung_korrigieren->setText(t[17]);
    m.Sprache->setTitle(t[18]);
    parts.heading->setText(t[19]);
    m.Hilfe->setTitle(t[20]);
    m.HilfeItem->setText(t[20]);
    m.Infos->setText(t[21]);
    m.BildschirmTasten->setTitle(t[22]);
    m.ModusDecodieren->setText(t[23]);
    m.ModusGrafik->setText(t[24]);
    m.kochTwoItem->setText(t[25]);
}

void applyTexte06(const Row& t, MainWindowParts& parts) {
    KeyingControls& k = *parts.keying;
    k.RadioGroupSpeicher->setTitle(t[2]);
    // Items 0 to 3 are kein, Punkt, Strich, beides; the table holds them as 3, 5, 4, 6.
    const int selected = k.memoryMode();
    // Example: item 1 (Punkt) takes column 5 and item 2 (Strich) column 4.
    const int itemColumns[] = {3, 5, 4, 6};
    for (int i = 0; i < 4; ++i) {
        k.RadioButtonSpeicher[i]->setText(t[itemColumns[i]]);
    }
    k.setMemoryMode(selected);
    k.CheckBoxRev->setToolTip(t[7]);
    // Both key pictures get the same hint from column 8.
    for (KeyPicture* picture : {k.ImagePaddle, k.ImageHandtaste}) {
        picture->setHint(t[8]);
    }
    // The pictures' hint goes with the first click on them; the tab keeps it.
    parts.tabs->setTabToolTip(kKeyingTab, t[8]);
    k.GroupBoxAufzeichnung->setTitle(t[9]);
    k.ButtonDecodieren->setText(t[10]);
    parts.menu->ImportTextdatei->setText(t[15] + QStringLiteral(" (*.txt)"));
}

void applyTexte10(const Row& t, MainWindowParts& parts) {
    namespace column = sound_input_text;
    AudioInputControls& a = *parts.audioInput;
    // Columns are chosen through the named constants of sound_input_text instead of bare numbers.
    a.audioInputBox->setText(t[column::kAudioInputBox]);
    a.holdPitchBox->setText(t[column::kHoldPitch]);
    a.holdSpeedBox->setText(t[column::kHoldSpeed]);
    hint({a.audioInputBox}, t[column::kAudioInputHint]);
    hint({a.levelMeter}, t[column::kLevelMeterHint]);
    // A message already shown stays in the language it came in until the next try.
    a.noInputText = t[column::kNoInput];
    parts.menu->decodeSoundFileItem->setText(t[column::kDecodeSoundFileItem]);
    parts.status->cancelButton()->setText(t[column::kCancel]);
}

} // namespace

// Tables are applied in the order they are read, each only when its row is present; of texte_08,
// only column 1 is used here, for the band conditions item.
void applyMainWindowTexts(const MainWindowTexts& texts, MainWindowParts& parts, ShellState& state,
                          TabEntry& tabEntry) {
    if (texts.texte_01) {
        applyTexte01(Row(*texts.texte_01), parts);
    }
    if (texts.texte_05) {
        applyTexte05(Row(*texts.texte_05), parts, state);
    }
    if (texts.texte_04) {
        applyTexte04(Row(*texts.texte_04), parts);
    }
    if (texts.texte_03) {
        applyTexte03(Row(*texts.texte_03), parts, state, tabEntry);
    }
    if (texts.texte_02) {
        applyTexte02(Row(*texts.texte_02), parts);
    }
    if (texts.texte_06) {
        applyTexte06(Row(*texts.texte_06), parts);
    }
    if (texts.texte_10) {
        applyTexte10(Row(*texts.texte_10), parts);
    }
    if (texts.texte_08) {
        parts.menu->Bandbedingungen->setText(Row(*texts.texte_08)[1]);
    }
    // The error list window takes form4_texte when it opens; the band conditions dialog takes
    // the rest of texte_08.

    QTabBar& tabs = *parts.tabs;
    // Tab captions are set after all tables: the settings tab and the characters label come from
    // texte_03 (columns 1 and 24), playback from texte_05 column 1 and keying from texte_06 column
    // 1.
    if (texts.texte_03) {
        parts.characterSet->LabelZeichen->setText(Row(*texts.texte_03)[24]);
        tabs.setTabText(kSettingsTab, Row(*texts.texte_03)[1]);
    }
    // The practice tab is the same in every language; the "&" makes "r" its mnemonic.
    tabs.setTabText(kPracticeTab, QStringLiteral("Sta&rt"));
    if (texts.texte_05) {
        tabs.setTabText(kPlaybackTab, Row(*texts.texte_05)[1]);
    }
    if (texts.texte_06) {
        tabs.setTabText(kKeyingTab, Row(*texts.texte_06)[1]);
    }
}

} // namespace dittaro
