// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text files of the text field and the keying template: "Öffnen", "Speichern",
// "Speichern als" of the menu "Textdatei" and "Import", "Textdatei (*.txt)". Files are
// Windows-1252 with CR LF line ends, chosen in the folder "texte" of the program directory.

#include "platform/widgets/practice_texts.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QAction;
class QPlainTextEdit;
class QWidget;

namespace dittaro {

class Dialogs;
class PracticeControls;
class StatusLine;

struct TextFileMenuContext {
    // The parent of the dialogs.
    QWidget* window;
    Dialogs& dialogs;
    QAction* openItem;
    QAction* saveItem;
    QAction* saveAsItem;
    QAction* importItem;
    // "Neu" forgets the text file.
    QAction* newItem;
    // The text field and "Textfeld Start".
    PracticeControls& practice;
    // The keying template, and the decoder's text an import clears.
    QPlainTextEdit* keyingTemplate;
    QPlainTextEdit* decodedText;
    // Field 3 shows the text file's name.
    StatusLine& status;
    std::filesystem::path programDirectory;
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    std::function<int()> currentTab;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
};

class TextFileMenu : public QObject {
public:
    explicit TextFileMenu(TextFileMenuContext context);

    void open();
    void save();
    void saveAs();
    void importTextFile();

    // True while the import, made on the "Gebeübung" tab, presses "Textfeld Start": the
    // practice then continues on that tab.
    bool importingOnKeyingTab() const { return importingOnKeyingTab_; }
    // The file "Speichern" writes to; empty when there is none.
    const std::filesystem::path& currentFile() const { return currentFile_; }
    // The name status field 3 shows on the practice tabs.
    const QString& shownName() const { return shownName_; }

private:
    enum class Dialog { Open, Save };
    std::optional<std::filesystem::path> askFile(Dialog dialog);
    // The text field on the "Hörübung" tab, the keying template on the "Gebeübung" tab.
    QPlainTextEdit* fieldOfTab() const;
    // The first characters of the file, or nothing when it cannot be read (said so).
    std::optional<QString> read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file, QPlainTextEdit& field);
    void showFileName(const std::filesystem::path& file);
    PracticeTexts texts() const;

    TextFileMenuContext c_;
    std::filesystem::path currentFile_;
    QString shownName_;
    bool importingOnKeyingTab_ = false;
};

} // namespace dittaro
