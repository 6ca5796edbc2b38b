// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's interface texts of one language.

#include "common/text_row.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// The tables of the main window, read in this order; a missing row stays empty and leaves
// the texts of its table as they were.
struct MainWindowTexts {
    std::optional<TextRow> texte_01;
    std::optional<TextRow> texte_05;
    std::optional<TextRow> texte_04;
    std::optional<TextRow> texte_03;
    std::optional<TextRow> texte_02;
    std::optional<TextRow> texte_06;
    std::optional<TextRow> texte_10;
    std::optional<TextRow> form4_texte;
    std::optional<TextRow> texte_08;
};

MainWindowTexts readMainWindowTexts(const std::filesystem::path& database, int language);

} // namespace dittaro
