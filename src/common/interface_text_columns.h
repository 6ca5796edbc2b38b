// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every interface text the program reads: a table of the data database, a column
// position in it, and what the text is used for. The row is the interface language
// (rowid 1 Deutsch, 2 English, 3 Français). The sources are data/texts/<table>.tsv.

#include <array>
#include <string_view>

namespace dittaro {

// One table of interface texts and how many column positions it has. For texte_01 the count 31
// makes 0 .. 30 valid, so kMarkingTooLongColumn (30) is its last position. For texte_07 the count
// 9 makes 0 .. 8 valid, which is exactly kFileReasonFirstColumn 4 plus kFileReasonCount 5, minus
// one.
struct InterfaceTextTable {
    // Spelled as kInterfaceTextColumns and fileMessages spell it. Each of the eleven table names
    // used in kInterfaceTextColumns appears here with the same spelling.
    std::string_view name;
    // A count, not a highest index. Every entry of kInterfaceTextColumns stays below its table's
    // count, for example texte_06 at 34 of 35 and form4_texte at 2 of 3. A new column past the end
    // needs this number raised.
    int columns; // positions 0 .. columns - 1
};

// The element type and the count of eleven are deduced from the initialisers. The names point at
// string literals, so the whole array is a compile-time constant.
inline constexpr std::array kInterfaceTextTables{
    InterfaceTextTable{"texte_01", 31},    InterfaceTextTable{"texte_02", 26},
    InterfaceTextTable{"texte_03", 30},    InterfaceTextTable{"texte_04", 25},
    InterfaceTextTable{"texte_05", 18},    InterfaceTextTable{"texte_06", 35},
    InterfaceTextTable{"form2_texte", 17}, InterfaceTextTable{"form4_texte", 3},
    InterfaceTextTable{"form6_texte", 31}, InterfaceTextTable{"form8_texte", 12},
    InterfaceTextTable{"texte_07", 9},
};

struct InterfaceTextColumn {
    // One of the names in kInterfaceTextTables. In this list the texte_ tables start their columns
    // at 1 and the form tables at 0.
    std::string_view table;
    // Position within the table, below that table's columns count. Gaps occur: texte_01 lists
    // neither 17 nor 21, and texte_04 skips 11, 18 and 21.
    int column;
    // Free text for the reader. Where a text is joined with fixed pieces or carries placeholders,
    // this says so. For example, texte_06 column 16 is followed by ": ", the quoted table name and
    // " ? ", and texte_07 column 3 has %1 for the encoder and %2 for the file. A text put into the
    // database must keep those placeholders and read well before the added pieces.
    std::string_view use;
};

// Two runs are read by position and must keep their order. texte_01 23 .. 29 are fetched as
// kFileMessageFirstColumn plus the FileProblem index, from CannotRead at 23 to IsInputFile at 29.
// texte_07 4 .. 8 are fetched as kFileReasonFirstColumn plus the FileReason index, from
// PermissionDenied at 4 to NoSuchFile at 8. Moving one message inside a run shifts every sentence
// after it, and the column after the first run, 30, is kMarkingTooLongColumn.
inline constexpr std::array kInterfaceTextColumns{
    // Main window: menu "Textdatei", file types, hints, the word-count message.
    InterfaceTextColumn{"texte_01", 1, "menu \"Textdatei\""},
    InterfaceTextColumn{"texte_01", 2, "menu item \"Neu\""},
    InterfaceTextColumn{"texte_01", 3, "menu item \"Speichern als\""},
    InterfaceTextColumn{"texte_01", 4, "menu item \"Speichern\""},
    InterfaceTextColumn{"texte_01", 5, "menu item \"Öffnen\""},
    InterfaceTextColumn{"texte_01", 6, "menu item \"Beenden\""},
    InterfaceTextColumn{"texte_01", 7, "button of tab 0 that selects copying practice (tab 1)"},
    InterfaceTextColumn{"texte_01", 8, "button of tab 0 that selects keying practice (tab 3)"},
    InterfaceTextColumn{"texte_01", 9, "menu \"Steuer\" under \"RS232\""},
    InterfaceTextColumn{"texte_01", 10, "hint of the decoder speed box"},
    InterfaceTextColumn{"texte_01", 11,
                        "import and export items \"Timingdatei (*.cw1)\"; timing-file dialog "
                        "filter (followed by \"|*.cw1\")"},
    InterfaceTextColumn{"texte_01", 12, "import and export items \"Zufallstextdatei (*.txt)\""},
    InterfaceTextColumn{"texte_01", 13, "import item \"Prüfungstextdatei (*.txt)\""},
    InterfaceTextColumn{"texte_01", 14, "hint of the group-count spin box"},
    InterfaceTextColumn{"texte_01", 15,
                        "word for audio file: export items and filters, followed by \" (*.wav)\", "
                        "\" (*.mp3)\", \" (*.ogg)\""},
    InterfaceTextColumn{"texte_01", 16,
                        "message: answer and reference differ in their number of words "
                        "(practice marking and the examiner's marking)"},
    InterfaceTextColumn{"texte_01", 18, "hint of the group-repetition spin box"},
    InterfaceTextColumn{"texte_01", 19, "hint of the word-repetition spin box"},
    InterfaceTextColumn{"texte_01", 20, "label \"Schriftgrösse\" of the font-size box"},
    InterfaceTextColumn{"texte_01", 22, "hint of the random-text count spin box"},
    InterfaceTextColumn{"texte_01", 23, "message: a file could not be read"},
    InterfaceTextColumn{"texte_01", 24, "message: a file could not be written"},
    InterfaceTextColumn{"texte_01", 25, "message: a folder where a file belongs"},
    InterfaceTextColumn{"texte_01", 26, "message: a device or pipe where a file belongs"},
    InterfaceTextColumn{"texte_01", 27, "message: a file larger than its kind ever is"},
    InterfaceTextColumn{"texte_01", 28, "message: not an exam result file"},
    InterfaceTextColumn{"texte_01", 29,
                        "message: a write would replace a file the program reads or has open"},
    InterfaceTextColumn{"texte_01", 30, "message: a text too long to be marked"},

    // Main window: tab 2, the speed unit, the timing group.
    InterfaceTextColumn{"texte_05", 1, "caption of tab 2 (\"Abspielen\")"},
    InterfaceTextColumn{"texte_05", 2, "check box \"Wörter/Gruppen anzeigen\""},
    InterfaceTextColumn{"texte_05", 3,
                        "check box \"Tastaturmorsen\", its exam twin and the keyboard-Morse button "
                        "of tab 0"},
    InterfaceTextColumn{"texte_05", 4, "exam group \" VKX-Morseprüfung \" on tab 2"},
    InterfaceTextColumn{"texte_05", 5, "button \"Prüfung speichern\""},
    InterfaceTextColumn{"texte_05", 6, "title of the name box of the random-text import"},
    InterfaceTextColumn{"texte_05", 7, "prompt of the name box of the random-text import"},
    InterfaceTextColumn{"texte_05", 8,
                        "menu item \"ch als 1 Zeichen\": \"ch = 1 \" followed by this text"},
    InterfaceTextColumn{"texte_05", 10,
                        "word for characters per minute: status bar speeds, the three \"BpM\" "
                        "labels, the Farnsworth text, the speed of the exam and of the result"},
    InterfaceTextColumn{"texte_05", 15, "label \"Abspielen\" of the playback speed"},
    InterfaceTextColumn{"texte_05", 16,
                        "group \" Timing \"; trimmed, the label \"Speed\" of the keyer speed"},
    InterfaceTextColumn{"texte_05", 17,
                        "status field 1: the practice's length, %1 minutes and %2 seconds"},

    // Main window: tab 1.
    InterfaceTextColumn{"texte_04", 1, "label \"Anzahl:\" of \"Zufallszeichen\""},
    InterfaceTextColumn{"texte_04", 2, "group \"Textfeld\""},
    InterfaceTextColumn{"texte_04", 3, "button \"Textfeld Start\""},
    InterfaceTextColumn{"texte_04", 4, "exam group on tab 1 (examStartGroup)"},
    InterfaceTextColumn{"texte_04", 5, "button \"Fehler anzeigen\""},
    InterfaceTextColumn{"texte_04", 6, "group \"Zufallszeichen\""},
    InterfaceTextColumn{"texte_04", 7, "label \"Anzahl:\" of \" Zufallstexte \""},
    InterfaceTextColumn{"texte_04", 8, "button \"Zeichen Start\""},
    InterfaceTextColumn{"texte_04", 9, "group \" Zufallstexte \""},
    InterfaceTextColumn{"texte_04", 10, "button \"Zufallstexte Start\""},
    InterfaceTextColumn{"texte_04", 12, "hint of the group-count field"},
    InterfaceTextColumn{"texte_04", 13, "hint of the group-repetition field"},
    InterfaceTextColumn{"texte_04", 14, "hint of the random-text count field"},
    InterfaceTextColumn{"texte_04", 15, "hint of the word-repetition field"},
    InterfaceTextColumn{"texte_04", 16, "hint of the playback speed box"},
    InterfaceTextColumn{"texte_04", 17, "menu \"Ersetze\""},
    InterfaceTextColumn{"texte_04", 19, "button \"Prüfung Start\""},
    InterfaceTextColumn{"texte_04", 20, "hint of \"Textfeld Start\""},
    InterfaceTextColumn{"texte_04", 22, "hint of both \">\" buttons"},
    InterfaceTextColumn{"texte_04", 23, "hint of both \"<\" buttons"},
    InterfaceTextColumn{"texte_04", 24, "hint of \"Mix\""},

    // Main window: tab 0 and the serial lines.
    InterfaceTextColumn{"texte_03", 1,
                        "caption of tab 0 (\"Einstellungen\"); without \"&\" also the Koch "
                        "trainer's settings button and the start of its dialog title"},
    InterfaceTextColumn{"texte_03", 2, "label of the volume slider"},
    InterfaceTextColumn{"texte_03", 3, "label of the pitch slider"},
    // The delete question of the random texts needs texte_06 column 19 for itself.
    InterfaceTextColumn{"texte_03", 4, "check box \"Soundtest\""},
    InterfaceTextColumn{"texte_03", 7,
                        "check box \"Obertöne\" (also in the Koch trainer's dialog)"},
    InterfaceTextColumn{"texte_03", 8, "menu item \"DSR\""},
    InterfaceTextColumn{"texte_03", 9, "menu item \"CTS\""},
    InterfaceTextColumn{"texte_03", 10, "menu item \"RTS\""},
    InterfaceTextColumn{"texte_03", 11, "label above the replay-speed slider of tab 3"},
    InterfaceTextColumn{"texte_03", 12, "hint of the Farnsworth speed box"},
    InterfaceTextColumn{"texte_03", 15, "group \" Strich / Punkt \""},
    InterfaceTextColumn{"texte_03", 16, "group \" Zeichen/Gruppe \""},
    InterfaceTextColumn{"texte_03", 19, "label of the Koch order field"},
    InterfaceTextColumn{"texte_03", 23, "check box \"Koch-Methode\""},
    InterfaceTextColumn{"texte_03", 24, "label \"Zeichen\" above the character-set field"},
    InterfaceTextColumn{"texte_03", 28, "menu \"Gruppenabstand bei Zufallszeichen\""},
    InterfaceTextColumn{"texte_03", 29, "menu \"Wortabstand bei Zufallstexten\""},

    // Main window: menus "Extras" and "Hilfe".
    InterfaceTextColumn{"texte_02", 1, "hint of \"Farnsworth-Timing\""},
    InterfaceTextColumn{"texte_02", 2, "menu \"Härte der Tastung\""},
    InterfaceTextColumn{"texte_02", 3,
                        "its item \"&hart\" (also the Koch trainer's first hardness item and "
                        "status)"},
    InterfaceTextColumn{"texte_02", 4, "its item \"&mittel\" (also in the Koch trainer)"},
    InterfaceTextColumn{"texte_02", 5, "its item \"&weich\" (also in the Koch trainer)"},
    InterfaceTextColumn{"texte_02", 6, "menu \"Verzögerung (Wörter/Gruppen anzeigen)\""},
    InterfaceTextColumn{"texte_02", 7, "its item \"&kurz\""},
    InterfaceTextColumn{"texte_02", 8, "its item \"&mittel\""},
    InterfaceTextColumn{"texte_02", 9, "its item \"&lang\""},
    InterfaceTextColumn{"texte_02", 14, "menu item \"Zufallstexttabelle löschen\""},
    InterfaceTextColumn{"texte_02", 15, "menu item \"Koch 1\""},
    InterfaceTextColumn{"texte_02", 16, "menu item \"Gruppen für Morseprüfung\""},
    InterfaceTextColumn{"texte_02", 17,
                        "menu item \"VKX-Morseprüfung korrigieren\"; caption of the result-import "
                        "window (followed by \": \" and the file name once a file is open)"},
    InterfaceTextColumn{"texte_02", 18, "menu \"Sprache\""},
    InterfaceTextColumn{"texte_02", 19, "red heading of tab 0"},
    InterfaceTextColumn{"texte_02", 20, "menu \"Hilfe\" and its item \"Hilfe\""},
    InterfaceTextColumn{"texte_02", 21, "menu item \"Infos\""},
    InterfaceTextColumn{"texte_02", 22, "menu \"Bildschirm Tasten: Modus\""},
    InterfaceTextColumn{"texte_02", 23, "its item \"permanent decodieren\""},
    InterfaceTextColumn{"texte_02", 24, "its item \"grafische Analyse\""},
    InterfaceTextColumn{"texte_02", 25, "menu item \"Koch 2\""},

    // Main window: tab 3, messages, random-text dialogs, personal data.
    InterfaceTextColumn{"texte_06", 1, "caption of tab 3 (\"Gebeübung\")"},
    InterfaceTextColumn{"texte_06", 2, "group \"Punkt/Strich-Speicher\""},
    InterfaceTextColumn{"texte_06", 3, "its item 0 (\"kein\")"},
    InterfaceTextColumn{"texte_06", 4, "its item 2 (\"Strich\")"},
    InterfaceTextColumn{"texte_06", 5, "its item 1 (\"Punkt\")"},
    InterfaceTextColumn{"texte_06", 6, "its item 3 (\"beides\")"},
    InterfaceTextColumn{"texte_06", 7, "hint of \"Rev.\""},
    InterfaceTextColumn{"texte_06", 8, "hint of both key pictures and of tab 3"},
    InterfaceTextColumn{"texte_06", 9, "group \" Aufzeichnung \""},
    InterfaceTextColumn{"texte_06", 10, "button \"Decodieren\""},
    InterfaceTextColumn{"texte_06", 13,
                        "message of the random groups: too few characters; followed by \"!\""},
    InterfaceTextColumn{"texte_06", 14,
                        "message of the practice start: no text to play; followed by \"!\""},
    InterfaceTextColumn{"texte_06", 15,
                        "word for text file: import item \"Textdatei (*.txt)\" and the text-file "
                        "filters, followed by \" (*.txt)\""},
    InterfaceTextColumn{"texte_06", 16,
                        "question of the random-text export, followed by \": \", the quoted "
                        "table name and \" ? \""},
    InterfaceTextColumn{"texte_06", 17, "title of the random-text export question"},
    InterfaceTextColumn{"texte_06", 18,
                        "delete question of a random-text table, first part; followed by a "
                        "blank, the quoted table name and a blank"},
    InterfaceTextColumn{"texte_06", 19,
                        "delete question of a random-text table, second part; followed by \"?\""},
    InterfaceTextColumn{"texte_06", 20, "title of the delete question"},
    InterfaceTextColumn{"texte_06", 21, "personal data: label of the first name"},
    InterfaceTextColumn{"texte_06", 22, "personal data: label of the last name"},
    InterfaceTextColumn{"texte_06", 23, "personal data: label of the call sign"},
    InterfaceTextColumn{"texte_06", 24, "personal data: window caption"},
    InterfaceTextColumn{"texte_06", 25, "message: the exam has been cancelled"},
    InterfaceTextColumn{"texte_06", 26, "message: the exam result has been saved in the file %1"},
    InterfaceTextColumn{"texte_06", 27, "file dialogs: \"Alle Dateien\", followed by \" (*.*)\""},
    InterfaceTextColumn{"texte_06", 28, "message of the audio export: the practice is too long"},
    InterfaceTextColumn{"texte_06", 29, "message of the audio export: the encoder %1 failed"},
    InterfaceTextColumn{"texte_06", 30, "status bar: no sound output opened"},
    InterfaceTextColumn{"texte_06", 31,
                        "status bar: the PipeWire server does not answer, PortAudio plays"},
    InterfaceTextColumn{"texte_06", 32, "status bar: the sound output went away"},
    InterfaceTextColumn{"texte_06", 33, "status bar: the sound output is back"},
    InterfaceTextColumn{"texte_06", 34,
                        "status bar: no small period granted; \"%1\" is the period in ms"},

    // About box.
    InterfaceTextColumn{"form2_texte", 0, "window caption"},
    InterfaceTextColumn{"form2_texte", 1, "program title"},
    InterfaceTextColumn{"form2_texte", 2, "version"},
    InterfaceTextColumn{"form2_texte", 3, "what the program is"},
    InterfaceTextColumn{"form2_texte", 4, "publisher"},
    InterfaceTextColumn{"form2_texte", 5, "heading of the library credits"},
    InterfaceTextColumn{"form2_texte", 6, "credit: Qt"},
    InterfaceTextColumn{"form2_texte", 7, "credit: SQLite"},
    InterfaceTextColumn{"form2_texte", 8, "credit: PCRE2"},
    InterfaceTextColumn{"form2_texte", 9, "credit: PortAudio"},
    InterfaceTextColumn{"form2_texte", 10, "credit: zlib"},
    InterfaceTextColumn{"form2_texte", 11, "credit: OpenSSL (libcrypto)"},
    InterfaceTextColumn{"form2_texte", 12, "credit: chmlib"},
    InterfaceTextColumn{"form2_texte", 13, "credit: LAME"},
    InterfaceTextColumn{"form2_texte", 14, "credit: Vorbis tools"},
    InterfaceTextColumn{"form2_texte", 15, "button that closes the box"},
    InterfaceTextColumn{"form2_texte", 16, "the licence"},

    // Error list of the listening practice.
    InterfaceTextColumn{"form4_texte", 0,
                        "message when no error is found, framed as \">>>  \" + text + \"  <<<\""},
    InterfaceTextColumn{"form4_texte", 1, "window caption"},
    InterfaceTextColumn{"form4_texte", 2, "label \"Fehler\" beside the result line"},

    // Result import and its PDF report.
    InterfaceTextColumn{"form6_texte", 0, "openPdfBox \"PDF-Dokument öffnen\""},
    InterfaceTextColumn{"form6_texte", 1, "openResultButton, open a result file"},
    InterfaceTextColumn{"form6_texte", 2, "savePdfButton \"Als PDF speichern\""},
    InterfaceTextColumn{"form6_texte", 3,
                        "errorsLabel, the character errors; in the report followed by \": \""},
    InterfaceTextColumn{"form6_texte", 4, "startLabel, start time"},
    InterfaceTextColumn{"form6_texte", 5, "endLabel, end time"},
    InterfaceTextColumn{"form6_texte", 6, "savedLabel, save time"},
    InterfaceTextColumn{"form6_texte", 7, "durationLabel, durations"},
    InterfaceTextColumn{"form6_texte", 8, "speedLabel, speed"},
    InterfaceTextColumn{"form6_texte", 9,
                        "candidateLabel, candidate; in the report followed by \": \""},
    InterfaceTextColumn{"form6_texte", 10,
                        "charactersLabel, the character count; in the report followed by \": \""},
    InterfaceTextColumn{"form6_texte", 11,
                        "commentLabel \"Kommentar\"; in the report followed by \": \""},
    InterfaceTextColumn{"form6_texte", 12, "report title (PDF title too)"},
    InterfaceTextColumn{"form6_texte", 13,
                        "report subject, followed by the base name and \".txt\""},
    InterfaceTextColumn{"form6_texte", 14, "report label before the call sign"},
    InterfaceTextColumn{"form6_texte", 15, "report label before the date"},
    InterfaceTextColumn{"form6_texte", 16, "report label before the speed"},
    InterfaceTextColumn{"form6_texte", 17, "report label of the start time"},
    InterfaceTextColumn{"form6_texte", 18, "report label of the end time"},
    InterfaceTextColumn{"form6_texte", 19, "report label of the save time"},
    InterfaceTextColumn{"form6_texte", 20, "report label before both durations"},
    InterfaceTextColumn{"form6_texte", 21, "report heading of the exam text"},
    InterfaceTextColumn{"form6_texte", 22, "report heading of the typed text"},
    InterfaceTextColumn{"form6_texte", 23, "report heading of the comparison"},
    InterfaceTextColumn{"form6_texte", 24, "markButton \"&Fehler anzeigen\""},
    InterfaceTextColumn{"form6_texte", 25, "window caption"},
    InterfaceTextColumn{"form6_texte", 26,
                        "no-errors message, framed as \"---> \" + text + \" <---\""},
    InterfaceTextColumn{"form6_texte", 27,
                        "open dialog: the word for text file, before \" (*.txt)\""},
    InterfaceTextColumn{"form6_texte", 28, "open dialog: \"Alle Dateien\", before \" (*.*)\""},
    InterfaceTextColumn{"form6_texte", 29, "save dialog of the report: the name of PDF files"},
    InterfaceTextColumn{"form6_texte", 30,
                        "message: the report %1 is saved but no program shows PDF documents"},

    // Koch trainer and its settings dialog.
    InterfaceTextColumn{"form8_texte", 0, "hint of the trainer (the space bar)"},
    InterfaceTextColumn{"form8_texte", 1, "settings: hint of the speed range"},
    InterfaceTextColumn{"form8_texte", 2, "settings: hint of the tone range"},
    InterfaceTextColumn{"form8_texte", 3, "settings: group of the dot : dash ratio"},
    InterfaceTextColumn{"form8_texte", 4, "label \"Fehler\" of the error count"},
    InterfaceTextColumn{"form8_texte", 5, "close button of the trainer"},
    InterfaceTextColumn{"form8_texte", 6, "settings: group of the tone quality"},
    InterfaceTextColumn{"form8_texte", 7, "settings: group of the keying hardness"},
    InterfaceTextColumn{"form8_texte", 8, "settings: group of the speed range"},
    InterfaceTextColumn{"form8_texte", 9, "settings: group of the tone range"},
    InterfaceTextColumn{"form8_texte", 10, "settings: save button"},
    InterfaceTextColumn{"form8_texte", 11, "settings: cancel button"},

    // Exports told, and the common reasons of a failed read or write in words of the language.
    InterfaceTextColumn{"texte_07", 1, "message: the audio export wrote the file %1"},
    InterfaceTextColumn{"texte_07", 2, "message: the random-text export wrote the file %1"},
    InterfaceTextColumn{"texte_07", 3, "message: the encoder %1 could not write the file %2"},
    InterfaceTextColumn{"texte_07", 4, "reason of a failed read or write: permission denied"},
    InterfaceTextColumn{"texte_07", 5, "reason of a failed write: no space left"},
    InterfaceTextColumn{"texte_07", 6, "reason of a failed write: read-only file system"},
    InterfaceTextColumn{"texte_07", 7, "reason of a failed write: the folder does not exist"},
    InterfaceTextColumn{"texte_07", 8, "reason of a failed read: the file does not exist"},
};

} // namespace dittaro
