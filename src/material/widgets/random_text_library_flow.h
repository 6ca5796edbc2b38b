// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random-text library in the main window: the table list of the " Zufallstexte " group
// with its "Anzahl:" and repeat fields, the draw of "Zufallstexte Start", and the menu
// commands that import a text file as a table, export a table and delete one. An import
// runs on a worker thread with its own database connection, so that a large file leaves
// the window responsive; its progress and end reach the widgets as queued calls.

#include "material/random_groups.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QCursor>
#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QMainWindow;
class QProgressBar;

namespace dittaro {

class Dialogs;
class PracticeControls;

struct RandomTextLibraryContext {
    std::filesystem::path database;
    // Where the file dialogs open: the folder "texte" of the program directory.
    std::filesystem::path textFolder;
    Dialogs& dialogs;
    // Its central widget (tabs and groups) and menu bar are locked while the library changes.
    QMainWindow* window;
    PracticeControls& practice;
    QProgressBar* progress;
    // An interface text of the current language.
    std::function<std::string(const char* table, int column)> interfaceText;
    // The current interface language, 1 Deutsch, 2 English, 3 Français.
    std::function<int()> language;
    // After the list was filled, with the number of tables.
    std::function<void(int tables)> listFilled;
};

class RandomTextLibraryFlow : public QObject {
public:
    explicit RandomTextLibraryFlow(RandomTextLibraryContext context);
    // Abandons an import that still runs (its table stays as it was) and waits for it.
    ~RandomTextLibraryFlow() override;

    // Fills the list from the index, selects its first entry and enables the group when
    // there is a table.
    void fillList();

    // The draw of "Zufallstexte Start" from the selected table; nothing when the list is
    // empty or the draw failed (its message has been shown).
    std::optional<GroupExercise> draw();

    void importFile();
    void exportTable();
    void deleteTable();

    bool importing() const { return worker_.joinable(); }

private:
    void lock(bool locked);
    void runImport(std::filesystem::path file, std::string table);
    void importEnded(const QString& failure);
    void writeFile(const std::filesystem::path& file, const std::vector<std::string>& lines);
    // A refusal of the library in the interface language, anything else in its own words.
    void showFailure(const std::exception& error, const QString& table);
    QString interfaceText(const char* table, int column) const;
    std::string selectedTable() const;

    RandomTextLibraryContext c_;
    // Before the worker, which posts to it, so that it outlives the worker's join.
    GuiThreadQueue guiThread_{this};
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    // The text field's own cursor, back after the hourglass of an import.
    QCursor textFieldCursor_;
};

} // namespace dittaro
