// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoders/encoder_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace dittaro {
namespace {

// Tag texts are UTF-8; under another locale the encoders mangle non-ASCII letters.
void prepare(QProcess& process, const std::filesystem::path& program,
             const std::vector<std::string>& arguments) {
    // Each argument becomes its own list item. QProcess passes them without a shell, so spaces
    // inside a tag text stay within one argument.
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(list);
    // The whole system environment is copied and only LC_ALL is overridden, so PATH and the other
    // variables still reach the encoder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    // Standard input and output go to the null device. Standard error stays on the process
    // channel, where failureOf reads its last line.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
}

// Takes the last line after trimming. For example, "warning\nbad input\n" gives "bad input".
std::string lastLine(const QByteArray& output) {
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

// nullopt when the encoder exited with status 0.
std::optional<EncoderFailure> failureOf(QProcess& process) {
    // A crash is reported before the exit code is looked at.
    if (process.exitStatus() != QProcess::NormalExit) {
        return EncoderFailure{true, "crashed"};
    }
    if (process.exitCode() == 0) {
        return std::nullopt;
    }
    // For example, exit code 2 with "bad input" last on standard error gives "exit status 2: bad
    // input". With no error output it gives just "exit status 2".
    const std::string line = lastLine(process.readAllStandardError());
    std::string reason = "exit status " + std::to_string(process.exitCode());
    if (!line.empty()) {
        reason.append(": ").append(line);
    }
    return EncoderFailure{true, reason};
}

// The first field is false only here, marking an encoder that never ran. Qt's error text is the
// reason.
EncoderFailure notStarted(const QProcess& process) {
    return {false, process.errorString().toStdString()};
}

} // namespace

BackgroundEncoderLauncher::BackgroundEncoderLauncher() = default;

BackgroundEncoderLauncher::~BackgroundEncoderLauncher() {
    stop();
}

void BackgroundEncoderLauncher::start(const std::filesystem::path& program,
                                      const std::vector<std::string>& arguments,
                                      Finished finished) {
    // Ends any earlier encoder and drops its callback first, so at most one process and one
    // callback are held at a time.
    stop();
    finished_ = std::move(finished);
    process_ = std::make_unique<QProcess>();
    prepare(*process_, program, arguments);
    QProcess* process = process_.get();
    // The process object is the context of every connection, so the connections go away with it.
    // helper_ is made only once a process id exists.
    QObject::connect(process, &QProcess::started, process, [this, process] {
        helper_ = std::make_unique<HelperProcess>(process->processId());
    });
    QObject::connect(process, &QProcess::finished, process,
                     [this, process] { end(failureOf(*process)); });
    // Only a failed start ends the run here. A crash still reaches the finished signal, which
    // reports it through failureOf.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [this, process](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             end(notStarted(*process));
                         }
                     });
    process->start();
}

void BackgroundEncoderLauncher::end(const std::optional<EncoderFailure>& failure) {
    // finished_ is cleared and the process released before the callback runs. The callback may
    // therefore call start again: its stop then finds no process.
    Finished finished = std::exchange(finished_, {});
    helper_.reset();
    // Called from the process's own signal: it is deleted once that has returned.
    if (process_) {
        process_.release()->deleteLater();
    }
    if (finished) {
        finished(failure);
    }
}

void BackgroundEncoderLauncher::stop() {
    // Dropped before the kill, so a stopped encoder never reports.
    finished_ = {};
    if (process_) {
        // Disconnecting first keeps the finished signal that kill causes from reaching end.
        process_->disconnect();
        process_->kill();
        process_->waitForFinished(-1);
        process_.reset();
    }
    helper_.reset();
}

void WaitingEncoderLauncher::start(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments, Finished finished) {
    // Blocks the caller until the encoder has ended, with no event loop needed.
    QProcess process;
    prepare(process, program, arguments);
    process.start();
    if (!process.waitForStarted(-1)) {
        finished(notStarted(process));
        return;
    }
    std::optional<EncoderFailure> failure;
    {
        // A termination signal ends the encoder with the process, so it cannot go on writing.
        const HelperProcess helper(process.processId());
        process.waitForFinished(-1);
        failure = failureOf(process);
    }
    // The callback runs only after the helper has gone out of scope.
    finished(failure);
}

} // namespace dittaro
