// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and the main window: what each stored value shows at start, what the
// controls write back at the end, and that a start and end change nothing by themselves.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "engine/widgets/timing_controls.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <functional>

namespace dittaro::test {
namespace {

// Checks that the main window shows each stored setting in its control, writes the controls back
// to the voreinstellungen and kochtrainer tables when it finishes, and leaves the settings
// unchanged when it starts and finishes with no change in between. SettingsWindowTest adds short
// readers on top of WindowTest's find and action lookups, so each check can read line edits,
// buttons, menu actions, sliders, labels and status fields by object name. The load test runs a
// table of cases. Each case edits the staged database, starts the window, checks it, finishes, and
// then restores the shipped rows. The other tests either drive the controls and read single
// columns back with dir.integer, or compare whole settingsDump strings taken before and after.
class SettingsWindowTest : public WindowTest {
public:
    // Returns the text of the named line edit, as it is shown at the moment of the call.
    QString text(const char* name) { return find<QLineEdit>(name)->text(); }
    // Looks the control up as a QAbstractButton, so the same reader works for check boxes and
    // radio buttons alike.
    bool checked(const char* name) { return find<QAbstractButton>(name)->isChecked(); }
    // Reads the checked state of a menu action rather than a widget; the gap, port, line, hardness
    // and language menus are checked this way.
    bool ticked(const char* name) { return action(name)->isChecked(); }
    int slider(const char* name) { return find<QSlider>(name)->value(); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // Returns the text of one status bar field, chosen by its index; the cases read field 8 for
    // the Koch level and field 4 for the speed.
    QString status(int field) { return window().parts().status->text(field); }
};

// One row of the load table: the columns to change, the table they live in, and the checks to run
// on the started window.
struct LoadCase {
    const char* name;
    const char* assignments; // "UPDATE <table> SET " + this
    // Names the table the UPDATE goes to. Most cases use voreinstellungen, and the trainer speed
    // cases use kochtrainer.
    const char* table;
    // Runs after start and before finish, so it sees the window exactly as the stored values left
    // it.
    std::function<void(SettingsWindowTest&)> check;
};

// Turns a body into a capture-less lambda whose only parameter is the fixture, named t. A comma at
// the top level of the body would split the macro argument, so the bodies keep every comma inside
// call parentheses.
#define CHECK(body) [](SettingsWindowTest& t) { body; }

// Besides the plain values, the table pins down the fallbacks for values out of range. Frequency
// 1201 keeps 800, decoder speeds 39 and 305 keep 40, COM 11 ticks COM1, WortabstandID 13 and KA -1
// fall back to normal, and Sprache 0, 4 and -1 all select German. The cases also fit speed = 20 +
// 5 × id, so GeschwindigkeitID 16 shows 100, and Farnsworth = 60 + 10 × id, so FarnsworthBpMID 6
// shows 120.
const LoadCase kLoadCases[] = {
    {"volume and pitch", "Volume = 13, Frequency = 1000", "voreinstellungen", CHECK({
         EXPECT_EQ(t.slider("TrackBarLautstaerke"), 13);
         EXPECT_EQ(t.label("LabelLautstaerkeWert"), "65 %");
         EXPECT_EQ(t.slider("TrackBarTonhoehe"), 1000);
         EXPECT_EQ(t.label("LabelTonhoeheWert"), "1000 Hz");
     })},
    {"pitch out of range keeps 800", "Frequency = 1201", "voreinstellungen",
     CHECK(EXPECT_EQ(t.slider("TrackBarTonhoehe"), 800))},
    {"normal exercise set",
     "GeschwindigkeitID = 16, Farnsworth = 1, FarnsworthBpMID = 6, "
     "PunktStrichID = 2, ZeichenProGruppe = 1, KG = 30",
     "voreinstellungen", CHECK({
         EXPECT_EQ(t.text("EditAbspielen"), "100");
         EXPECT_TRUE(t.checked("CheckBoxFarnsworth"));
         EXPECT_EQ(t.text("EditZeichen"), "120");
         EXPECT_TRUE(t.find<QLineEdit>("EditZeichen")->isEnabled());
         EXPECT_TRUE(t.checked("ratioGroupItem2"));
         EXPECT_TRUE(t.checked("RadioGroupZeichenProGruppeItem1"));
         EXPECT_FALSE(t.checked("CheckBoxKochMethode"));
     })},
    {"Koch exercise set",
     "KochMethode = 1, KG = 20, KFM = 1, KF = 8, KSP = 1, KZPG = 0, "
     "KochStufe = 5, GeschwindigkeitID = 30",
     "voreinstellungen", CHECK({
         EXPECT_TRUE(t.checked("CheckBoxKochMethode"));
         EXPECT_EQ(t.text("EditAbspielen"), "120");
         EXPECT_TRUE(t.checked("CheckBoxFarnsworth"));
         EXPECT_EQ(t.text("EditZeichen"), "140");
         EXPECT_TRUE(t.checked("ratioGroupItem1"));
         EXPECT_TRUE(t.checked("RadioGroupZeichenProGruppeItem0"));
         EXPECT_EQ(t.text("kochOrderField"), "fjsld  kahgrueiwoqptzvncmxby6758493021/,=.?");
         EXPECT_EQ(t.status(8), "Koch 5/41  d");
     })},
    {"Farnsworth off disables its field", "Farnsworth = 0", "voreinstellungen",
     CHECK(EXPECT_FALSE(t.find<QLineEdit>("EditZeichen")->isEnabled()))},
    {"keyer", "KeyerID = 20, Handtaste = 0, DecodierSpeed = 150", "voreinstellungen", CHECK({
         EXPECT_EQ(t.text("keyerSpeedField"), "120");
         EXPECT_TRUE(t.checked("CheckBoxSoftwareKeyer"));
         EXPECT_EQ(t.text("decoderSpeedField"), "120"); // the decoder follows the keyer
         EXPECT_FALSE(t.find<QWidget>("ImagePaddle")->isHidden());
         EXPECT_TRUE(t.find<QWidget>("ImageHandtaste")->isHidden());
     })},
    {"straight key, decoder speed rounded down", "Handtaste = 1, DecodierSpeed = 123",
     "voreinstellungen", CHECK({
         EXPECT_FALSE(t.checked("CheckBoxSoftwareKeyer"));
         EXPECT_EQ(t.text("decoderSpeedField"), "120");
         EXPECT_TRUE(t.find<QWidget>("ImagePaddle")->isHidden());
         EXPECT_FALSE(t.find<QWidget>("ImageHandtaste")->isHidden());
     })},
    {"decoder speed 39 keeps 40", "Handtaste = 1, DecodierSpeed = 39", "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("decoderSpeedField"), "40"))},
    {"decoder speed 305 keeps 40", "Handtaste = 1, DecodierSpeed = 305", "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("decoderSpeedField"), "40"))},
    {"memory and reverse", "IambicMode = 2, Reverse = 1", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.checked("dotDashMemoryItem2"));
         EXPECT_TRUE(t.checked("CheckBoxRev"));
     })},
    {"counts", "Gruppen = 17, GruppenWiederholungID = 3, Zeilen = 12, WortWiederholungID = 2",
     "voreinstellungen", CHECK({
         EXPECT_EQ(t.text("groupCountField"), "17");
         EXPECT_EQ(t.text("groupRepeatField"), "3");
         EXPECT_EQ(t.text("randomTextCountField"), "12");
         EXPECT_EQ(t.text("wordRepeatField"), "2");
     })},
    {"character set", "Zeichenvorrat = 'abcäöü'", "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("characterSetField"), "abcäöü"))},
    {"empty character set loads the built-in one", "Zeichenvorrat = ''", "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("characterSetField"),
                     "abcdefghijklmnopqrstuvwxyz0123456789+-=,.:?/()'"))},
    {"Koch order of four characters", "KochString = 'xyzw'", "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("kochOrderField"), "xyzw"))},
    {"long character set and Koch order show their beginnings",
     "KochMethode = 1, KochStufe = 3, Zeichenvorrat = 'abcdefghijklmnopqrstuvwxyz0123456789äöü'",
     "voreinstellungen", CHECK({
         EXPECT_EQ(t.find<QLineEdit>("characterSetField")->cursorPosition(), 0);
         EXPECT_EQ(t.find<QLineEdit>("kochOrderField")->cursorPosition(), 0);
     })},
    {"Koch order of three characters keeps the built-in order", "KochString = 'abc'",
     "voreinstellungen",
     CHECK(EXPECT_EQ(t.text("kochOrderField"), "fjsldkahgrueiwoqptzvncmxby6758493021/,=.?"))},
    {"gaps", "WortabstandID = 5, KA = 12", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.ticked("Gruppenabstand5"));
         EXPECT_TRUE(t.ticked("Wortabstand12"));
         EXPECT_EQ(t.action("Wortabstand12")->text(), "1.5 s");
         // Both gap menus list their items by length, whatever value each item stores.
         for (const char* menu : {"Gruppenabstand", "Wortabstand"}) {
             // Collects the captions in menu order. Comparing them as one joined string makes a
             // failure print the whole order at once.
             QStringList captions;
             for (const QAction* item : t.find<QMenu>(menu)->actions()) {
                 captions << item->text();
             }
             EXPECT_EQ(captions.join(QLatin1Char('|')),
                       "normal|0.5 s|1 s|1.5 s|2 s|3 s|4 s|5 s|6 s|7 s|8 s|9 s|10 s")
                 << menu;
         }
     })},
    {"gaps out of range are normal", "WortabstandID = 13, KA = -1", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.ticked("Gruppenabstand0"));
         EXPECT_TRUE(t.ticked("Wortabstand0"));
     })},
    {"serial port and lines", "COM = 7, DSR = 1, CTS = 0, RTS = 5", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.ticked("COM7"));
         EXPECT_TRUE(t.ticked("DSR"));
         EXPECT_FALSE(t.ticked("CTS"));
         EXPECT_TRUE(t.ticked("RTS"));
     })},
    {"port 11 is port 1", "COM = 11", "voreinstellungen", CHECK(EXPECT_TRUE(t.ticked("COM1")))},
    {"replacements", "Umlaute = 0, Akzente = 1, CH = 1, SZ = 0", "voreinstellungen", CHECK({
         EXPECT_FALSE(t.ticked("Umlaute"));
         EXPECT_TRUE(t.ticked("Akzente"));
         EXPECT_TRUE(t.ticked("CH"));
         EXPECT_FALSE(t.ticked("SZ"));
     })},
    {"random-text table", "ZufallstextIndex = 3", "voreinstellungen",
     CHECK(EXPECT_EQ(t.find<QComboBox>("randomTextTableBox")->currentText(), "Rufzeichen"))},
    {"random-text index beyond the tables is the first", "ZufallstextIndex = 4", "voreinstellungen",
     CHECK(EXPECT_EQ(t.find<QComboBox>("randomTextTableBox")->currentText(), "Deutsche_Woerter"))},
    {"hardness hart", "TastungID = 2", "voreinstellungen", CHECK(EXPECT_TRUE(t.ticked("Hart")))},
    {"hardness 3 is mittel", "TastungID = 3", "voreinstellungen",
     CHECK(EXPECT_TRUE(t.ticked("Mittel")))},
    {"display delay lang", "VerzID = 3", "voreinstellungen", CHECK(EXPECT_TRUE(t.ticked("Lang")))},
    {"display delay 4 is mittel", "VerzID = 4", "voreinstellungen",
     CHECK(EXPECT_TRUE(t.ticked("VerzoegerungMittel")))},
    {"on-screen keying mode", "TastenModus = 3", "voreinstellungen",
     CHECK(EXPECT_TRUE(t.ticked("ModusGrafik")))},
    {"flags", "ZeichenAnzeigen = 1, Obertoene = 1", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.checked("CheckBoxZeichenAnzeigen"));
         EXPECT_TRUE(t.checked("CheckBoxObertoene"));
     })},
    {"font size 0 is 12 pt", "FontsizeID = 0", "voreinstellungen", CHECK({
         EXPECT_EQ(t.find<QComboBox>("fontSizeBox")->currentText(), "12 pt");
         EXPECT_EQ(t.find<QPlainTextEdit>("textField")->font().pointSize(), 12);
     })},
    {"font size 8 is 18 pt", "FontsizeID = 8", "voreinstellungen", CHECK({
         EXPECT_EQ(t.find<QComboBox>("fontSizeBox")->currentText(), "18 pt");
         for (const char* field : {"wordDisplay", "textField", "keyingTemplate", "decoderText",
                                   "answerField", "MemoTastatur"}) {
             // Streams the field name, so a failure says which text field kept the wrong size.
             EXPECT_EQ(t.find<QPlainTextEdit>(field)->font().pointSize(), 18) << field;
         }
     })},
    {"English", "Sprache = 2", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.ticked("English"));
         EXPECT_EQ(t.window().parts().tabs->tabText(0), "&Settings");
     })},
    {"language 0 is German", "Sprache = 0", "voreinstellungen", CHECK({
         EXPECT_TRUE(t.ticked("Deutsch"));
         EXPECT_EQ(t.window().parts().tabs->tabText(0), "&Einstellungen");
     })},
    {"language 4 is German", "Sprache = 4", "voreinstellungen",
     CHECK(EXPECT_TRUE(t.ticked("Deutsch")))},
    {"language -1 is German", "Sprache = -1", "voreinstellungen",
     CHECK(EXPECT_TRUE(t.ticked("Deutsch")))},
    {"start on the keying tab with its replay speed", "TabIndex = 3, relGeschw = 7",
     "voreinstellungen", CHECK({
         EXPECT_EQ(t.window().currentTab(), 3);
         EXPECT_EQ(t.slider("replaySpeedSlider"), 7);
         EXPECT_EQ(t.label("replaySpeedValueLabel"), "70 %");
     })},
    {"the replay speed is only restored on the keying tab", "TabIndex = 0, relGeschw = 7",
     "voreinstellungen", CHECK(EXPECT_EQ(t.slider("replaySpeedSlider"), 10))},
    {"tab 2 without keyboard Morse starts on tab 1", "TabIndex = 2, TastaturMorsen = 0",
     "voreinstellungen", CHECK({
         EXPECT_EQ(t.window().currentTab(), 1);
         EXPECT_EQ(t.status(4), "60 BpM");
     })},
    {"tab 2 with keyboard Morse", "TabIndex = 2, TastaturMorsen = 1", "voreinstellungen", CHECK({
         EXPECT_EQ(t.window().currentTab(), 2);
         EXPECT_TRUE(t.find<QWidget>("examRunGroup")->isHidden()); // no exam runs
     })},
    {"tab index out of range keeps tab 0", "TabIndex = 4", "voreinstellungen",
     CHECK(EXPECT_EQ(t.window().currentTab(), 0))},
    {"trainer speeds 59 and 169", "minbpm = 59, maxbpm = 169", "kochtrainer", CHECK({
         EXPECT_EQ(t.window().state().settings.kochtrainer.minbpm, 60);
         EXPECT_EQ(t.window().state().settings.kochtrainer.maxbpm, 169);
     })},
    {"trainer speeds 170", "minbpm = 170, maxbpm = 170", "kochtrainer", CHECK({
         EXPECT_EQ(t.window().state().settings.kochtrainer.minbpm, 60);
         EXPECT_EQ(t.window().state().settings.kochtrainer.maxbpm, 160);
     })},
    {"trainer speeds and tones swapped",
     "minbpm = 150, maxbpm = 70, tiefsterton = 900, "
     "hoechsterton = 600",
     "kochtrainer", CHECK({
         const KochTrainerSettings& k = t.window().state().settings.kochtrainer;
         EXPECT_EQ(k.minbpm, 70);
         EXPECT_EQ(k.maxbpm, 150);
         EXPECT_EQ(k.tiefsterton, 600);
         EXPECT_EQ(k.hoechsterton, 900);
     })},
};

