// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/cp1252.h"
#include "common/printable_text.h"
#include "material/answer_marking.h"
#include "progress/history_database.h"
#include "progress/listening_entry.h"

#include <clocale>
#include <iostream>
#include <optional>

namespace dittaro::cli {
namespace {

// Marks a typed answer against a reference text from the command line, and can also record the
// marking in a practice history. runMark reads the options and builds the MarkingOptions and the
// ListeningPractice from them. It opens the history, if one is given, before anything is marked,
// then converts both texts from UTF-8 to Windows-1252 and marks them. It prints the result line
// and the wrong word pairs, and records the entry last. The exit status is 0 after a marking, and
// 1 for an empty reference, differing word counts or words too long to mark; option problems are
// thrown as UsageError.
constexpr const char* kHelp =
    R"(usage: dittaro-cli mark [OPTIONS] REFERENCE ANSWER
Marks ANSWER against REFERENCE as "Fehler anzeigen" does: prints the result line
"E / C = P %", then each wrong word pair as "sent<TAB>typed", or "no errors".
When the numbers of words differ it prints "word count differs" and exits with 1.
  --groups           a "Zeichen Start" exercise: the replacement options are skipped
  --koch             a Koch mode exercise: the first word is the intro group (implies --groups)
  --umlaute on|off   ä -> ae / ö -> oe / ü -> ue (default on)
  --akzente on|off   á -> a / à -> a / å -> a / é -> e / è -> e (default on)
  --sz on|off        ß -> ss (default on)
  --history PATH     also records the marking as a listening practice in the practice
                     history PATH (created if missing), as the window does; a damaged
                     history is set aside and a new one begun, but a file that is no
                     SQLite database is refused and left as it is
  --bpm S            the practice's speed in characters per minute, for the history
  --source SOURCE    groups, randomtexts, textfield or koch, for the history (default:
                     koch with --koch, groups with --groups, else textfield)
)";

// The source named by --source, or the one the marking options imply.
PracticeType historySource(const Options& options, const MarkingOptions& marking) {
    // An explicit --source wins over what the marking options imply, and an unknown name is a
    // usage error rather than a quiet fallback.
    if (const auto name = options.value("--source")) {
        if (const auto source = listeningSource(*name)) {
            return *source;
        }
        throw UsageError("--source takes groups, randomtexts, textfield or koch");
    }
    // Tested before groups because --koch also sets groups: --koch gives KochMode, --groups alone
    // gives Groups, and neither gives TextField.
    if (marking.kochIntro) {
        return PracticeType::KochMode;
    }
    return marking.groups ? PracticeType::Groups : PracticeType::TextField;
}

// Called once after opening and again after recording, so a history set aside at either step is
// announced on stderr and stdout keeps only the marking.
void reportSetAside(HistoryDatabase& history) {
    if (const auto setAside = history.takeSetAside()) {
        std::cerr << "dittaro-cli mark: the history " << setAside->damaged.string()
                  << " was damaged (" << setAside->reason << "); it is kept as "
                  << setAside->keptAs.string() << " and a new history was begun\n";
    }
}

} // namespace

int runMark(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args,
                          {"--umlaute", "--akzente", "--sz", "--history", "--bpm", "--source"},
                          {"--groups", "--koch"});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    // REFERENCE and ANSWER must both be given, and nothing besides them.
    if (options.positional().size() != 2) {
        throw UsageError("expected REFERENCE and ANSWER");
    }
    MarkingOptions marking;
    marking.kochIntro = options.has("--koch");
    // --koch implies --groups, as the help text says.
    marking.groups = options.has("--groups") || marking.kochIntro;
    marking.umlautExpansion = options.onOff("--umlaute", true);
    marking.accentFolding = options.onOff("--akzente", true);
    marking.szExpansion = options.onOff("--sz", true);
    ListeningPractice practice;
    practice.source = historySource(options, marking);
    if (options.has("--bpm")) {
        // Set only when given, so without --bpm the speed stays at ListeningPractice's default; a
        // given value must lie in 1..10000.
        practice.characterSpeed = options.integer("--bpm", 0, 1, 10000);
    }
    std::optional<HistoryDatabase> history;
    if (const auto path = options.value("--history")) {
        // An empty --history value is refused instead of being handed on as a path.
        if (path->empty()) {
            throw UsageError("--history needs a file");
        }
        // Opened before the texts are marked, so its set-aside notice comes ahead of the result
        // lines.
        history.emplace(*path, HistoryDatabase::Access::Record);
        reportSetAside(*history);
    }

    // Marking works on Windows-1252 text, so the UTF-8 arguments are converted first and the wrong
    // pairs are converted back for printing.
    const std::string reference = utf8ToCp1252(options.positional()[0]);
    // An empty reference ends with status 1 before markAnswer is ever called.
    if (reference.empty()) {
        std::cerr << "dittaro-cli mark: nothing to mark against\n";
        return 1;
    }
    const MarkingResult result =
        markAnswer(reference, utf8ToCp1252(options.positional()[1]), marking);
    // A word count difference is reported on stdout and too-long words on stderr; both end with 1,
    // and nothing reaches the history.
    if (result.wordCountDiffers) {
        out << "word count differs\n";
        return 1;
    }
    if (result.tooLong) {
        std::cerr << "dittaro-cli mark: the words are too long to be marked\n";
        return 1;
    }
    // The separator comes from the current C numeric locale, so the percentage uses a comma or a
    // point as that locale does.
    out << resultLine(result.errors, result.characters, std::localeconv()->decimal_point) << '\n';
    if (result.wrongWords.empty()) {
        out << "no errors\n";
    }
    for (const WordPair& pair : result.wrongWords) {
        out << printableText(cp1252ToUtf8(pair.sent)) << '\t'
            << printableText(cp1252ToUtf8(pair.typed)) << '\n';
    }
    // Recording comes only after everything is printed; when listeningEntry yields no entry,
    // nothing is recorded and no second notice is checked for.
    if (history) {
        // The marking time is taken just before recording, not when the command started.
        practice.markedAt = std::chrono::system_clock::now();
        if (const auto entry = listeningEntry(result, marking, practice)) {
            history->record(*entry);
            reportSetAside(*history);
        }
    }
    return 0;
}

} // namespace dittaro::cli
