// SPDX-License-Identifier: GPL-3.0-or-later
// Dittaro: a single instance of the main window, started from the program directory.

#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/termination_signals.h"
#include "app/user_program_directory.h"
#include "common/protected_files.h"
#include "common/sqlite_database.h"
#include "platform/dialogs/qt_dialogs.h"

#include <QApplication>
#include <filesystem>
#include <stdexcept>

namespace {

// An installed copy runs in the user's own program directory; a build tree's program
// directory is the working directory it was started in.
std::filesystem::path programDirectory() {
    const std::filesystem::path executableDirectory =
        QCoreApplication::applicationDirPath().toStdString();
    if (const auto installed = dittaro::findInstalledLayout(executableDirectory)) {
        const std::filesystem::path directory = dittaro::userProgramDirectory();
        dittaro::prepareUserProgramDirectory(*installed, directory);
        std::filesystem::current_path(directory);
        return directory;
    }
    return std::filesystem::current_path();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dittaro"));
    // The launcher's name, so that the desktop groups the window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dittaro.Dittaro"));

    // Before anything that may take a while, so that no signal ends the program unsaved.
    dittaro::TerminationSignals terminationSignals({});
    dittaro::SingleInstance instance(dittaro::SingleInstance::defaultLockPath());
    if (!instance.acquire()) {
        return 0;
    }

    dittaro::QtDialogs dialogs;
    const QString title = QStringLiteral("ZKT Dittaro");
    std::filesystem::path directory;
    try {
        directory = programDirectory();
    } catch (const std::exception& error) {
        // Before any language is chosen: German and English, as the start-up checks speak,
        // and the system's own words.
        dialogs.error(nullptr, title,
                      QStringLiteral("Das Programmverzeichnis kann nicht eingerichtet werden.\n"
                                     "The program directory cannot be set up.\n\n") +
                          QString::fromStdString(error.what()));
        return 1;
    }
    // No export or save of the window replaces one of the program's own files, under whatever
    // name it is chosen.
    const dittaro::ProgramPaths paths(directory);
    const dittaro::ProtectedFile ownFiles[] = {
        dittaro::ProtectedFile(paths.dataDatabase()),
        dittaro::ProtectedFile(paths.randomTextDatabase()),
        dittaro::ProtectedFile(directory / "data/Dittaro_History.sqlite"),
        dittaro::ProtectedFile(directory / "data/VKX-Logo 15mm mit Schatten.png"),
    };
    dittaro::MainWindow window(paths, dialogs);
    terminationSignals.setCallback([&window](int) { window.close(); });
    try {
        if (!window.create()) {
            return 1;
        }
        window.show();
        const int result = application.exec();
        window.shutDown();
        return result;
    } catch (const dittaro::SqliteError& error) {
        dialogs.error(&window, title,
                      QStringLiteral("Fehler der Datenbank:\nDatabase error:\n\n") +
                          QString::fromStdString(error.what()));
        return 1;
    }
}
