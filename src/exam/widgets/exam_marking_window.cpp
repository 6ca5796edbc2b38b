// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/exam_marking_window.h"

#include "exam/exam_report.h"
#include "exam/result_file.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace dittaro {
namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Letters bold, in the given colour (black when none).
void emphasise(QWidget* widget, std::optional<Qt::GlobalColor> color = std::nullopt) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
    // Setting the palette's Text role colours the text of a line edit. This also holds when the
    // edit is read-only.
    if (color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Text, *color);
        widget->setPalette(palette);
    }
}

QLineEdit* field(QWidget* parent, const char* name, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    return text;
}

QTextEdit* textBox(QWidget* parent, const char* name, bool readOnly) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    // The box takes plain text only. The blue and red marks come solely from highlight(), which
    // formats ranges through a cursor.
    edit->setAcceptRichText(false);
    // "Lucida Console" of the design: the system's monospace font.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    edit->setFont(font);
    return edit;
}

// Month abbreviations come from the system locale and are converted to Windows-1252, with index 0
// for January. They are passed to markingSheet along with the result lines.
MonthAbbreviations localMonths() {
    MonthAbbreviations months;
    const QLocale locale = QLocale::system();
    for (int m = 1; m <= 12; ++m) {
        months[m - 1] = toCp1252(locale.monthName(m, QLocale::ShortFormat));
    }
    return months;
}

// This is the system locale's decimal point, for example "," in a German locale. It is used when
// the error percentage is formatted.
std::string decimalSeparator() {
    return toCp1252(QLocale::system().decimalPoint());
}

} // namespace

// buildWindow must run before clear, because clear empties and disables the widgets that
// buildWindow creates. The caption is then taken from the loaded texts.
ExamMarkingWindow::ExamMarkingWindow(ExamMarkingSetup setup, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), dialogs_(dialogs) {
    buildWindow();
    clear();
    setWindowTitle(fromCp1252(setup_.texts[kMarkingWindowCaption]));
}

