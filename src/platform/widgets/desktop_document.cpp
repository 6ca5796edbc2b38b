// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/desktop_document.h"

#include <QDesktopServices>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
#include <optional>

namespace dittaro {
namespace {

constexpr int kQueryTimeoutMs = 3000;

// Whether the desktop names a default program for the type; nothing when it cannot tell
// (no xdg-mime, or it failed).
std::optional<bool> desktopHasProgramFor(const QString& mimeType) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        return std::nullopt;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openWithDesktop(const std::filesystem::path& file) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.string()));
    const QString mimeType = QMimeDatabase().mimeTypeForFile(name).name();
    if (desktopHasProgramFor(mimeType) == false) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

} // namespace dittaro
