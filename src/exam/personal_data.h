// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The candidate's first name, last name and call sign, as a result file carries them.

#include <cstddef>
#include <string>
#include <string_view>

namespace dittaro {

// The longest value each field of the personal-data dialog takes.
inline constexpr std::size_t kPersonalDataFieldLength = 22;

struct PersonalData {
    std::string firstName;
    std::string lastName;
    std::string callSign;

    bool operator==(const PersonalData&) const = default;
};

// The values the dialog leaves however it is closed (Windows-1252 fields): an empty field
// becomes "?", the call sign is upper case.
PersonalData confirmedPersonalData(std::string_view firstName, std::string_view lastName,
                                   std::string_view callSign);

// Windows-1252 letters in upper case, the accented ones and š œ ž ÿ included.
std::string toUpperCp1252(std::string_view text);

} // namespace dittaro
