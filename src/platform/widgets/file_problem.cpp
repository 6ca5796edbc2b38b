// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/file_problem.h"

#include <QDir>
#include <QFile>
#include <system_error>

namespace dittaro {

std::string systemReason(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system != nullptr ? system->code().message() : std::string();
}

QString fileProblemText(const QString& sentence, const std::filesystem::path& file,
                        const std::string& reason) {
    const QString name =
        QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file.string())));
    QString text = sentence.arg(name);
    if (!reason.empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(reason);
    }
    return text;
}

} // namespace dittaro
