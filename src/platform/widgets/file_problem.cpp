// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/file_problem.h"

#include "platform/widgets/qt_text.h"

#include <QDir>
#include <system_error>

namespace dittaro {
namespace {

// The reason goes on a line of its own after the sentence; an empty reason leaves the sentence as
// it is.
QString withReason(QString text, const std::string& reason) {
    if (!reason.empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(reason);
    }
    return text;
}

// The problem's numeric value indexes the sentence table. A value past its end falls back to
// sentence 0 rather than reading outside the table.
QString sentenceFor(FileProblem problem, const FileMessageTexts& texts) {
    const auto index = static_cast<std::size_t>(problem);
    return fromCp1252(index < texts.sentences.size() ? texts.sentences[index] : texts.sentences[0]);
}

// The common reasons in the interface language, any other in the system's words.
QString withReason(QString text, FileProblem problem, int errorNumber, const std::string& reason,
                   const FileMessageTexts& texts) {
    // When fileReason maps the problem and errno to a common reason, the translated reason
    // replaces the system's words entirely and `reason` is not used.
    if (const std::optional<FileReason> known = fileReason(problem, errorNumber)) {
        return text + QLatin1Char('\n') +
               fromCp1252(texts.reasons[static_cast<std::size_t>(*known)]);
    }
    return withReason(std::move(text), reason);
}

} // namespace

QString shownName(const std::filesystem::path& file) {
    return QDir::toNativeSeparators(QString::fromStdString(shownPath(file)));
}

QString fileProblemText(const FileError& error, const FileMessageTexts& texts) {
    const QString sentence = sentenceFor(error.problem(), texts);
    const QString name = shownName(error.path());
    // Only read and write failures get a reason line; the other problems only name the file.
    switch (error.problem()) {
    case FileProblem::CannotRead:
    case FileProblem::CannotWrite:
        return withReason(sentence.arg(name), error.problem(), error.errorNumber(), error.detail(),
                          texts);
    case FileProblem::TooLarge:
        // One pass for both: a file name may itself hold "%2".
        return sentence.arg(name, QString::fromStdString(error.detail()));
    default:
        return sentence.arg(name);
    }
}

QString fileProblemText(const std::exception& error, FileProblem problem,
                        const std::filesystem::path& file, const FileMessageTexts& texts) {
    // A FileError is worded from its own problem and path, so the `problem` and `file` arguments
    // are ignored for it.
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        return fileProblemText(*fileError, texts);
    }
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if (system == nullptr) {
        return sentenceFor(problem, texts).arg(shownName(file));
    }
    // Only codes of the generic or system category are errno values. For any other category 0 is
    // passed instead, and the code's own message still goes along as the reason.
    const int errorNumber = system->code().category() == std::generic_category() ||
                                    system->code().category() == std::system_category()
                                ? system->code().value()
                                : 0;
    return withReason(sentenceFor(problem, texts).arg(shownName(file)), problem, errorNumber,
                      system->code().message(), texts);
}

// `sentence` is filled in as given, without any lookup in the interface texts.
QString fileProblemText(const QString& sentence, const std::filesystem::path& file,
                        const std::string& reason) {
    return withReason(sentence.arg(shownName(file)), reason);
}

} // namespace dittaro
