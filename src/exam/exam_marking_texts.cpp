// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_marking_texts.h"

namespace dittaro {

// Entries follow the order of the MarkingText enumerators, because callers index the array by
// them. A literal is split right after a hexadecimal escape whenever hexadecimal digits follow, as
// in "ffnen" or "fling". An escape takes in every hex digit after it, so writing \xF6ffnen as one
// literal would read as one oversized escape.
MarkingTexts germanMarkingTexts() {
    return {
        "PDF-Dokument \xF6"
        "ffnen",
        "Ergebnisdatei \xF6"
        "ffnen",
        "Als PDF speichern",
        "Anzahl Fehler (W\xF6rter/Gruppen)",
        "Start",
        "Ende",
        "Gespeichert",
        "Dauer",
        "Geschwindigkeit",
        "Pr\xFC"
        "fling",
        "Anzahl W\xF6rter/Gruppen",
        "Kommentar",
        "VKX-Morsepr\xFC"
        "fung",
        "Auswertung der Ergebnisdatei ",
        "Rufzeichen: ",
        "Datum: ",
        "Geschwindigkeit: ",
        "Start:",
        "Ende:",
        "Abgabe:",
        "Dauer: ",
        "Gesendeter Pr\xFC"
        "fungstext",
        "Mitschrift des Pr\xFC"
        "flings",
        "Vergleich (Fehler fett: oben gesendet, unten mitgeschrieben)",
        "&Fehler anzeigen",
        "Morsepr\xFC"
        "fung korrigieren",
        "Keine Fehler",
        "Textdatei",
        "Alle Dateien",
        "PDF-Dokument",
        "Der Bericht ist als \x84%1\x93 gespeichert; f\xFC"
        "r PDF-Dokumente ist aber kein Anzeigeprogramm eingerichtet.",
        "Die Datei \x84%1\x93 konnte nicht geschrieben werden.",
        "Die Datei \x84%1\x93 konnte nicht gelesen werden.",
    };
}

} // namespace dittaro
