// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exam_marking_menu.h"

#include "app/language.h"
#include "app/main_menu.h"
#include "app/practice_texts.h"
#include "exam/exam_import_password.h"
#include "exam/widgets/exam_import_window.h"
#include "exam/widgets/exam_marking_window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/desktop_document.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QMainWindow>

namespace dittaro {
namespace {

// The marking window is built from the interface language, the data database's texts and the main
// window's own title and menu text, then run modally.
void runMarkingWindow(const ExamMarkingMenuContext& c) {
    const int language = c.state.settings.voreinstellungen.Sprache;
    ExamMarkingSetup setup;
    setup.programDirectory = c.paths.directory();
    setup.language = language;
    if (const auto row = readWindowTexts(c.paths.dataDatabase(), "form6_texte", language)) {
        // Texts beyond kMarkingTextCount are ignored, and an empty text keeps the setup's own
        // value, so a partly filled row replaces only the entries it has.
        for (int i = 0; i < row->size() && i < kMarkingTextCount; ++i) {
            if (!row->text(i).empty()) {
                setup.texts[static_cast<std::size_t>(i)] = row->text(i);
            }
        }
    }
    // The '&' accelerator marks are removed, e.g. "&Korrigieren" becomes "Korrigieren".
    setup.menuText = c.parts.menu->pruefung_korrigieren->text().remove(QLatin1Char('&'));
    setup.speedUnit = c.state.speedUnit;
    setup.wordCountMessage = readPracticeTexts(c.paths.dataDatabase(), language).wordCountMessage;
    setup.creator = c.parts.window->windowTitle();
    setup.openDocument = openWithDesktop;
    ExamMarkingWindow window(std::move(setup), c.dialogs, c.parts.window);
    c.dialogs.exec(window);
}

void runImportWindow(const ExamMarkingMenuContext& c) {
    // The import window gets the data database, the "texte" folder under the program directory and
    // the digest the password is checked against.
    ExamImportWindow window(
        {c.paths.dataDatabase(), c.paths.directory() / "texte", std::string(kExamImportDigest)},
        c.dialogs, c.parts.window);
    c.dialogs.exec(window);
}

} // namespace

// Each lambda keeps a copy of the context, whose references to dialogs, parts and state must
// outlive the menu actions.
void connectExamMarkingMenus(const ExamMarkingMenuContext& context) {
    const MainMenu& m = *context.parts.menu;
    QObject::connect(m.pruefung_korrigieren, &QAction::triggered, context.parts.window,
                     [context] { runMarkingWindow(context); });
    QObject::connect(m.Pruefungstextdatei1, &QAction::triggered, context.parts.window,
                     [context] { runImportWindow(context); });
}

} // namespace dittaro