void ExamMarkingWindow::buildWindow() {
    setObjectName(QStringLiteral("examMarkingWindow"));
    const MarkingTexts& t = setup_.texts;
    const auto caption = [&](QLabel* text, MarkingText column) {
        text->setText(fromCp1252(t[column]));
    };

    candidateLabel = label(this, "candidateLabel");
    candidateField = field(this, "candidateField", true);
    emphasise(candidateField);
    callSignField = field(this, "callSignField", true);
    emphasise(callSignField);
    speedLabel = label(this, "speedLabel");
    speedField = field(this, "speedField", true);
    emphasise(speedField, Qt::red);
    startLabel = label(this, "startLabel");
    startField = field(this, "startField", true);
    endLabel = label(this, "endLabel");
    endField = field(this, "endField", true);
    savedLabel = label(this, "savedLabel");
    savedField = field(this, "savedField", true);
    durationLabel = label(this, "durationLabel");
    playingTimeField = field(this, "playingTimeField", true);
    // The time to saving, the error count, the error percentage and the comment stay editable.
    // saveReport copies their displayed text into the report, so the examiner's corrections reach
    // the PDF.
    timeToSavingField = field(this, "timeToSavingField", false);
    examTextBox = textBox(this, "examTextBox", true);
    typedTextBox = textBox(this, "typedTextBox", false);
    charactersLabel = label(this, "charactersLabel");
    charactersField = field(this, "charactersField", true);
    emphasise(charactersField);
    errorsLabel = label(this, "errorsLabel");
    errorCountField = field(this, "errorCountField", false);
    emphasise(errorCountField, Qt::red);
    errorPercentageField = field(this, "errorPercentageField", false);
    emphasise(errorPercentageField, Qt::red);
    commentLabel = label(this, "commentLabel");
    commentField = field(this, "commentField", false);
    openResultButton = new QPushButton(fromCp1252(t[kOpenResultText]), this);
    openResultButton->setObjectName(QStringLiteral("openResultButton"));
    markButton = new QPushButton(fromCp1252(t[kMarkText]), this);
    markButton->setObjectName(QStringLiteral("markButton"));
    savePdfButton = new QPushButton(fromCp1252(t[kSavePdfText]), this);
    savePdfButton->setObjectName(QStringLiteral("savePdfButton"));
    openPdfBox = new QCheckBox(fromCp1252(t[kOpenPdfText]), this);
    openPdfBox->setObjectName(QStringLiteral("openPdfBox"));
    openPdfBox->setChecked(true);

    caption(candidateLabel, kCandidateCaption);
    caption(speedLabel, kSpeedCaption);
    caption(startLabel, kStartCaption);
    caption(endLabel, kEndCaption);
    caption(savedLabel, kSaveCaption);
    caption(durationLabel, kDurationCaption);
    caption(charactersLabel, kCharactersCaption);
    caption(errorsLabel, kErrorsCaption);
    caption(commentLabel, kCommentCaption);

    auto* head = new QGridLayout;
    head->addWidget(candidateLabel, 0, 0);
    head->addWidget(candidateField, 0, 1, 1, 3);
    head->addWidget(callSignField, 0, 4);
    head->addWidget(openResultButton, 0, 5);
    head->addWidget(speedLabel, 1, 0);
    head->addWidget(speedField, 1, 1);
    head->addWidget(startLabel, 2, 0);
    head->addWidget(startField, 2, 1);
    head->addWidget(endLabel, 3, 0);
    head->addWidget(endField, 3, 1);
    head->addWidget(durationLabel, 2, 2, Qt::AlignRight);
    head->addWidget(playingTimeField, 3, 3);
    head->addWidget(savedLabel, 4, 0);
    head->addWidget(savedField, 4, 1);
    head->addWidget(timeToSavingField, 4, 3);
    head->setColumnStretch(1, 2);
    head->setColumnStretch(4, 1);

    auto* figures = new QHBoxLayout;
    figures->addWidget(charactersLabel);
    figures->addWidget(charactersField);
    figures->addSpacing(12);
    figures->addWidget(errorsLabel);
    figures->addWidget(errorCountField);
    figures->addWidget(errorPercentageField);
    figures->addStretch();
    figures->addWidget(markButton);
    // These three figures are capped at 90 pixels, so the stretch keeps the mark button at the
    // right.
    for (QLineEdit* short_ : {charactersField, errorCountField, errorPercentageField}) {
        short_->setMaximumWidth(90);
    }

    auto* comment = new QHBoxLayout;
    comment->addWidget(commentLabel);
    comment->addWidget(commentField, 1);

    auto* report = new QHBoxLayout;
    report->addStretch();
    report->addWidget(openPdfBox);
    report->addWidget(savePdfButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(examTextBox, 1);
    layout->addWidget(typedTextBox, 1);
    layout->addLayout(figures);
    layout->addLayout(comment);
    layout->addLayout(report);
    resize(820, 620);

    connect(openResultButton, &QPushButton::clicked, this, [this] { openResultFile(); });
    // Return in the candidate field opens a result file as well.
    connect(candidateField, &QLineEdit::returnPressed, this, [this] { openResultFile(); });
    connect(markButton, &QPushButton::clicked, this, [this] { mark(); });
    connect(savePdfButton, &QPushButton::clicked, this, [this] { saveReport(); });
}

// This returns the window to its empty state. Marking and saving stay disabled until a file has
// been opened and marked. The same reset runs before each open and on close.
void ExamMarkingWindow::clear() {
    for (QLineEdit* edit : {candidateField, callSignField, speedField, startField, endField,
                            savedField, playingTimeField, timeToSavingField, charactersField,
                            errorCountField, errorPercentageField, commentField}) {
        edit->clear();
    }
    examTextBox->clear();
    typedTextBox->clear();
    resultFileName_.clear();
    resultFolder_.clear();
    resultFile_.clear();
    baseName_.clear();
    sheet_.reset();
    marking_ = {};
    markButton->setEnabled(false);
    savePdfButton->setEnabled(false);
    openPdfBox->setEnabled(false);
}

std::filesystem::path ExamMarkingWindow::textsFolder() const {
    return setup_.programDirectory / "texte";
}

// The window is cleared first, so a cancelled dialog, an unreadable file or an unusable sheet all
// leave an empty window under the plain menu caption.
void ExamMarkingWindow::openResultFile() {
    clear();
    setWindowTitle(setup_.menuText);
    FileDialogOptions options;
    const MarkingTexts& t = setup_.texts;
    // With the default English texts, the filter reads like "Text file (*.txt)|*.txt|All files
    // (*.*)|*.*": a description and a pattern for each entry.
    options.filter = fromCp1252(t[kTextFileWord]) + QStringLiteral(" (*.txt)|*.txt|") +
                     fromCp1252(t[kAllFilesWord]) + QStringLiteral(" (*.*)|*.*");
    options.defaultSuffix = QStringLiteral("txt");
    options.directory = pathText(textsFolder());
    const std::optional<QString> chosen = dialogs_.openFileName(this, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path file(chosen->toStdString());
    ResultLines lines;
    try {
        // Any runtime_error from reading or checking the file is shown as a CannotRead problem for
        // this path.
        lines = readCheckedResultFile(file);
    } catch (const std::runtime_error& error) {
        showFileError(error, FileProblem::CannotRead, file);
        return;
    }
    sheet_ = markingSheet(std::vector<std::string>(lines.begin(), lines.end()), localMonths());
    // markingSheet gives nothing for lines it cannot use. The window then stays cleared, and no
    // message is shown here.
    if (!sheet_) {
        return;
    }
    resultFileName_ = toCp1252(QString::fromStdString(file.filename().string()));
    resultFolder_ = file.parent_path();
    resultFile_ = file;
    // The base name becomes the suggested file name of the PDF and the report's base name.
    baseName_ = resultBaseName(resultFileName_);
    setWindowTitle(setup_.menuText + QStringLiteral(": ") + fromCp1252(resultFileName_));

    const MarkingSheet& s = *sheet_;
    candidateField->setText(fromCp1252(s.candidate));
    callSignField->setText(fromCp1252(s.callSign));
    startField->setText(fromCp1252(s.startTime));
    endField->setText(fromCp1252(s.endTime));
    savedField->setText(fromCp1252(s.saveTime));
    playingTimeField->setText(fromCp1252(s.playingTime));
    timeToSavingField->setText(fromCp1252(s.timeToSaving));
    // The unit is appended here, for example "60" becomes "60 BpM". The report later takes the
    // field text with the unit included.
    speedField->setText(fromCp1252(s.speed) + QLatin1Char(' ') + setup_.speedUnit);
    examTextBox->setPlainText(fromCp1252(s.examText));
    typedTextBox->setPlainText(fromCp1252(s.typedText));
    markButton->setEnabled(true);
    markButton->setFocus();
}

void ExamMarkingWindow::mark() {
    // Marking uses the boxes' current contents, so edits made to the typed text count. Differing
    // word counts or texts too long to mark only show a message and change nothing.
    const ExamMarking marking =
        markExam(toCp1252(examTextBox->toPlainText()), toCp1252(typedTextBox->toPlainText()));
    if (marking.wordCountDiffers) {
        dialogs_.information(this, setup_.wordCountMessage);
        return;
    }
    if (marking.tooLong) {
        dialogs_.information(this, setup_.markingTooLong);
        return;
    }
    marking_ = marking;
    savePdfButton->setEnabled(true);
    openPdfBox->setEnabled(true);
    charactersField->setText(QString::number(marking_.characters));
    // Both boxes are replaced with the marking's texts before highlighting. The word offsets refer
    // to these texts, not to what was shown before.
    examTextBox->setPlainText(fromCp1252(marking_.examText));
    typedTextBox->setPlainText(fromCp1252(marking_.typedText));
    for (const WordHighlight& word : marking_.wrongWords) {
        highlight(examTextBox, word, Qt::blue);
        highlight(typedTextBox, word, Qt::red);
    }
    errorCountField->setText(QString::number(marking_.shownErrors()));
    errorPercentageField->setText(fromCp1252(marking_.percentage(decimalSeparator())));
    // The no-errors notice depends on wordErrors(), not on the shown error count written above it.
    if (marking_.wordErrors() == 0) {
        dialogs_.information(this, QStringLiteral("---> ") +
                                       fromCp1252(setup_.texts[kNoErrorsText]) +
                                       QStringLiteral(" <---"));
    }
    savePdfButton->setFocus();
}

void ExamMarkingWindow::highlight(QTextEdit* edit, const WordHighlight& word,
                                  Qt::GlobalColor color) {
    // The selection runs from offset to offset + length in document characters. For example,
    // offset 10 with length 4 covers characters 10 to 13. mergeCharFormat adds bold and the colour
    // without replacing other formatting.
    QTextCursor cursor(edit->document());
    cursor.setPosition(static_cast<int>(word.offset));
    cursor.setPosition(static_cast<int>(word.offset + word.length), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(color);
    cursor.mergeCharFormat(format);
}

void ExamMarkingWindow::saveReport() {
    // A loaded sheet is required. The save button is enabled only once mark() has stored a
    // marking.
    if (!sheet_) {
        return;
    }
    FileDialogOptions options;
    options.filter = fromCp1252(setup_.texts[kPdfDocumentWord]) + QStringLiteral("|*.pdf");
    options.defaultSuffix = QStringLiteral("pdf");
    options.fileName = fromCp1252(baseName_);
    options.directory = pathText(textsFolder());
    const std::optional<QString> chosen = dialogs_.saveFileName(this, options);
    if (!chosen) {
        return;
    }
    ExamReport report;
    report.texts = setup_.texts;
    report.language = setup_.language;
    report.baseName = baseName_;
    report.creator = toCp1252(setup_.creator);
    report.examWords = markingWords(sheet_->examText);
    report.typedWords = markingWords(sheet_->typedText);
    report.comparedExamWords = marking_.examWords;
    report.comparedTypedWords = marking_.typedWords;
    report.logo = setup_.programDirectory / "data/VKX-Logo 15mm mit Schatten";
    report.resultFile = resultFile_;
    // The names, speed, durations, figures and comment come from the fields as the examiner left
    // them. The date and the three clock times come from the parsed sheet.
    report.fields = {toCp1252(candidateField->text()),
                     toCp1252(callSignField->text()),
                     sheet_->startDate,
                     toCp1252(speedField->text()),
                     sheet_->startClock,
                     sheet_->endClock,
                     sheet_->saveClock,
                     toCp1252(playingTimeField->text()),
                     toCp1252(timeToSavingField->text()),
                     toCp1252(charactersField->text()),
                     toCp1252(errorCountField->text()),
                     toCp1252(errorPercentageField->text()),
                     toCp1252(commentField->text())};
    const std::filesystem::path target(chosen->toStdString());
    std::filesystem::path written;
    try {
        // The report is written from the path the dialog returned. Any runtime_error is shown as a
        // CannotWrite problem for that target.
        written = writeExamReport(report, target);
    } catch (const std::runtime_error& error) {
        showFileError(error, FileProblem::CannotWrite, target);
        return;
    }
    openResultButton->setFocus();
    // Saving is disabled after success. Pressing the mark button again enables it for another
    // report.
    savePdfButton->setEnabled(false);
    // The viewer is tried only when the box is checked and an opener is set. A false result shows
    // the "no PDF viewer" text naming the written file.
    if (openPdfBox->isChecked() && setup_.openDocument && !setup_.openDocument(written)) {
        dialogs_.information(
            this, fileProblemText(fromCp1252(setup_.texts[kNoPdfViewerText]), written, {}));
    }
    openPdfBox->setEnabled(false);
}

void ExamMarkingWindow::closeEvent(QCloseEvent* event) {
    // Closing resets the window, so none of a candidate's data stays in the dialog.
    clear();
    QDialog::closeEvent(event);
}

void ExamMarkingWindow::showFileError(const std::exception& error, FileProblem problem,
                                      const std::filesystem::path& file) {
    // The message is worded for this file and problem in the interface language's file messages,
    // under the current window caption.
    dialogs_.error(this, windowTitle(), fileProblemText(error, problem, file, setup_.fileMessages));
}

} // namespace dittaro
