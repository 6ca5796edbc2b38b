// SPDX-License-Identifier: GPL-3.0-or-later
// Interface languages: every text of the main window comes from the language's row of the
// text tables, also back in German after another language, with the tab kept.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "common/cp1252.h"
#include "common/sqlite_database.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <functional>

namespace dittaro::test {
namespace {

class LanguageTest : public WindowTest {
protected:
    // The text of a table cell as the window shows it: through the program's 8-bit text.
    QString cell(const std::string& table, int column, int language) {
        // Each call opens its own read-only connection to the data database, so reading expected
        // texts cannot change the tables the window loads its texts from.
        SqliteDatabase db(dir.dataDatabase(), SqliteDatabase::Mode::ReadOnly);
        // The language number is the rowid, so row 1 is the German row and row 2 the English one.
        // The column number is a position in the SELECT * result, so it follows the table's column
        // order.
        SqliteStatement statement =
            db.prepare("SELECT * FROM " + table + " WHERE rowid = " + std::to_string(language));
        // A missing row is a non-fatal failure. The empty string returned then lets the calling
        // loop go on checking the remaining texts.
        if (!statement.step()) {
            ADD_FAILURE() << table << " has no row " << language;
            return {};
        }
        // The stored UTF-8 text is passed through cp1252 and back before it is compared. The
        // expected text thus goes through the same 8-bit conversion as the window's own text, and
        // the comparison matches whatever that conversion makes of the stored text.
        return QString::fromStdU32String(cp1252ToUtf32(utf8ToCp1252(statement.columnText(column))));
    }

