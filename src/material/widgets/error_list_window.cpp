// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/error_list_window.h"

#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace dittaro {
namespace {

// Each column holds one pair: the sent word in row 0 and the typed word in row 1.
constexpr int kSentRow = 0;
constexpr int kTypedRow = 1;

} // namespace

ErrorListWindow::ErrorListWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("errorListWindow"));
    // A fixed-size dialog whose title bar has only its caption and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Fehlerliste"));
    LabelFehler = named(new QLabel(QStringLiteral("Fehler"), this), "LabelFehler");
    LabelErgebnis = named(new QLabel(this), "LabelErgebnis");
    QFont bold = LabelErgebnis->font();
    bold.setBold(true);
    LabelErgebnis->setFont(bold);
    // Two rows and no columns yet; showErrors sets one column per wrong word.
    errorGrid = named(new QTableWidget(2, 0, this), "errorGrid");
    errorGrid->horizontalHeader()->hide();
    errorGrid->verticalHeader()->hide();
    // The cells are read-only and selected one at a time, and Tab leaves the grid instead of
    // moving from cell to cell.
    errorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    errorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    errorGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    errorGrid->setTabKeyNavigation(false);
    // The dialog filters the grid's keys so that Enter closes it instead of being taken by the
    // table.
    errorGrid->installEventFilter(this);
    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    // As the default button, "OK" takes Enter when the focus is elsewhere in the dialog.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    // Two rows and room for a scroll bar beneath them.
    setFixedSize(design::size(612, 176));
    design::place(LabelFehler, 16, 16, 120, 22);
    design::place(LabelErgebnis, 140, 16, 456, 22);
    design::place(errorGrid, 16, 48, 580, 76);
    design::place(ButtonOK, 256, 136, 100, 30);
}

void ErrorListWindow::setTexts(const QString& caption, const QString& label) {
    setWindowTitle(caption);
    LabelFehler->setText(label);
}

void ErrorListWindow::showErrors(const std::vector<WordPair>& wrongWords) {
    // clearContents() removes the old items but keeps the columns; the next line shrinks or grows
    // them to the new count, and an empty list leaves no columns.
    errorGrid->clearContents();
    errorGrid->setColumnCount(static_cast<int>(wrongWords.size()));
    // The grid scales with the window: a character is 13/612 of its width, a row 4/102.
    const int windowWidth = width();
    for (int column = 0; column < errorGrid->columnCount(); ++column) {
        const WordPair& pair = wrongWords[static_cast<std::size_t>(column)];
        errorGrid->setItem(kSentRow, column, new QTableWidgetItem(fromCp1252(pair.sent)));
        errorGrid->setItem(kTypedRow, column, new QTableWidgetItem(fromCp1252(pair.typed)));
        const auto longer = static_cast<int>(std::max(pair.sent.size(), pair.typed.size()));
        // Width is (longer length + 1) times a character width of 13/612 of the window, multiplied
        // before dividing; a 612-pixel window and the pair "morse"/"mors" give 6 * 612 * 13 / 612
        // = 78.
        errorGrid->setColumnWidth(column, (longer + 1) * windowWidth * 13 / 612);
    }
    for (int row : {kSentRow, kTypedRow}) {
        // A 612-pixel window gives rows of 612 * 4 / 102 = 24 pixels.
        errorGrid->setRowHeight(row, windowWidth * 4 / 102);
    }
    errorGrid->setCurrentCell(kTypedRow, 0);
}

bool ErrorListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the grid are intercepted; every other event goes on to QDialog.
    if (watched == errorGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ErrorListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus goes to the grid on every showing, so Enter reaches the filter and the arrow keys
    // move through the cells.
    errorGrid->setFocus();
}

} // namespace dittaro
