// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/exam_import_window.h"

#include "material/exam_categories.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace dittaro {
namespace {

// One header row plus one row per exam category: row r (1 to 8) shows kExamCategories[r - 1], and
// its count comes from element r - 1 of the eight counts that unlock returns.
constexpr int kGridRows = 9;

// The flags hold only ItemIsEnabled, so these caption cells can be neither selected nor edited.
// The grey background sets them apart from the count cells.
QTableWidgetItem* fixedCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(0xF0, 0xF0, 0xF0));
    return item;
}

} // namespace

// The session is built from the database path and the expected digest before any widget exists.
// Nothing is unlocked until checkPassword succeeds.
ExamImportWindow::ExamImportWindow(const ExamImportSetup& setup, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), setup_(setup), dialogs_(dialogs),
      session_(setup.database, setup.expectedDigest) {
    buildWindow();
}

void ExamImportWindow::buildWindow() {
    setObjectName(QStringLiteral("examImportWindow"));
    setWindowTitle(QStringLiteral("Import von Prüfungstexten"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    passwordField = new QLineEdit(this);
    passwordField->setObjectName(QStringLiteral("passwordField"));
    passwordField->setMaxLength(20);
    passwordField->setEchoMode(QLineEdit::Password);
    passwordField->setStyleSheet(QStringLiteral("lineedit-password-character: 164")); // "¤"
    passwordLabel->setBuddy(passwordField);
    passwordCheckButton = new QPushButton(QStringLiteral("&Password check"), this);
    passwordCheckButton->setObjectName(QStringLiteral("passwordCheckButton"));
    tableLabel = new QLabel(QStringLiteral("Select Table"), this);

    // The first column holds the category captions and the second the number of texts in each
    // table. Row 0 is a header whose count cell reads "Texte".
    categoryTextsGrid = new QTableWidget(kGridRows, 2, this);
    categoryTextsGrid->setObjectName(QStringLiteral("categoryTextsGrid"));
    categoryTextsGrid->horizontalHeader()->hide();
    categoryTextsGrid->verticalHeader()->hide();
    categoryTextsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    categoryTextsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    categoryTextsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    categoryTextsGrid->setItem(0, 0, fixedCell({}));
    categoryTextsGrid->setItem(0, 1, fixedCell(QStringLiteral("Texte")));
    for (int row = 1; row < kGridRows; ++row) {
        categoryTextsGrid->setItem(row, 0, fixedCell(fromCp1252(kExamCategories[row - 1].caption)));
        // The count cells start empty. They are filled by checkPassword and updated after each
        // import.
        categoryTextsGrid->setItem(row, 1, new QTableWidgetItem);
    }
    // All nine rows in view, as the grid of the design shows them.
    categoryTextsGrid->verticalHeader()->setDefaultSectionSize(24);
    categoryTextsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categoryTextsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits exactly nine 24-pixel rows plus the frame at top and bottom: 9 × 24 = 216
    // pixels plus twice the frame width. The scroll bars are off, so nothing scrolls.
    categoryTextsGrid->setFixedHeight(kGridRows * 24 + 2 * categoryTextsGrid->frameWidth());
    categoryTextsGrid->setMinimumWidth(340);
    // This is a first split of 26:44 and 18:44 of the viewport width (for example 440 becomes 260
    // and 180), made before the viewport has its final size. showEvent sets the real widths.
    categoryTextsGrid->setColumnWidth(0, categoryTextsGrid->viewport()->width() * 26 / 44);
    categoryTextsGrid->setColumnWidth(1, categoryTextsGrid->viewport()->width() * 18 / 44);

    importButton = new QPushButton(QStringLiteral("&Import Table"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    closeButton = new QPushButton(QStringLiteral("Form &Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* password = new QHBoxLayout;
    password->addWidget(passwordLabel);
    password->addWidget(passwordField, 1);
    password->addWidget(passwordCheckButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(importButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(password);
    layout->addWidget(tableLabel);
    layout->addWidget(categoryTextsGrid, 1);
    layout->addLayout(buttons);

    connect(passwordCheckButton, &QPushButton::clicked, this, [this] { checkPassword(); });
    connect(passwordField, &QLineEdit::returnPressed, this, [this] { checkPassword(); });
    connect(importButton, &QPushButton::clicked, this, [this] { importTable(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // With auto-default off, Return in the password field triggers only returnPressed. It does not
    // also click a dialog button.
    for (QPushButton* button : {passwordCheckButton, importButton, closeButton}) {
        button->setAutoDefault(false);
    }

    // The grid and the import button stay disabled until a password is accepted. Row 1, the first
    // category, is preselected so that importTable has a valid row.
    importButton->setEnabled(false);
    categoryTextsGrid->setEnabled(false);
    categoryTextsGrid->setCurrentCell(1, 1);
}

void ExamImportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once the window is shown, the count column is fixed at 90 pixels and the caption column
    // takes the rest of the viewport.
    categoryTextsGrid->setColumnWidth(0, categoryTextsGrid->viewport()->width() - 90);
    categoryTextsGrid->setColumnWidth(1, 90);
}

void ExamImportWindow::checkPassword() {
    // The text is converted to Windows-1252 bytes. The field is cleared at once, whatever the
    // outcome. Empty input does nothing.
    const std::string password = toCp1252(passwordField->text());
    passwordField->clear();
    if (password.empty()) {
        return;
    }
    std::optional<std::array<std::int64_t, 8>> counts;
    try {
        // unlock either gives the eight counts, gives nothing for a refused password (left without
        // a message), or throws on a failure, which is reported.
        counts = session_.unlock(password);
    } catch (const std::exception& error) {
        reportFailure(error);
        return;
    }
    if (!counts) {
        return;
    }
    // After a successful unlock the password controls are disabled, so a session can be unlocked
    // only once per window.
    categoryTextsGrid->setEnabled(true);
    for (int row = 1; row < kGridRows; ++row) {
        categoryTextsGrid->item(row, 1)->setText(QString::number((*counts)[row - 1]));
    }
    importButton->setEnabled(true);
    passwordCheckButton->setEnabled(false);
    passwordField->setEnabled(false);
    categoryTextsGrid->setFocus();
}

void ExamImportWindow::importTable() {
    const int row = categoryTextsGrid->currentRow();
    // No current row gives -1, and the header gives 0. Both are rejected, as is any call before
    // unlocking.
    if (!session_.unlocked() || row < 1 || row >= kGridRows) {
        return;
    }
    const ExamCategory& category = kExamCategories[static_cast<std::size_t>(row - 1)];
    const QString fileName = fromCp1252(category.importFileName);
    if (!dialogs_.question(this, QStringLiteral("Frage"),
                           QStringLiteral("Soll die Tabelle \"") + fileName +
                               QStringLiteral("\" importiert werden?"))) {
        return;
    }
    FileDialogOptions options;
    // The filter is given as "description|pattern", the form the Dialogs file dialogs take.
    options.filter = QStringLiteral("Pruefungsdatei (*_Pruefung.txt)|*_Pruefung.txt");
    options.defaultSuffix = QStringLiteral("txt");
    options.fileName = fileName;
    options.directory = QString::fromStdString(setup_.textsFolder.string());
    const std::optional<QString> chosen = dialogs_.openFileName(this, options);
    if (!chosen) {
        return;
    }
    try {
        // The category index and the chosen file go to the session. A returned line count replaces
        // the row's count. Nothing returned leaves the cell unchanged.
        const std::optional<std::size_t> lines = session_.importFile(
            static_cast<std::size_t>(row - 1), std::filesystem::path(chosen->toStdString()));
        if (lines) {
            categoryTextsGrid->item(row, 1)->setText(QString::number(*lines));
        }
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

void ExamImportWindow::reportFailure(const std::exception& error) {
    // The window speaks German alone, as its captions do.
    const auto* file = dynamic_cast<const FileError*>(&error);
    dialogs_.error(this, windowTitle(),
                   file != nullptr ? fileProblemText(*file, germanFileMessages())
                                   : QString::fromStdString(error.what()));
}

} // namespace dittaro
