// SPDX-License-Identifier: GPL-3.0-or-later
// The examiner's menu entries open their windows with the interface language's texts.

#include "exam/result_file.h"
#include "exam/widgets/exam_import_window.h"
#include "exam/widgets/exam_marking_window.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace dittaro::test {
namespace {

using ExamMarkingMenuTest = WindowTest;

// After switching to interface language 2, the window's texts are expected in English. The exam
// text has two words and the first typed text three, so the first mark() yields the
// differing-word-count message. Setting two typed words lets the second mark() succeed, which
// saveReport needs.
TEST_F(ExamMarkingMenuTest, MarkingWindowSpeaksTheInterfaceLanguage) {
    start();
    window().chooseLanguage(2);
    const std::filesystem::path result = dir.path() / "texte/r.txt";
    writeResultFile(result, {"46023.5", "Anna", "80", "abc def", "46023.6", "Muster", "abc xyz ghi",
                             "46023.7", "DL1ABC"});
    bool shown = false;
    // The callback runs in place of the dialog's modal loop, so the whole session happens inside
    // it. Its return value is what exec would have returned.
    dialogs.onExec = [&](QDialog& dialog) {
        auto* marking = dynamic_cast<ExamMarkingWindow*>(&dialog);
        EXPECT_NE(marking, nullptr);
        // EXPECT does not stop the test, so the early return keeps a failed cast from being
        // dereferenced.
        if (marking == nullptr) {
            return 0;
        }
        shown = true;
        EXPECT_EQ(marking->windowTitle(), QStringLiteral("Mark a Morse exam"));
        EXPECT_EQ(marking->markButton->text(), QStringLiteral("&Show errors"));
        dialogs.fileAnswers.push_back(QString::fromStdString(result.string()));
        marking->openResultFile();
        EXPECT_EQ(dialogs.fileDialogOptions.back().filter,
                  QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*"));
        EXPECT_EQ(marking->windowTitle(), QStringLiteral("Mark a VKX Morse exam: r.txt"));
        EXPECT_EQ(marking->speedField->text(), QStringLiteral("80 cpm"));
        marking->mark();
        // Only the first 29 characters, the start of the message, are compared.
        EXPECT_EQ(dialogs.calls().back().text.left(29),
                  QStringLiteral("The text and the copy do not "));
        marking->typedTextBox->setPlainText(QStringLiteral("abc xyz"));
        marking->mark();
        dialogs.fileAnswers.push_back(
            QString::fromStdString((dir.path() / "texte/r.pdf").string()));
        marking->openPdfBox->setChecked(false);
        marking->saveReport();
        EXPECT_EQ(dialogs.fileDialogOptions.back().filter, QStringLiteral("PDF document|*.pdf"));
        return 0;
    };
    action("pruefung_korrigieren")->trigger();
    // Fails if the action never opened a dialog, which the callback alone could not detect.
    EXPECT_TRUE(shown);
}

TEST_F(ExamMarkingMenuTest, ImportEntryOpensTheLockedImportWindow) {
    start();
    bool shown = false;
    dialogs.onExec = [&](QDialog& dialog) {
        auto* import = dynamic_cast<ExamImportWindow*>(&dialog);
        EXPECT_NE(import, nullptr);
        if (import != nullptr) {
            shown = true;
            EXPECT_FALSE(import->importButton->isEnabled());
            EXPECT_TRUE(import->passwordField->isEnabled());
        }
        return 0;
    };
    // Checks that the entry is enabled before triggering it, so a disabled entry fails here rather
    // than showing up as a missing dialog.
    ASSERT_TRUE(action("examTextFileItem")->isEnabled());
    action("examTextFileItem")->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace dittaro::test