// Each case changes only the columns it lists. Every other column comes from the shipped row,
// because the previous case restored it.
TEST_F(SettingsWindowTest, EachStoredValueShowsInItsControl) {
    for (const LoadCase& c : kLoadCases) {
        // Adds the case name to every failure raised inside this iteration.
        SCOPED_TRACE(c.name);
        // For the first case this builds "UPDATE voreinstellungen SET Volume = 13, Frequency =
        // 1000".
        dir.execute(std::string("UPDATE ") + c.table + " SET " + c.assignments);
        start();
        c.check(*this);
        // Finish writes the controls back to the tables. Without the restore below, the next case
        // would start from this case's values.
        finish();
        // Back to the shipped row for the next case: from the databases as built, not the staged
        // copy a person may have changed while trying the program.
        dir.execute("DELETE FROM kochtrainer; DELETE FROM voreinstellungen;");
        // The DELETE just before this empties both tables, so these INSERTs add the shipped rows
        // once instead of duplicating them.
        dir.execute(
            "ATTACH DATABASE '" +
            (std::filesystem::path(DITTARO_BINARY_DIR) / "pristine-data/Dittaro_Data.sqlite")
                .string() +
            "' AS shipped; INSERT INTO kochtrainer SELECT * FROM shipped.kochtrainer; "
            "INSERT INTO voreinstellungen SELECT * FROM shipped.voreinstellungen;");
    }
}

