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
    edit->setAcceptRichText(false);
    // "Lucida Console" of the design: the system's monospace font.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    edit->setFont(font);
    return edit;
}

MonthAbbreviations localMonths() {
    MonthAbbreviations months;
    const QLocale locale = QLocale::system();
    for (int m = 1; m <= 12; ++m) {
        months[m - 1] = toCp1252(locale.monthName(m, QLocale::ShortFormat));
    }
    return months;
}

std::string decimalSeparator() {
    return toCp1252(QLocale::system().decimalPoint());
}

} // namespace

ExamMarkingWindow::ExamMarkingWindow(ExamMarkingSetup setup, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), dialogs_(dialogs) {
    buildWindow();
    clear();
    setWindowTitle(fromCp1252(setup_.texts[kMarkingWindowCaption]));
}

void ExamMarkingWindow::buildWindow() {
    setObjectName(QStringLiteral("Form6"));
    const MarkingTexts& t = setup_.texts;
    const auto caption = [&](QLabel* text, MarkingText column) {
        text->setText(fromCp1252(t[column]));
    };

    Label7 = label(this, "Label7");
    Edit1 = field(this, "Edit1", true);
    emphasise(Edit1);
    Edit7 = field(this, "Edit7", true);
    emphasise(Edit7);
    Label6 = label(this, "Label6");
    Edit6 = field(this, "Edit6", true);
    emphasise(Edit6, Qt::red);
    Label2 = label(this, "Label2");
    Edit2 = field(this, "Edit2", true);
    Label3 = label(this, "Label3");
    Edit3 = field(this, "Edit3", true);
    Label4 = label(this, "Label4");
    Edit4 = field(this, "Edit4", true);
    Label5 = label(this, "Label5");
    Edit5 = field(this, "Edit5", true);
    Edit9 = field(this, "Edit9", false);
    RichEdit1 = textBox(this, "RichEdit1", true);
    RichEdit2 = textBox(this, "RichEdit2", false);
    Label8 = label(this, "Label8");
    Edit8 = field(this, "Edit8", true);
    emphasise(Edit8);
    Label1 = label(this, "Label1");
    Edit10 = field(this, "Edit10", false);
    emphasise(Edit10, Qt::red);
    Edit11 = field(this, "Edit11", false);
    emphasise(Edit11, Qt::red);
    Label9 = label(this, "Label9");
    Edit12 = field(this, "Edit12", false);
    Button1 = new QPushButton(fromCp1252(t[kOpenResultText]), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn1 = new QPushButton(fromCp1252(t[kMarkText]), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Button2 = new QPushButton(fromCp1252(t[kSavePdfText]), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    CheckBox1 = new QCheckBox(fromCp1252(t[kOpenPdfText]), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);

    caption(Label7, kCandidateCaption);
    caption(Label6, kSpeedCaption);
    caption(Label2, kStartCaption);
    caption(Label3, kEndCaption);
    caption(Label4, kSaveCaption);
    caption(Label5, kDurationCaption);
    caption(Label8, kCharactersCaption);
    caption(Label1, kErrorsCaption);
    caption(Label9, kCommentCaption);

    auto* head = new QGridLayout;
    head->addWidget(Label7, 0, 0);
    head->addWidget(Edit1, 0, 1, 1, 3);
    head->addWidget(Edit7, 0, 4);
    head->addWidget(Button1, 0, 5);
    head->addWidget(Label6, 1, 0);
    head->addWidget(Edit6, 1, 1);
    head->addWidget(Label2, 2, 0);
    head->addWidget(Edit2, 2, 1);
    head->addWidget(Label3, 3, 0);
    head->addWidget(Edit3, 3, 1);
    head->addWidget(Label5, 2, 2, Qt::AlignRight);
    head->addWidget(Edit5, 3, 3);
    head->addWidget(Label4, 4, 0);
    head->addWidget(Edit4, 4, 1);
    head->addWidget(Edit9, 4, 3);
    head->setColumnStretch(1, 2);
    head->setColumnStretch(4, 1);

    auto* figures = new QHBoxLayout;
    figures->addWidget(Label8);
    figures->addWidget(Edit8);
    figures->addSpacing(12);
    figures->addWidget(Label1);
    figures->addWidget(Edit10);
    figures->addWidget(Edit11);
    figures->addStretch();
    figures->addWidget(BitBtn1);
    for (QLineEdit* short_ : {Edit8, Edit10, Edit11}) {
        short_->setMaximumWidth(90);
    }

    auto* comment = new QHBoxLayout;
    comment->addWidget(Label9);
    comment->addWidget(Edit12, 1);

    auto* report = new QHBoxLayout;
    report->addStretch();
    report->addWidget(CheckBox1);
    report->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(RichEdit2, 1);
    layout->addLayout(figures);
    layout->addLayout(comment);
    layout->addLayout(report);
    resize(820, 620);

    connect(Button1, &QPushButton::clicked, this, [this] { openResultFile(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { openResultFile(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { mark(); });
    connect(Button2, &QPushButton::clicked, this, [this] { saveReport(); });
}

void ExamMarkingWindow::clear() {
    for (QLineEdit* edit :
         {Edit1, Edit7, Edit6, Edit2, Edit3, Edit4, Edit5, Edit9, Edit8, Edit10, Edit11, Edit12}) {
        edit->clear();
    }
    RichEdit1->clear();
    RichEdit2->clear();
    resultFileName_.clear();
    resultFolder_.clear();
    baseName_.clear();
    sheet_.reset();
    marking_ = {};
    BitBtn1->setEnabled(false);
    Button2->setEnabled(false);
    CheckBox1->setEnabled(false);
}

std::filesystem::path ExamMarkingWindow::textsFolder() const {
    return setup_.programDirectory / "texte";
}

void ExamMarkingWindow::openResultFile() {
    clear();
    setWindowTitle(setup_.menuText);
    FileDialogOptions options;
    const MarkingTexts& t = setup_.texts;
    options.filter = fromCp1252(t[kTextFileWord]) + QStringLiteral(" (*.txt)|*.txt|") +
                     fromCp1252(t[kAllFilesWord]) + QStringLiteral(" (*.*)|*.*");
    options.defaultSuffix = QStringLiteral("txt");
    options.directory = pathText(textsFolder());
    const std::optional<QString> chosen = dialogs_.openFileName(this, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path file(chosen->toStdString());
    std::vector<std::string> lines;
    try {
        lines = readResultFile(file);
    } catch (const std::runtime_error& error) {
        dialogs_.error(this, windowTitle(),
                       fileProblemText(fromCp1252(t[kReadProblemText]), file, systemReason(error)));
        return;
    }
    sheet_ = markingSheet(lines, localMonths());
    if (!sheet_) {
        return;
    }
    resultFileName_ = toCp1252(QString::fromStdString(file.filename().string()));
    resultFolder_ = file.parent_path();
    baseName_ = resultBaseName(resultFileName_);
    setWindowTitle(setup_.menuText + QStringLiteral(": ") + fromCp1252(resultFileName_));

    const MarkingSheet& s = *sheet_;
    Edit1->setText(fromCp1252(s.candidate));
    Edit7->setText(fromCp1252(s.callSign));
    Edit2->setText(fromCp1252(s.startTime));
    Edit3->setText(fromCp1252(s.endTime));
    Edit4->setText(fromCp1252(s.saveTime));
    Edit5->setText(fromCp1252(s.playingTime));
    Edit9->setText(fromCp1252(s.timeToSaving));
    Edit6->setText(fromCp1252(s.speed) + QLatin1Char(' ') + setup_.speedUnit);
    RichEdit1->setPlainText(fromCp1252(s.examText));
    RichEdit2->setPlainText(fromCp1252(s.typedText));
    BitBtn1->setEnabled(true);
    BitBtn1->setFocus();
}

void ExamMarkingWindow::mark() {
    const ExamMarking marking =
        markExam(toCp1252(RichEdit1->toPlainText()), toCp1252(RichEdit2->toPlainText()));
    if (marking.wordCountDiffers) {
        dialogs_.information(this, setup_.wordCountMessage);
        return;
    }
    marking_ = marking;
    Button2->setEnabled(true);
    CheckBox1->setEnabled(true);
    Edit8->setText(QString::number(marking_.characters));
    RichEdit1->setPlainText(fromCp1252(marking_.examText));
    RichEdit2->setPlainText(fromCp1252(marking_.typedText));
    for (const WordHighlight& word : marking_.wrongWords) {
        highlight(RichEdit1, word, Qt::blue);
        highlight(RichEdit2, word, Qt::red);
    }
    Edit10->setText(QString::number(marking_.shownErrors()));
    Edit11->setText(fromCp1252(marking_.percentage(decimalSeparator())));
    if (marking_.wordErrors() == 0) {
        dialogs_.information(this, QStringLiteral("---> ") +
                                       fromCp1252(setup_.texts[kNoErrorsText]) +
                                       QStringLiteral(" <---"));
    }
    Button2->setFocus();
}

void ExamMarkingWindow::highlight(QTextEdit* edit, const WordHighlight& word,
                                  Qt::GlobalColor color) {
    QTextCursor cursor(edit->document());
    cursor.setPosition(static_cast<int>(word.offset));
    cursor.setPosition(static_cast<int>(word.offset + word.length), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(color);
    cursor.mergeCharFormat(format);
}

void ExamMarkingWindow::saveReport() {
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
    report.fields = {toCp1252(Edit1->text()), toCp1252(Edit7->text()),  sheet_->startDate,
                     toCp1252(Edit6->text()), sheet_->startClock,       sheet_->endClock,
                     sheet_->saveClock,       toCp1252(Edit5->text()),  toCp1252(Edit9->text()),
                     toCp1252(Edit8->text()), toCp1252(Edit10->text()), toCp1252(Edit11->text()),
                     toCp1252(Edit12->text())};
    const std::filesystem::path target(chosen->toStdString());
    std::filesystem::path written;
    try {
        written = writeExamReport(report, target);
    } catch (const std::runtime_error& error) {
        dialogs_.error(this, windowTitle(),
                       fileProblemText(fromCp1252(setup_.texts[kWriteProblemText]), target,
                                       systemReason(error)));
        return;
    }
    Button1->setFocus();
    Button2->setEnabled(false);
    if (CheckBox1->isChecked() && setup_.openDocument && !setup_.openDocument(written)) {
        dialogs_.information(
            this, fileProblemText(fromCp1252(setup_.texts[kNoPdfViewerText]), written, {}));
    }
    CheckBox1->setEnabled(false);
}

void ExamMarkingWindow::closeEvent(QCloseEvent* event) {
    clear();
    QDialog::closeEvent(event);
}

} // namespace dittaro
