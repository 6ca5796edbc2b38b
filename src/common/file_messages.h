// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' sentences about a file that could not be read or written, in the interface
// language: texts of the data database's table texte_01, one per FileProblem, in which "%1"
// stands for the file and "%2" for the limit of a file too large; and the common reasons of
// the system in words of the language (texte_07), where the system itself speaks English
// only. Windows-1252.

#include "common/file_error.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace dittaro {

// texte_01 columns 23 .. 29, in the order of FileProblem.
inline constexpr int kFileMessageFirstColumn = 23;
inline constexpr std::size_t kFileMessageCount = 7;
// texte_01 column 30: a text too long to be marked.
inline constexpr int kMarkingTooLongColumn = 30;

// The reasons told in the interface language, texte_07 columns 4 .. 8 in this order.
enum class FileReason { PermissionDenied, NoSpace, ReadOnlyFileSystem, NoSuchFolder, NoSuchFile };
inline constexpr int kFileReasonFirstColumn = 4;
inline constexpr std::size_t kFileReasonCount = 5;

struct FileMessageTexts {
    std::array<std::string, kFileMessageCount> sentences;
    std::array<std::string, kFileReasonCount> reasons;
};

// The German texts, which stand where the database has none.
FileMessageTexts germanFileMessages();
std::string germanMarkingTooLong();

// Takes each text the tables give (text(table, column) empty: the German one stays).
FileMessageTexts
fileMessages(const std::function<std::string(const char* table, int column)>& text);

// Which of the common reasons a failure had, if it is one of them: a missing path is a
// missing folder when writing and a missing file when reading.
std::optional<FileReason> fileReason(FileProblem problem, int errorNumber);

} // namespace dittaro
