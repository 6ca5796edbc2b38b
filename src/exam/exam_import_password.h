// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The password of the exam-text import window. The program carries the MD5 digest of the
// password the exam organisers hand out; an administrator may also set a password of their
// own (dittaro-cli exam-password), kept as a salted PBKDF2 digest in a table of its own in
// the data database. Either opens the window. Passwords are Windows-1252 bytes.

#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

class SqliteDatabase;

// The digest the program carries.
inline constexpr std::string_view kExamImportDigest = "5d0a8e1f3b7c92640e1ad5f87b2c4e19";

// As the window's field takes them.
inline constexpr std::size_t kExamImportPasswordLength = 20;

// RFC 1321, as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// "pbkdf2-sha256$<rounds>$<salt hex>$<digest hex>" with a fresh random salt.
std::string localPasswordRecord(std::string_view password);
bool matchesLocalPasswordRecord(std::string_view password, std::string_view record);

// The administrator's own password: stored, replaced, or removed by an empty one.
void storeLocalExamImportPassword(SqliteDatabase& db, std::string_view password);
std::optional<std::string> localExamImportPasswordRecord(SqliteDatabase& db);

// The digest the window was given, or the administrator's own password.
bool examImportPasswordAccepted(std::string_view password, std::string_view expectedDigest,
                                const std::optional<std::string>& localRecord);

} // namespace dittaro
