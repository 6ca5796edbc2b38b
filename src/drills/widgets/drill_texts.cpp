// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/drill_texts.h"

#include "platform/widgets/qt_text.h"

#include <array>

namespace dittaro {
namespace {

// The German texts, by column from 1 on.
constexpr std::array<const char*, drill_text::Count - 1> kGerman = {
    "Training",                 // Menu
    "&Rufzeichen-Tempotest …",  // SpeedTestItem
    "&Echo-Trainer …",          // EchoItem
    "&Sofort-Erkennen …",       // RecognitionItem
    "Bandbedingungen anwenden", // ApplyBand
    " Einstellungen ",          // SettingsGroup
    "Enter: Start und Antwort    F6: Ruf noch einmal (halbe Punkte)    Esc: Ende", // SpeedTestKeys
    "Anfangstempo:",                                                               // StartSpeed
    "Schneller nach richtigem Ruf (%):",                                           // StepUp
    "Langsamer nach falschem Ruf (%):",                                            // StepDown
    "Ruf %1 von %2",                                                               // CallOf
    "Tempo: %1",                                                                   // SpeedIs
    "Punkte: %1",                                                                  // ScoreIs
    "Spitze: %1",                                                                  // PeakIs
    "&Rufzeichen:",                                                                // CallLabel
    "Nr.",                                                                         // HeaderNumber
    "Rufzeichen",                                                                  // HeaderCall
    "Eingabe",                                                                     // HeaderTyped
    "Tempo",                                                                       // HeaderSpeed
    "Punkte",                                                                      // HeaderPoints
    "richtig",                                                                     // Right
    "falsch",                                                                      // Wrong
    "Bestenliste",                                                                 // TopList
    "Platz",                                                                       // HeaderRank
    "Datum",                                                                       // HeaderDate
    "Richtig",                                                                     // HeaderRight
    "Lauf beendet: %1 Punkte, Spitze %2.",                                         // RunComplete
    "Platz %1 der Bestenliste!",                                                   // TopListRank
    "Den Lauf abbrechen? Er wird nicht gewertet.",                                 // AbortRun
    "Die Zufallstext-Tabelle „%1“ fehlt oder hat keine spielbaren Rufzeichen; es werden erzeugte "
    "Rufzeichen gespielt.",                                               // NoCallTable
    "„%1“ gibt es im Morsealphabet nicht.",                               // NotMorse
    "Jeder Ruf lässt sich nur einmal wiederholen.",                       // RepeatOnce
    "Die Übung konnte nicht im Verlauf gespeichert werden: %1",           // HistoryFailed
    "Enter startet einen Lauf mit %1 Rufzeichen.",                        // EnterStartsRun
    "&Wörter aus:",                                                       // WordsFrom
    "Rufzeichen",                                                         // SourceCallSigns
    "Abkürzungen und Q-Gruppen",                                          // SourceAbbreviations
    "Koch-Gruppen",                                                       // SourceKochGroups
    "Zufallstext-Tabelle",                                                // SourceRandomTexts
    "&Tabelle:",                                                          // TableLabel
    "Te&mpo:",                                                            // SpeedLabel
    "Nach richtigem Wort &schneller um (%):",                             // Faster
    "Wörter je &Übung:",                                                  // WordsPerSession
    "Antwort endet nach Pause (ms):",                                     // AnswerPause
    "Länge der Koch-Gruppen:",                                            // GroupLength
    "Enter: Start / Antwort fertig    F6: Wort noch einmal    Esc: Ende", // EchoKeys
    "Software Keyer, %1: Strg links Punkt, Strg rechts Strich, oder die Maus im Tastenfeld.", // KeyerSources
    "Handtaste, Decoder %1: eine Strg-Taste oder die Maus im Tastenfeld.", // StraightKeySources
    "Die serielle Taste an %1 gibt auch.",                                 // SerialKeyReady
    "Keine serielle Taste bereit (Extras, RS232, Steuer).",                // NoSerialKey
    "Tastenfeld",                                                          // KeyFieldCaption
    "Wort %1 von %2",                                                      // WordOf
    "Versuch %1 von %2",                                                   // AttemptOf
    "Hören …",                                                             // Listen
    "Jetzt geben!",                                                        // KeyNow
    "Richtig: %1",                                                         // RightWord
    "Falsch, noch einmal.",                                                // WrongWord
    "Pause im Wort: ein Empfänger liest hier zwei Wörter.",                // PauseInWord
    "Es war: %1",                                                          // ItWas
    "Gegeben:",                                                            // Keyed
    "Gesucht:",                                                            // Asked
    "Gesendetes Tempo: %1 (%2 WpM)",                                       // SentSpeed
    "Genauigkeit: %1 % (%2 von %3 Antworten richtig)",                     // Accuracy
    "Beim ersten Versuch richtig: %1 von %2 Wörtern",                      // RightFirstTime
    "Punktlänge: %1 ms, Strich : Punkt = %2",                              // DotLength
    "Abstände (100 % = ideal): im Zeichen %1, zwischen Zeichen %2, zwischen Wörtern %3", // Gaps
    "Die Übung jetzt beenden? Das bisher Geübte wird gespeichert.", // EndSession
    "Die Zufallstext-Tabelle „%1“ fehlt oder hat keine spielbaren Wörter; es werden Koch-Gruppen "
    "gespielt.",                        // NoWordTable
    "&Zeichen:",                        // CharactersLabel
    "Koch-Zeichen der Stufe",           // SetKochLevel
    "ganze Koch-Reihenfolge",           // SetKochOrder
    "Zeichenvorrat der Zufallszeichen", // SetCharacterSet
    "Buchstaben",                       // SetLetters
    "Ziffern",                          // SetDigits
    "Zeichen&tempo:",                   // CharacterSpeed
    "Pause nach der Antwort (ms):",     // GapAfterAnswer
    "Langsam ab (ms):",                 // SlowFrom
    "Zeichen je &Übung:",               // CharactersPerSession
    "Tippen Sie jedes Zeichen, sobald Sie es erkennen.    Enter: Start    F6: Zeichen noch einmal "
    "(zählt als langsam)    Esc: Ende",                           // RecognitionKeys
    "Zeichen %1 von %2",                                          // CharacterOf
    "Reaktion: %1 ms",                                            // Reaction
    "zu langsam",                                                 // TooSlow
    "falsch, es war %1",                                          // WrongCharacter
    "keine Antwort, es war %1",                                   // NoAnswer
    "Reaktionszeit je Zeichen, langsamste zuerst",                // ReactionHeading
    "Zeichen",                                                    // HeaderCharacter
    "Antworten",                                                  // HeaderAnswers
    "Fehler",                                                     // HeaderErrors
    "Median (ms)",                                                // HeaderMedian
    "Der gewählte Zeichenvorrat hat kein Zeichen mit Morsecode.", // EmptySet
    "Schließen",                                                  // Close
    "Der Verlauf war beschädigt; er wurde als „%1“ beiseitegelegt und ein neuer begonnen.", // HistorySetAside
    "Übung beendet.",                                 // SessionComplete
    "Enter startet eine Übung.",                      // EnterStartsSession
    "Ergebnis",                                       // HeaderResult
    "Spitze",                                         // HeaderPeak
    "Der Audio-Eingang gibt auch.",                   // SoundInputReady
    "Audio-Eingang aus (auf „Gebeübung“ ankreuzen).", // NoSoundInput
};

} // namespace

// The row keeps its cells as they were read (Windows-1252 per the header) and is indexed by column
// number; a default-constructed object has an empty row, so every text then comes from the German
// table, with "BpM" as the unit.
DrillTexts::DrillTexts(std::vector<std::string> row, QString speedUnit)
    : row_(std::move(row)), speedUnit_(std::move(speedUnit)) {}

// Precondition: `column` lies between `Menu` and `Count - 1`. `kGerman` has `Count - 1` entries,
// and `at - 1` indexes it, so column 0 or `Count` would fall outside it.
QString DrillTexts::text(drill_text::Column column) const {
    const std::size_t at = static_cast<std::size_t>(column);
    // A row shorter than the column yields an empty view, and `textOr` is given it with the German
    // text beside it. Cell 0 of the row is never used for a text, and the German table starts at
    // index 0. So `Menu` (1) pairs `row_[1]` with `kGerman[0]` ("Training"), and `NoSoundInput`
    // (`Count - 1`) pairs with the last German entry.
    return textOr(at < row_.size() ? std::string_view(row_[at]) : std::string_view(),
                  kGerman[at - 1]);
}

QString DrillTexts::speed(int bpm) const {
    // The number, a space and the language's unit. With the default unit, 105 gives "105 BpM".
    return QString::number(bpm) + QLatin1Char(' ') + speedUnit_;
}

} // namespace dittaro
