// SPDX-License-Identifier: GPL-3.0-or-later
// The menu "Training" and its drill windows: what each window is handed of the main window,
// and what the main window keeps of it afterwards.
#include "app/band_settings_store.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "common/sqlite_database.h"
#include "common/text_row.h"
#include "drills/drill_history.h"
#include "drills/widgets/echo_trainer_window.h"
#include "drills/widgets/recognition_window.h"
#include "drills/widgets/speed_test_window.h"
#include "drills/widgets/training_menu.h"
#include "engine/widgets/tone_controls.h"
#include "keying/widgets/keying_practice.h"
#include "material/random_text_library.h"
#include "platform/dialogs/dialogs.h"
#include "platform/timers/steady_timer_service.h"
#include "progress/history_database.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace dittaro {

// Each of the three items opens its drill through runDrill, and the settings the drill window ends
// with are written back into drills_, so the next opening of that drill starts from them.
void MainWindow::createTrainingMenu() {
    trainingMenu_ = std::make_unique<TrainingMenu>(menuBar(), menu_->Hilfe->menuAction());
    connect(trainingMenu_->speedTestItem, &QAction::triggered, this, [this] {
        runDrill([this](const DrillWindowContext& context) {
            SpeedTestWindow window(context, drills_.speedTest, this);
            dialogs_.exec(window);
            drills_.speedTest = window.settings();
        });
    });
    connect(trainingMenu_->echoItem, &QAction::triggered, this, [this] {
        // The echo trainer keys through the keying practice, so without one the item does nothing.
        if (!keyingPractice_) {
            return;
        }
        runDrill([this](const DrillWindowContext& context) {
            EchoMaterial material;
            const Voreinstellungen& v = state_.settings.voreinstellungen;
            material.kochOrder = v.KochString;
            material.kochLevel = v.KochStufe;
            try {
                // Opened read-only, so listing the random-text tables never changes that database;
                // on failure randomTextTables stays empty.
                SqliteDatabase db(paths_.randomTextDatabase(), SqliteDatabase::Mode::ReadOnly);
                material.randomTextTables = randomTextTableNames(db);
            } catch (const SqliteError&) {
                // The window offers the other sources and says so when a table is missing.
            }
            // Koch order and level are copied into the material when the window opens, so changes
            // made during the drill do not reach it.
            EchoTrainerWindow window(context, drills_.echo, material, *keyingPractice_, this);
            dialogs_.exec(window);
            drills_.echo = window.settings();
        });
    });
    connect(trainingMenu_->recognitionItem, &QAction::triggered, this, [this] {
        runDrill([this](const DrillWindowContext& context) {
            const Voreinstellungen& v = state_.settings.voreinstellungen;
            RecognitionWindow window(context, drills_.recognition,
                                     {v.KochString, v.KochStufe, v.Zeichenvorrat}, this);
            dialogs_.exec(window);
            drills_.recognition = window.settings();
        });
    });
}

// Each text of the row in the interface language is taken by index; if the row is missing or
// cannot be read, an empty row goes to DrillTexts together with the speed unit.
DrillTexts MainWindow::drillTexts() const {
    std::vector<std::string> row;
    try {
        if (const auto texts = readWindowTexts(paths_.dataDatabase(), "texte_12",
                                               state_.settings.voreinstellungen.Sprache)) {
            for (int i = 0; i < texts->size(); ++i) {
                row.push_back(texts->text(i));
            }
        }
    } catch (const SqliteError&) {
        // A database from before the table: the German texts.
    }
    return DrillTexts(std::move(row), state_.speedUnit);
}

// Unreadable band settings give default-constructed conditions, so a drill still opens when the
// data database has no band settings.
BandConditions MainWindow::bandConditions() const {
    try {
        return BandSettingsStore(paths_.dataDatabase()).load().conditions;
    } catch (const SqliteError&) {
        return {};
    }
}

// The context holds references to the timers and the history file, which live only until this
// method returns, so open must finish its window within the call, as the modal dialogs_.exec does.
void MainWindow::runDrill(const std::function<void(const DrillWindowContext&)>& open) {
    // What plays, records or keys in the main window stops first, as on leaving its tab.
    const int tab = currentTab();
    // Selecting the settings tab runs the leaving steps of the tab that was current; that tab is
    // selected again after the drill.
    selectTab(kSettingsTab);
    parts_.tone->stopSoundTest();
    SteadyTimerService timers;
    DrillHistoryFile history(historyDatabasePath(paths_.directory()));
    const DrillWindowContext context{
        dialogs_,
        audio_,
        timers,
        history,
        drillTexts(),
        {sound_.pitch.load(), sound_.volume.load(), sound_.hardnessMs, sound_.overtones},
        bandConditions(),
        paths_.randomTextDatabase(),
        [this](int topic) {
            help_.showContext(paths_.helpFile(state_.settings.voreinstellungen.Sprache), topic);
        }};
    // The main window stays hidden while the drill window runs and is shown again only after open
    // returns.
    hide();
    open(context);
    show();
    selectTab(tab);
}

} // namespace dittaro