// Changes one control of each kind and then checks every affected column. The speeds follow the
// same step rules the load cases use: typed 123 rounds to 125, which is stored as id 21 because 20
// + 5 × 21 = 125. Typed 147 rounds to 150, which is Farnsworth id 9 because 60 + 10 × 9 = 150.
TEST_F(SettingsWindowTest, TheEndWritesWhatTheControlsHold) {
    start();
    // The menu's actions are triggered directly instead of through clicks on the menu bar.
    MainMenu& m = *window().parts().menu;
    find<QSlider>("TrackBarLautstaerke")->setValue(17);
    find<QSlider>("TrackBarTonhoehe")->setValue(640);
    QLineEdit* speed = find<QLineEdit>("EditAbspielen");
    speed->clear();
    QTest::keyClicks(speed, "123");
    // Return confirms the typed speed; the rounding happens only when the value is confirmed.
    QTest::keyClick(speed, Qt::Key_Return);
    clickBox(find<QCheckBox>("CheckBoxFarnsworth"));
    QLineEdit* farnsworth = find<QLineEdit>("EditZeichen");
    farnsworth->clear();
    QTest::keyClicks(farnsworth, "147");
    QTest::keyClick(farnsworth, Qt::Key_Return);
    clickBox(find<QRadioButton>("ratioGroupItem1"));
    clickBox(find<QCheckBox>("CheckBoxObertoene"));
    // Weich is expected to store TastungID 8.
    m.Weich->trigger();
    m.Umlaute->trigger();
    m.CH->trigger();
    find<QComboBox>("fontSizeBox")->setCurrentIndex(5);
    // The language items are indexed from zero while the stored value starts at one, so item 2
    // stores Sprache 3.
    m.SpracheItems[2]->trigger();
    window().selectTab(3);
    find<QSlider>("replaySpeedSlider")->setValue(13);
    finish();

    // Pairs each column with the integer it must hold after finish. The names in this table must
    // match the column names exactly, because they are pasted into the SELECT.
    const struct {
        const char* column;
        long long value;
    } expected[] = {
        {"Volume", 17},
        {"Frequency", 640},
        {"GeschwindigkeitID", 21},
        {"Farnsworth", 1},
        {"FarnsworthBpMID", 9},
        {"PunktStrichID", 1},
        {"Obertoene", 1},
        {"TastungID", 8},
        {"Umlaute", 0},
        {"CH", 1},
        {"FontsizeID", 5},
        {"Sprache", 3},
        {"TabIndex", 3},
        {"relGeschw", 13},
        {"KG", 4},
        {"KFM", 0},
        {"KeyerID", 4},
        {"Handtaste", 0},
        {"TastaturMorsen", 0},
        {"DecodierSpeed", 40},
        {"ZufallstextIndex", 0},
    };
    for (const auto& e : expected) {
        // Streams the column name, so a failure says which setting came back wrong.
        EXPECT_EQ(dir.integer(std::string("SELECT ") + e.column + " FROM voreinstellungen"),
                  e.value)
            << e.column;
    }
}