    // The control is looked up as a plain QObject by object name, so QActions, which are not
    // widgets, are found as well as widgets.
    QString widgetText(const char* name) {
        QObject* object = window().findChild<QObject*>(QString::fromLatin1(name));
        if (object == nullptr) {
            ADD_FAILURE() << "no control named " << name;
            return {};
        }
        // Group boxes and menus keep their caption in title() rather than text(), so each kind of
        // control is asked through its own cast. Radio buttons and check boxes fall under
        // QAbstractButton.
        if (auto* box = qobject_cast<QGroupBox*>(object)) {
            return box->title();
        }
        if (auto* label = qobject_cast<QLabel*>(object)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            return button->text();
        }
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            return menu->title();
        }
        if (auto* item = qobject_cast<QAction*>(object)) {
            return item->text();
        }
        // Any other kind of object has no caption this helper knows of, so it counts as a failure
        // rather than an empty text.
        ADD_FAILURE() << name << " has no text";
        return {};
    }
    // Hints are tooltips, read only from widgets.
    QString hint(const char* name) { return find<QWidget>(name)->toolTip(); }
};

// Chooses whether a table cell must equal the control's visible caption or its tooltip.
enum class Shows { Text, Hint };

// A single cell may feed several controls, as texte_01 column 10 does for decoderSpeedUpDown and
// decoderSpeedField. A single control may also appear twice, once for its text and once for its
// hint, as ButtonTextfeldStart does.
struct TextUse {
    const char* table;
    int column;
    const char* control;
    Shows shows = Shows::Text;
    // Prefix and suffix are the fixed text the window adds around the cell. For example, ExportWav
    // must show the cell followed by " (*.wav)", and CH must show "ch = 1 " followed by the cell.
    // Empty defaults mean the caption is the cell alone.
    const char* prefix = "";
    const char* suffix = "";
};

// Every text of the main window that the tables give, by table and column.
const TextUse kTextUses[] = {
    {"texte_01", 1, "Textdatei"},
    {"texte_01", 2, "Neu"},
    {"texte_01", 3, "SpeichernAls"},
    {"texte_01", 4, "Speichern"},
    {"texte_01", 5, "Oeffnen"},
    {"texte_01", 6, "Beenden"},
    {"texte_01", 7, "ButtonHoeruebung"},
    {"texte_01", 8, "ButtonGebeuebung"},
    {"texte_01", 9, "Steuer"},
    {"texte_01", 10, "decoderSpeedUpDown", Shows::Hint},
    {"texte_01", 10, "decoderSpeedField", Shows::Hint},
    {"texte_01", 11, "ImportTimingdatei"},
    {"texte_01", 11, "ExportTimingdatei"},
    {"texte_01", 12, "ImportZufallstextdatei"},
    {"texte_01", 12, "ExportZufallstextdatei"},
    {"texte_01", 13, "examTextFileItem"},
    {"texte_01", 14, "groupCountUpDown", Shows::Hint},
    {"texte_01", 15, "ExportWav", Shows::Text, "", " (*.wav)"},
    {"texte_01", 15, "ExportMp3", Shows::Text, "", " (*.mp3)"},
    {"texte_01", 15, "ExportOgg", Shows::Text, "", " (*.ogg)"},
    {"texte_01", 18, "groupRepeatUpDown", Shows::Hint},
    {"texte_01", 19, "wordRepeatUpDown", Shows::Hint},
    {"texte_01", 20, "LabelSchriftgroesse"},
    {"texte_01", 22, "randomTextCountUpDown", Shows::Hint},

    {"texte_05", 2, "CheckBoxZeichenAnzeigen"},
    {"texte_05", 3, "CheckBoxTastaturmorsen"},
    {"texte_05", 3, "keyboardMorseExamBox"},
    {"texte_05", 3, "ButtonTastaturmorsen"},
    {"texte_05", 4, "examRunGroup"},
    {"texte_05", 5, "examSaveButton"},
    {"texte_05", 8, "CH", Shows::Text, "ch = 1 "},
    {"texte_05", 10, "LabelBpMAbspielen"},
    {"texte_05", 10, "LabelBpMZeichen"},
    {"texte_05", 10, "LabelBpMKeyer"},
    {"texte_05", 15, "LabelAbspielen"},
    {"texte_05", 16, "GroupBoxTiming"},

    {"texte_04", 1, "LabelAnzahlGruppen"},
    {"texte_04", 2, "GroupBoxTextfeld"},
    {"texte_04", 3, "ButtonTextfeldStart"},
    {"texte_04", 4, "examStartGroup"},
    {"texte_04", 5, "ButtonFehlerAnzeigen"},
    {"texte_04", 6, "GroupBoxZufallszeichen"},
    {"texte_04", 7, "LabelAnzahlTexte"},
    {"texte_04", 8, "ButtonZeichenStart"},
    {"texte_04", 9, "GroupBoxZufallstexte"},
    {"texte_04", 10, "ButtonZufallstexteStart"},
    {"texte_04", 12, "groupCountField", Shows::Hint},
    {"texte_04", 13, "groupRepeatField", Shows::Hint},
    {"texte_04", 14, "randomTextCountField", Shows::Hint},
    {"texte_04", 15, "wordRepeatField", Shows::Hint},
    {"texte_04", 16, "EditAbspielen", Shows::Hint},
    {"texte_04", 16, "UpDownAbspielen", Shows::Hint},
    {"texte_04", 17, "Ersetze"},
    {"texte_04", 19, "examStartButton"},
    {"texte_04", 20, "ButtonTextfeldStart", Shows::Hint},
    {"texte_04", 22, "ButtonKochHoch", Shows::Hint},
    {"texte_04", 22, "practiceKochRaiseButton", Shows::Hint},
    {"texte_04", 23, "ButtonKochRunter", Shows::Hint},
    {"texte_04", 23, "practiceKochLowerButton", Shows::Hint},
    {"texte_04", 24, "ButtonMix", Shows::Hint},

    {"texte_03", 2, "LabelLautstaerke"},
    {"texte_03", 3, "LabelTonhoehe"},
    {"texte_03", 4, "CheckBoxSoundtest"},
    {"texte_03", 7, "CheckBoxObertoene"},
    {"texte_03", 8, "DSR"},
    {"texte_03", 9, "CTS"},
    {"texte_03", 10, "RTS"},
    {"texte_03", 11, "LabelWiedergabe"},
    {"texte_03", 12, "EditZeichen", Shows::Hint},
    {"texte_03", 12, "UpDownZeichen", Shows::Hint},
    {"texte_03", 15, "ratioGroup"},
    {"texte_03", 16, "RadioGroupZeichenProGruppe"},
    {"texte_03", 19, "LabelKochReihenfolge"},
    {"texte_03", 23, "CheckBoxKochMethode"},
    {"texte_03", 24, "LabelZeichen"},
    {"texte_03", 29, "Wortabstand"},

    {"texte_02", 1, "CheckBoxFarnsworth", Shows::Hint},
    {"texte_02", 2, "HaerteDerTastung"},
    {"texte_02", 3, "Hart"},
    {"texte_02", 4, "Mittel"},
    {"texte_02", 5, "Weich"},
    {"texte_02", 6, "Verzoegerung"},
    {"texte_02", 7, "Kurz"},
    {"texte_02", 8, "VerzoegerungMittel"},
    {"texte_02", 9, "Lang"},
    {"texte_02", 14, "ZufallstexttabelleLoeschen"},
    {"texte_02", 15, "kochOneItem"},
    {"texte_02", 16, "FuenfergruppenMorsepruefung"},
    {"texte_02", 17, "pruefung_korrigieren"},
    {"texte_02", 18, "Sprache"},
    {"texte_02", 19, "LabelUeberschrift"},
    {"texte_02", 20, "Hilfe"},
    {"texte_02", 20, "HilfeItem"},
    {"texte_02", 21, "Infos"},
    {"texte_02", 22, "BildschirmTasten"},
    {"texte_02", 23, "ModusDecodieren"},
    {"texte_02", 24, "ModusGrafik"},
    {"texte_02", 25, "kochTwoItem"},

    {"texte_06", 2, "RadioGroupSpeicher"},
    {"texte_06", 3, "dotDashMemoryItem0"},
    {"texte_06", 5, "dotDashMemoryItem1"},
    {"texte_06", 4, "dotDashMemoryItem2"},
    {"texte_06", 6, "dotDashMemoryItem3"},
    {"texte_06", 7, "CheckBoxRev", Shows::Hint},
    {"texte_06", 8, "ImagePaddle", Shows::Hint},
    {"texte_06", 8, "ImageHandtaste", Shows::Hint},
    {"texte_06", 9, "GroupBoxAufzeichnung"},
    {"texte_06", 10, "ButtonDecodieren"},
    {"texte_06", 15, "ImportTextdatei", Shows::Text, "", " (*.txt)"},
};

// Adds a check of every table-driven text of the main window for one language.
class LanguageSwitch : public LanguageTest {
protected:
    void expectTextsOf(int language) {
        // Each failure inside carries the language number, because the same table entries are
        // checked for several languages.
        SCOPED_TRACE("language " + std::to_string(language));
        for (const TextUse& use : kTextUses) {
            // With cell text X for ExportMp3, the expected caption is "X (*.mp3)".
            const QString expected = QString::fromUtf8(use.prefix) +
                                     cell(use.table, use.column, language) +
                                     QString::fromUtf8(use.suffix);
            const QString shown =
                use.shows == Shows::Hint ? hint(use.control) : widgetText(use.control);
            EXPECT_EQ(shown, expected)
                << use.table << " column " << use.column << " on " << use.control;
        }
        // Tabs are checked by position. Tab 1 keeps the fixed caption "Sta&rt" in every language,
        // while tabs 0, 2 and 3 take column 1 of texte_03, texte_05 and texte_06.
        const QTabBar& tabs = *window().parts().tabs;
        EXPECT_EQ(tabs.tabText(0), cell("texte_03", 1, language));
        EXPECT_EQ(tabs.tabText(1), "Sta&rt");
        EXPECT_EQ(tabs.tabText(2), cell("texte_05", 1, language));
        EXPECT_EQ(tabs.tabText(3), cell("texte_06", 1, language));
        // The same cell also captions GroupBoxTiming untrimmed. Here the label must show it with
        // the surrounding whitespace removed.
        EXPECT_EQ(widgetText("LabelSpeed"), cell("texte_05", 16, language).trimmed());
        // Menu items are indexed from zero while languages count from one. For language 3,
        // SpracheItems[2] must be the checked item.
        EXPECT_TRUE(window()
                        .parts()
                        .menu->SpracheItems[static_cast<std::size_t>(language - 1)]
                        ->isChecked());
    }
};

// Tab 3 is selected before any switch. This shows both that the tab survives a switch and that no
// English text is left over after returning to German.
TEST_F(LanguageSwitch, GermanEnglishGermanRestoresEveryTextFromTheTablesOnTheSameTab) {
    start();
    window().selectTab(3);
    expectTextsOf(1);
    window().chooseLanguage(2);
    EXPECT_EQ(window().currentTab(), 3);
    expectTextsOf(2);
    window().chooseLanguage(1);
    EXPECT_EQ(window().currentTab(), 3);
    expectTextsOf(1);
}

// Triggering the menu item at index 2 switches to language 3 by the menu's own path rather than
// through chooseLanguage.
TEST_F(LanguageSwitch, FrenchFromTheMenu) {
    start();
    window().selectTab(1);
    window().parts().menu->SpracheItems[2]->trigger();
    EXPECT_EQ(window().currentTab(), 1);
    expectTextsOf(3);
}

// File dialogs, message box buttons and context menus are Qt's own: they must speak the
// interface language too, also after a switch back.
TEST_F(LanguageTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    // The lambda translates again on every call, so each check sees the translator installed at
    // that moment for Qt's standard button texts.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    start();
    EXPECT_EQ(cancel(), "Abbrechen");
    window().chooseLanguage(3);
    EXPECT_EQ(cancel(), "Annuler");
    window().chooseLanguage(2);
    EXPECT_EQ(cancel(), "Cancel");
    window().chooseLanguage(1);
    EXPECT_EQ(cancel(), "Abbrechen");
    // After the window ends, its translators are gone and the untranslated English text is back.
    finish();
    EXPECT_EQ(cancel(), "Cancel") << "the window's translations leave with it";
}

// The design captions are the texts the controls carry before the tables are applied. Checking for
// inequality proves the German row replaced them.
TEST_F(LanguageTest, TheGermanTablesReplaceTheDesignCaptions) {
    start();
    // Design captions that the German row words differently.
    EXPECT_EQ(widgetText("ButtonHoeruebung"), cell("texte_01", 7, 1));
    EXPECT_NE(widgetText("ButtonHoeruebung"), "Copying practice");
    EXPECT_NE(widgetText("LabelKochReihenfolge"), "Koch-Methode: Reihenfoge der Zeichen");
}

// IambicMode = 2 preselects dotDashMemoryItem2. The item's label comes from texte_06 column 4,
// while item 1's label comes from column 5.
TEST_F(LanguageTest, TheDotDashMemoryKeepsItsSelection) {
    dir.execute("UPDATE voreinstellungen SET IambicMode = 2");
    start();
    EXPECT_TRUE(find<QRadioButton>("dotDashMemoryItem2")->isChecked());
    window().chooseLanguage(2);
    EXPECT_TRUE(find<QRadioButton>("dotDashMemoryItem2")->isChecked());
    EXPECT_EQ(widgetText("dotDashMemoryItem2"), cell("texte_06", 4, 2));
}

// Deleting only texte_04's English row makes that table keep its German texts after the switch.
// Texts from other tables, such as texte_01 column 1, still change to English.
TEST_F(LanguageTest, ALanguageWithoutRowsLeavesTheTextsAsTheyWere) {
    dir.execute("DELETE FROM texte_04 WHERE rowid = 2");
    start();
    const QString german = widgetText("ButtonZeichenStart");
    window().chooseLanguage(2);
    EXPECT_EQ(widgetText("ButtonZeichenStart"), german);
    EXPECT_EQ(widgetText("Textdatei"), cell("texte_01", 1, 2));
}

// With Farnsworth on, status field 5 starts with "F". Fields 4 and 5 both end with the French
// speed unit from texte_05 column 10, while field 7 shows no language text at all.
TEST_F(LanguageTest, TheSpeedUnitFollowsTheLanguageInTheStatusBar) {
    dir.execute("UPDATE voreinstellungen SET Farnsworth = 1");
    start();
    window().selectTab(1);
    window().chooseLanguage(3);
    const StatusFields& status = *window().parts().status;
    EXPECT_EQ(status.text(4), "60 " + cell("texte_05", 10, 3));
    EXPECT_EQ(status.text(5), "F 100 " + cell("texte_05", 10, 3));
    EXPECT_EQ(status.text(7), "3 : 1");
}

TEST_F(LanguageTest, StatusFieldsShowTheirWidestTextsWholeInEveryLanguage) {
    // The Koch set at its fastest, the last Koch level.
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KG = 176, KFM = 1, KF = 84, "
                "KSP = 1, KochStufe = 41");
    start();
    // The width is taken once, so in every language the status fields must fit without the window
    // growing.
    const int windowWidth = window().width();
    // The sequence ends with German again, which checks that the fields still fit after shrinking
    // back from the other languages.
    for (int language : {1, 2, 3, 1}) {
        SCOPED_TRACE(language);
        window().chooseLanguage(language);
        window().selectTab(1);
        // Pending events are processed so that layouts reflect the new language before anything is
        // measured.
        QApplication::processEvents();
        const QWidget* bar = find<QWidget>("StatusField1")->parentWidget();
        // Field 1 is given a long practice time so that the widest likely text is measured.
        window().parts().status->set(1, QStringLiteral("59 Min 59 Sek")); // a long practice
        QApplication::processEvents();
        for (const char* name :
             {"StatusField1", "StatusField4", "StatusField5", "StatusField7", "StatusField8"}) {
            const auto* field = find<QLabel>(name);
            // The label's contents area must be at least as wide as its text's advance, so the
            // text is drawn whole.
            EXPECT_GE(field->contentsRect().width(),
                      field->fontMetrics().horizontalAdvance(field->text()))
                << name << " \"" << field->text().toStdString() << '"';
            // The field must also end inside the status bar, not past its right edge.
            EXPECT_LE(field->geometry().right(), bar->width()) << name;
        }
        EXPECT_EQ(window().width(), windowWidth);
    }
}

TEST_F(LanguageTest, EveryTabCaptionFitsItsTabInEveryLanguage) {
    start();
    const QTabBar& tabs = *window().parts().tabs;
    QFont bold = tabs.font();
    // A bold font is used because the selected tab draws its caption bold, the widest case for any
    // caption.
    bold.setBold(true); // the selected tab's face
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        window().chooseLanguage(language);
        QApplication::processEvents();
        for (int i = 0; i < tabs.count(); ++i) {
            // The mnemonic marker is not drawn, so "Sta&rt" is measured as "Start".
            const QString caption = tabs.tabText(i).remove('&');
            // The tab must be strictly wider than the caption, leaving room beyond the text
            // itself.
            EXPECT_GT(tabs.tabRect(i).width(), QFontMetrics(bold).horizontalAdvance(caption))
                << caption.toStdString();
            EXPECT_LE(tabs.tabRect(i).right(), tabs.width()) << caption.toStdString();
        }
    }
}

} // namespace
} // namespace dittaro::test
