// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' sentences about a file that could not be read or written, in the interface
// language: texts of the data database's table texte_01, one per FileProblem, in which "%1"
// stands for the file and "%2" for the limit of a file too large. Windows-1252.

#include "common/file_error.h"

#include <array>
#include <functional>
#include <string>

namespace dittaro {

// texte_01 columns 23 .. 29, in the order of FileProblem.
inline constexpr int kFileMessageFirstColumn = 23;
inline constexpr std::size_t kFileMessageCount = 7;
// texte_01 column 30: a text too long to be marked.
inline constexpr int kMarkingTooLongColumn = 30;

using FileMessageTexts = std::array<std::string, kFileMessageCount>;

// The German texts, which stand where the database has none.
FileMessageTexts germanFileMessages();
std::string germanMarkingTooLong();

// Takes each text the table gives (texte01(column) empty: the German one stays).
FileMessageTexts fileMessages(const std::function<std::string(int column)>& texte01);

} // namespace dittaro