// With the Koch method on, the speed field shows KG instead of GeschwindigkeitID. KG 10 gives 20 +
// 5 × 10 = 70. Typing 90 stores KG 14 and leaves GeschwindigkeitID at 30.
TEST_F(SettingsWindowTest, ChangesOfTheKochModeGoToTheKochSet) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KG = 10, GeschwindigkeitID = 30");
    start();
    QLineEdit* speed = find<QLineEdit>("EditAbspielen");
    EXPECT_EQ(speed->text(), "70");
    speed->clear();
    QTest::keyClicks(speed, "90");
    QTest::keyClick(speed, Qt::Key_Return);
    finish();
    EXPECT_EQ(dir.integer("SELECT KG FROM voreinstellungen"), 14);
    EXPECT_EQ(dir.integer("SELECT GeschwindigkeitID FROM voreinstellungen"), 30);
}

// With the paddle keyer selected, the decoder field shows the keyer speed of 120. The stored
// DecodierSpeed of 150, which belongs to the straight key, must still survive the run.
TEST_F(SettingsWindowTest, TheStraightKeysDecoderSpeedSurvivesARunWithTheKeyer) {
    dir.execute("UPDATE voreinstellungen SET Handtaste = 0, KeyerID = 20, DecodierSpeed = 150");
    start();
    EXPECT_EQ(find<QLineEdit>("decoderSpeedField")->text(), "120");
    finish();
    EXPECT_EQ(dir.integer("SELECT DecodierSpeed FROM voreinstellungen"), 150);
    EXPECT_EQ(dir.integer("SELECT Handtaste FROM voreinstellungen"), 0);
}

