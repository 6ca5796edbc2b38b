// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/progress_flow.h"

#include "common/text_row.h"
#include "progress/keying_entry.h"
#include "progress/widgets/history_recorder.h"
#include "progress/widgets/progress_window.h"
#include "progress/widgets/weakest_practice.h"

#include <QAction>

namespace dittaro {
namespace {

// Maps the interface language number to the locale used for dates. 2 gives British English and 3
// gives French of France. Every other value, unknown numbers included, falls back to German of
// Germany.
QLocale localeOf(int language) {
    switch (language) {
    case 2:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 3:
        return QLocale(QLocale::French, QLocale::France);
    default:
        return QLocale(QLocale::German, QLocale::Germany);
    }
}

} // namespace

// Creates the weakest-characters helper and the recorder, but not the window, which waits for the
// first openWindow. The recorder gets texts() as a function, so each of its messages uses the
// language current when it is shown.
ProgressFlow::ProgressFlow(ProgressFlowContext context) : c_(std::move(context)) {
    weakest_ = std::make_unique<WeakestPractice>(
        WeakestPracticeContext{c_.characterSetField, c_.startGroups});
    recorder_ = std::make_unique<HistoryRecorder>(HistoryRecorderContext{
        c_.window, c_.dialogs, c_.historyFile, [this] { return texts(); }, c_.language});
    recorder_->onRecorded = [this] {
        // New practice shows at once in an open window.
        if (window_ && window_->isVisible()) {
            window_->reload();
        }
    };
    // With this object as the connection's context, the menu item opens the window only while the
    // flow exists.
    connect(c_.menuItem, &QAction::triggered, this, [this] { openWindow(); });
}

// restore runs here as well as in shutDown, so the character set also comes back when shutDown was
// never called.
ProgressFlow::~ProgressFlow() {
    weakest_->restore();
}

// Opens the data database on every call, so each caller gets the texts of the language chosen at
// that moment.
ProgressTexts ProgressFlow::texts() const {
    return readProgressTexts(c_.dataDatabase, c_.language());
}

void ProgressFlow::openWindow() {
    if (!window_) {
        window_ = std::make_unique<ProgressWindow>(ProgressWindowContext{
            c_.window, c_.dialogs, *recorder_, [this] { return texts(); },
            [this] {
                // Both tables are read once per call over one read-only connection. The lambda
                // picks a row by table name, and any name other than texte_01 selects texte_07. A
                // missing row yields an empty string.
                SqliteDatabase db(c_.dataDatabase, SqliteDatabase::Mode::ReadOnly);
                const std::optional<TextRow> texte01 = readTextRow(db, "texte_01", c_.language());
                const std::optional<TextRow> texte07 = readTextRow(db, "texte_07", c_.language());
                return fileMessages([&](const char* table, int column) -> std::string {
                    const std::optional<TextRow>& row =
                        std::string_view(table) == "texte_01" ? texte01 : texte07;
                    return row ? row->text(column) : std::string();
                });
            },
            [this] { return localeOf(c_.language()); }, c_.speedUnit, c_.kochMode,
            [this](const std::string& characters) { weakest_->practise(characters); }, c_.showHelp,
            c_.now, c_.saveFolder});
    }
    // The first open and every later one both go through showProgress, which shows, raises and
    // reloads.
    window_->showProgress();
}

void ProgressFlow::listeningStarting() {
    weakest_->practiceStarting();
}

// An exam passes nullopt here, which also clears a practice still pending, so its later marking
// records nothing.
void ProgressFlow::listeningStarted(std::optional<ListeningFacts> practice) {
    pending_ = std::move(practice);
    weakest_->practiceStarted();
}

void ProgressFlow::listeningMarked(const MarkingResult& marking, const MarkingOptions& options) {
    // The helper hears of each marking, including markings that record nothing below.
    weakest_->practiceMarked();
    // One entry for each practice, however often it is marked.
    if (!pending_) {
        return;
    }
    // std::exchange takes the facts and empties pending_ in one step, so a second marking of the
    // same practice returns above.
    ListeningFacts facts = *std::exchange(pending_, std::nullopt);
    // Time and band conditions are those at marking, not at the start of the practice.
    facts.markedAt = c_.now();
    facts.bandConditions = c_.bandConditions();
    // Marking, options and facts are captured by value because the entry is built only when the
    // recorder runs the lambda.
    recorder_->record(
        [marking, options, facts] { return listeningEntry(marking, options, facts); });
}

void ProgressFlow::kochTrainerOpened(const KochSessionStart& start) {
    // emplace replaces a session still open, and that session's answers are dropped without an
    // entry.
    kochSession_.emplace(start);
}

void ProgressFlow::kochAnswered(char presented, char typed, bool correct, bool onBand) {
    // Answers that arrive with no open session are ignored.
    if (kochSession_) {
        kochSession_->answered(presented, typed, correct, onBand);
    }
}

void ProgressFlow::kochTrainerClosed(int level) {
    if (!kochSession_) {
        return;
    }
    // The session is moved out and cleared first, so a second close records nothing. closedAt is
    // read now, not when the recorder runs the lambda.
    recorder_->record([session = *std::exchange(kochSession_, std::nullopt), closedAt = c_.now(),
                       level] { return session.finish(closedAt, level); });
}

void ProgressFlow::recordingStopped(const std::string& timingText, bool straightKey, int speed) {
    // stoppedAt is captured now, so the entry carries the moment the recording stopped.
    recorder_->record([timingText, straightKey, speed, stoppedAt = c_.now()] {
        return keyingEntry({stoppedAt, straightKey, speed, timingText});
    });
}

void ProgressFlow::languageChanged() {
    // A window not yet created needs no retranslation, because its constructor reads the texts
    // itself.
    c_.menuItem->setText(texts()[ProgressText::MenuItem]);
    if (window_) {
        window_->retranslate();
    }
}

void ProgressFlow::shutDown() {
    weakest_->restore();
}

} // namespace dittaro
