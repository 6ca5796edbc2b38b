// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/exam_marking_menu.h"

#include "common/text_row.h"
#include "exam/exam_import_password.h"
#include "exam/widgets/exam_import_window.h"
#include "exam/widgets/exam_marking_window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/desktop_document.h"
#include "platform/widgets/practice_texts.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QWidget>

namespace dittaro {
namespace {

// The window texts start from the German defaults in ExamMarkingSetup. Only the non-empty columns
// of the language's "form6_texte" row, up to kMarkingTextCount, override them.
void runMarkingWindow(const ExamMarkingMenuContext& c) {
    const int language = c.language();
    ExamMarkingSetup setup;
    setup.programDirectory = c.programDirectory;
    setup.language = language;
    if (const auto row = readWindowTexts(c.dataDatabase, "form6_texte", language)) {
        for (int i = 0; i < row->size() && i < kMarkingTextCount; ++i) {
            if (!row->text(i).empty()) {
                setup.texts[static_cast<std::size_t>(i)] = row->text(i);
            }
        }
    }
    // The mnemonic marker '&' is removed so that the menu entry can serve as the window caption.
    setup.menuText = c.markingItem->text().remove(QLatin1Char('&'));
    setup.speedUnit = c.speedUnit();
    const PracticeTexts practiceTexts = readPracticeTexts(c.dataDatabase, language);
    setup.wordCountMessage = practiceTexts.wordCountMessage;
    setup.fileMessages = practiceTexts.fileMessages;
    setup.markingTooLong = practiceTexts.markingTooLong;
    setup.creator = c.window->windowTitle();
    setup.openDocument = openWithDesktop;
    // The window lives on the stack and runs modally through dialogs.exec. It is destroyed on
    // return, so each menu use starts with fresh state.
    ExamMarkingWindow window(std::move(setup), c.dialogs, c.window);
    c.dialogs.exec(window);
}

void runImportWindow(const ExamMarkingMenuContext& c) {
    // The import window's open dialog starts in the program's "texte" folder. The password is
    // checked against kExamImportDigest.
    ExamImportWindow window(
        {c.dataDatabase, c.programDirectory / "texte", std::string(kExamImportDigest)}, c.dialogs,
        c.window);
    c.dialogs.exec(window);
}

} // namespace

void connectExamMarkingMenus(const ExamMarkingMenuContext& context) {
    // Each lambda holds its own copy of the context. Using the main window as receiver ties each
    // connection to the window's lifetime.
    QObject::connect(context.markingItem, &QAction::triggered, context.window,
                     [context] { runMarkingWindow(context); });
    QObject::connect(context.importItem, &QAction::triggered, context.window,
                     [context] { runImportWindow(context); });
}

} // namespace dittaro