TEST_F(SettingsWindowTest, AStartAndEndOfTheShippedSettingsChangesNothing) {
    // Takes a text dump of the settings before any window exists, so the comparison covers every
    // stored column.
    const std::string shipped = dir.settingsDump();
    start();
    finish();
    EXPECT_EQ(dir.settingsDump(), shipped);
}

// Sets nearly every column to a value other than the shipped one, including kochtrainer obertoene
// = -1. Two round trips follow: the first must reproduce the edited rows, and the second must
// reproduce the first.
TEST_F(SettingsWindowTest, LoadSaveLoadKeepsEverySetting) {
    dir.execute("UPDATE kochtrainer SET punktstrich = 2, minbpm = 90, maxbpm = 140, "
                "tiefsterton = 500, hoechsterton = 900, tasthaerte = 2, obertoene = -1");
    dir.execute(
        "UPDATE voreinstellungen SET Volume = 9, Frequency = 700, KeyerID = 12, "
        "GeschwindigkeitID = 20, IambicMode = 3, Reverse = 1, Farnsworth = 1, Gruppen = 33, "
        "Zeichenvorrat = 'äöüß?', KochString = 'kmuresnaptl', KochStufe = 6, "
        "FarnsworthBpMID = 7, PunktStrichID = 1, WortabstandID = 4, Umlaute = 0, Akzente = 0, "
        "CH = 1, SZ = 0, Zeilen = 7, ZufallstextIndex = 2, Handtaste = 1, KochMethode = 1, "
        "TastungID = 8, ZeichenAnzeigen = 1, VerzID = 1, KG = 15, KF = 5, KA = 11, KSP = 2, "
        "KFM = 1, Obertoene = 1, ZeichenProGruppe = 0, GruppenWiederholungID = 2, "
        "Vorname = 'Jörg', Nachname = 'Müller', Rufzeichen = 'DL1ABC', Sprache = 3, "
        "WortWiederholungID = 3, KZPG = 2, COM = 4, DecodierSpeed = 85, TabIndex = 3, "
        "TastaturMorsen = 0, relGeschw = 12, TastenModus = 2, FontsizeID = 6, DSR = 1, "
        "CTS = 1, RTS = 0");
    const std::string before = dir.settingsDump();
    start();
    finish();
    const std::string once = dir.settingsDump();
    EXPECT_EQ(once, before);
    // A second start and finish shows that loading what was just saved changes nothing either.
    start();
    finish();
    EXPECT_EQ(dir.settingsDump(), once);
}

} // namespace
} // namespace dittaro::test
