// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_menu.h"

#include "platform/widgets/named.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace dittaro {
namespace {

// Adds an action under the caption, passes it through named with the given name, and makes it
// checkable only when asked; the action is owned by the menu.
QAction* item(QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
    QAction* action = named(menu->addAction(caption), name);
    action->setCheckable(checkable);
    return action;
}

// Adds a submenu under the caption to the parent menu and passes it through named in the same way.
QMenu* submenu(QMenu* parent, const char* name, const QString& caption) {
    return named(parent->addMenu(caption), name);
}

// Radio items: exactly one is checked.
void exclusive(QMenu* menu, std::initializer_list<QAction*> actions) {
    // The group is a child of the menu, so it lives as long as the menu; each action is made
    // checkable, since a group only switches checkable actions.
    auto* group = new QActionGroup(menu);
    for (QAction* action : actions) {
        action->setCheckable(true);
        group->addAction(action);
    }
}

} // namespace

// Builds the menu bar in order Textdatei, Import, Export, Extras, Hilfe with German default
// captions, and keeps each item in a member so applyMainWindowTexts and the menu queries below can
// reach it.
MainMenu::MainMenu(QMenuBar* bar) {
    Textdatei = named(bar->addMenu(QStringLiteral("Textdatei")), "Textdatei");
    Neu = item(Textdatei, "Neu", QStringLiteral("Neu"));
    Neu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    SpeichernAls = item(Textdatei, "SpeichernAls", QStringLiteral("Speichern als"));
    Speichern = item(Textdatei, "Speichern", QStringLiteral("Speichern"));
    Oeffnen = item(Textdatei, "Oeffnen", QStringLiteral("Öffnen"));
    Textdatei->addSeparator();
    Beenden = item(Textdatei, "Beenden", QStringLiteral("Beenden"));

    Import = named(bar->addMenu(QStringLiteral("Import")), "Import");
    ImportTextdatei = item(Import, "ImportTextdatei", QStringLiteral("Textdatei (*.txt)"));
    ImportZufallstextdatei =
        item(Import, "ImportZufallstextdatei", QStringLiteral("Zufallstextdatei (*.txt)"));
    ImportTimingdatei = item(Import, "ImportTimingdatei", QStringLiteral("Timingdatei (*.cw1)"));
    examTextFileItem =
        item(Import, "examTextFileItem", QStringLiteral("Prüfungstextdatei (*.txt)"));
    Import->addSeparator();
    decodeSoundFileItem =
        item(Import, "decodeSoundFileItem", QStringLiteral("Audiodatei dekodieren …"));

    Export = named(bar->addMenu(QStringLiteral("Export")), "Export");
    ExportTimingdatei = item(Export, "ExportTimingdatei", QStringLiteral("Timingdatei (*.cw1)"));
    ExportZufallstextdatei =
        item(Export, "ExportZufallstextdatei", QStringLiteral("Zufallstextdatei (*.txt)"));
    ExportWav = item(Export, "ExportWav", QStringLiteral("Audiodatei (*.wav)"));
    ExportMp3 = item(Export, "ExportMp3", QStringLiteral("Audiodatei (*.mp3)"));
    ExportOgg = item(Export, "ExportOgg", QStringLiteral("Audiodatei (*.ogg)"));

    Extras = named(bar->addMenu(QStringLiteral("Extras")), "Extras");
    HaerteDerTastung = submenu(Extras, "HaerteDerTastung", QStringLiteral("Härte der Tastung"));
    Hart = item(HaerteDerTastung, "Hart", QStringLiteral("&hart"));
    Mittel = item(HaerteDerTastung, "Mittel", QStringLiteral("&mittel"));
    Weich = item(HaerteDerTastung, "Weich", QStringLiteral("&weich"));
    exclusive(HaerteDerTastung, {Hart, Mittel, Weich});
    Bandbedingungen = item(Extras, "Bandbedingungen", QStringLiteral("Bandbedingungen …"));

    Verzoegerung =
        submenu(Extras, "Verzoegerung", QStringLiteral("Verzögerung (Wörter/Gruppen anzeigen)"));
    Kurz = item(Verzoegerung, "Kurz", QStringLiteral("&kurz"));
    VerzoegerungMittel = item(Verzoegerung, "VerzoegerungMittel", QStringLiteral("&mittel"));
    Lang = item(Verzoegerung, "Lang", QStringLiteral("&lang"));
    exclusive(Verzoegerung, {Kurz, VerzoegerungMittel, Lang});

    BildschirmTasten =
        submenu(Extras, "BildschirmTasten", QStringLiteral("Bildschirm Tasten: Modus"));
    ModusNormal = item(BildschirmTasten, "ModusNormal", QStringLiteral("normal"));
    ModusDecodieren =
        item(BildschirmTasten, "ModusDecodieren", QStringLiteral("permanent decodieren"));
    ModusGrafik = item(BildschirmTasten, "ModusGrafik", QStringLiteral("grafische Analyse"));
    exclusive(BildschirmTasten, {ModusNormal, ModusDecodieren, ModusGrafik});

    Gruppenabstand =
        submenu(Extras, "Gruppenabstand", QStringLiteral("Gruppenabstand bei Zufallszeichen"));
    // The loop bound is GruppenabstandItems.size(), so this list must hold at least that many
    // captions; item i is named by its index, e.g. "Gruppenabstand0" for "normal" and
    // "Gruppenabstand12" for "10 s".
    const char* const groupGaps[] = {"normal", "0.5 s", "1 s", "1.5 s", "2 s", "3 s", "4 s",
                                     "5 s",    "6 s",   "7 s", "8 s",   "9 s", "10 s"};
    auto* groupGapItems = new QActionGroup(Gruppenabstand);
    for (std::size_t i = 0; i < GruppenabstandItems.size(); ++i) {
        QAction* action = Gruppenabstand->addAction(QString::fromLatin1(groupGaps[i]));
        action->setObjectName(QStringLiteral("Gruppenabstand%1").arg(i));
        action->setCheckable(true);
        groupGapItems->addAction(action);
        GruppenabstandItems[i] = action;
    }
    Wortabstand = submenu(Extras, "Wortabstand", QStringLiteral("Wortabstand bei Zufallstexten"));
    // Listed by stored value: index 0 is "normal", 1 to 9 are 2 to 10 s, and 10 to 12 are the
    // short gaps.
    const char* const wordGaps[] = {"normal", "2 s", "3 s",  "4 s",   "5 s", "6 s",  "7 s",
                                    "8 s",    "9 s", "10 s", "0.5 s", "1 s", "1.5 s"};
    // The stored value (KA) puts the short gaps last; the menu lists them by length.
    constexpr std::size_t kWordGapsByLength[] = {0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto* wordGapItems = new QActionGroup(Wortabstand);
    // Items are added by length but named and stored by stored value: the second entry, "0.5 s",
    // becomes Wortabstand10 and WortabstandItems[10], so WortabstandItems[i] always matches stored
    // value i wherever it sits in the menu.
    for (const std::size_t i : kWordGapsByLength) {
        QAction* action = Wortabstand->addAction(QString::fromLatin1(wordGaps[i]));
        action->setObjectName(QStringLiteral("Wortabstand%1").arg(i));
        action->setCheckable(true);
        wordGapItems->addAction(action);
        WortabstandItems[i] = action;
    }

    ZufallstexttabelleLoeschen =
        item(Extras, "ZufallstexttabelleLoeschen", QStringLiteral("Zufallstexttabelle löschen"));

    Ersetze = submenu(Extras, "Ersetze", QStringLiteral("Ersetze"));
    Umlaute = item(Ersetze, "Umlaute", QStringLiteral("ä -> ae / ö -> oe / ü -> ue"), true);
    Akzente = item(Ersetze, "Akzente", QStringLiteral("á -> a / à -> a / å -> a / é -> e / è -> e"),
                   true);
    CH = item(Ersetze, "CH", QStringLiteral("ch als 1 Zeichen"), true);
    SZ = item(Ersetze, "SZ", QStringLiteral("ß -> ss"), true);

    RS232 = submenu(Extras, "RS232", QStringLiteral("RS232"));
    ComPort = submenu(RS232, "ComPort", QStringLiteral("COM Port"));
    auto* comItems = new QActionGroup(ComPort);
    // Captions and names count from 1 while the index starts at 0: ComItems[0] is "COM 1".
    for (std::size_t i = 0; i < ComItems.size(); ++i) {
        QAction* action = ComPort->addAction(QStringLiteral("COM %1").arg(i + 1));
        action->setObjectName(QStringLiteral("COM%1").arg(i + 1));
        action->setCheckable(true);
        comItems->addAction(action);
        ComItems[i] = action;
    }
    Steuer = submenu(RS232, "Steuer", QStringLiteral("Steuer"));
    // The three line items are checkable each on its own and are not grouped, so any combination
    // may be checked.
    DSR = item(Steuer, "DSR", QStringLiteral("DSR"), true);
    CTS = item(Steuer, "CTS", QStringLiteral("CTS"), true);
    RTS = item(Steuer, "RTS", QStringLiteral("RTS"), true);

    Extras->addSeparator();
    kochOneItem = item(Extras, "kochOneItem", QStringLiteral("Koch 1"));
    kochTwoItem = item(Extras, "kochTwoItem", QStringLiteral("Koch 2"));
    FuenfergruppenMorsepruefung =
        item(Extras, "FuenfergruppenMorsepruefung", QStringLiteral("Gruppen für Morseprüfung"));
    pruefung_korrigieren =
        item(Extras, "pruefung_korrigieren", QStringLiteral("VKX-Morseprüfung korrigieren"));
    Extras->addSeparator();
    Sprache = submenu(Extras, "Sprache", QStringLiteral("Sprache"));
    SpracheItems = {item(Sprache, "Deutsch", QStringLiteral("Deutsch")),
                    item(Sprache, "English", QStringLiteral("English")),
                    item(Sprache, "Francais", QStringLiteral("Français"))};
    // Grouped so that checking one language unchecks the others.
    exclusive(Sprache, {SpracheItems[0], SpracheItems[1], SpracheItems[2]});

    Hilfe = named(bar->addMenu(QStringLiteral("Hilfe")), "Hilfe");
    HilfeItem = item(Hilfe, "HilfeItem", QStringLiteral("Hilfe"));
    HilfeItem->setShortcut(QKeySequence(Qt::Key_F1));
    Infos = item(Hilfe, "Infos", QStringLiteral("Infos"));
}

// Maps 2 to Hart and 8 to Weich; any other value checks Mittel, which hardness() reports as 5, so
// a value of 4 comes back as 5.
void MainMenu::checkHardness(int ms) {
    (ms == 2 ? Hart : ms == 8 ? Weich : Mittel)->setChecked(true);
}

// With nothing checked, as in a newly built group before checkHardness runs, the result is 5.
int MainMenu::hardness() const {
    return Hart->isChecked() ? 2 : Weich->isChecked() ? 8 : 5;
}

// Maps 1 to Kurz and 3 to Lang; any other id checks the middle item, which delay() reports as 2.
void MainMenu::checkDelay(int id) {
    (id == 1 ? Kurz : id == 3 ? Lang : VerzoegerungMittel)->setChecked(true);
}

// With no item checked, the result falls through to 2.
int MainMenu::delay() const {
    return Kurz->isChecked() ? 1 : Lang->isChecked() ? 3 : 2;
}

// Maps 2 to permanent decoding and 3 to graphic analysis; any other mode checks normal, which
// keyingMode() reports as 1.
void MainMenu::checkKeyingMode(int mode) {
    (mode == 2 ? ModusDecodieren : mode == 3 ? ModusGrafik : ModusNormal)->setChecked(true);
}

// With no item checked, the result falls through to 1, the normal mode.
int MainMenu::keyingMode() const {
    return ModusDecodieren->isChecked() ? 2 : ModusGrafik->isChecked() ? 3 : 1;
}

} // namespace dittaro
