// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The message for a file that could not be written or read: a sentence of the interface
// language naming the file and, on a line of its own, the system's reason when the failure
// carried one. The program's file functions throw std::system_error (std::filesystem's
// errors among them) for what the system refused.

#include <QString>
#include <exception>
#include <filesystem>
#include <string>

namespace dittaro {

// The system's description of the failure's error code; empty for a failure without one.
// UTF-8.
std::string systemReason(const std::exception& error);

// sentence holds "%1" where the file goes.
QString fileProblemText(const QString& sentence, const std::filesystem::path& file,
                        const std::string& reason);

} // namespace dittaro
