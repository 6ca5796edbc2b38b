// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_import_password.h"

#include "common/sqlite_database.h"

#include <array>
#include <charconv>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace dittaro {
namespace {

// Creates and checks salted PBKDF2-HMAC-SHA256 password records of the form
// scheme$rounds$salt$key, with salt and key in hex. A single table holds at most one such record.
// examImportPasswordAccepted compares the password's MD5 hex digest with the expected digest first
// and tries the local record only after that, so a match with either one admits the password.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kRounds = 200'000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;

// One row at most; the settings table keeps its fixed columns.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS pruefungstexte_passwort (kennwort TEXT NOT NULL)";

// The output is lower-case with two characters per byte, high nibble first; for example, byte 0xA5
// gives "a5".
std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::optional<std::vector<unsigned char>> unhex(std::string_view text) {
    // An odd length cannot form whole bytes, while an empty string gives an empty vector.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* first = text.data() + 2 * i;
        // The end check rejects a pair in which only the first character is a hex digit.
        const auto [end, error] = std::from_chars(first, first + 2, bytes[i], 16);
        if (error != std::errc() || end != first + 2) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::array<unsigned char, kDigestBytes> derive(std::string_view password,
                                               const std::vector<unsigned char>& salt, int rounds) {
    std::array<unsigned char, kDigestBytes> key{};
    // Exactly key.size() bytes are derived with HMAC-SHA256, and any return value other than 1
    // counts as a failure.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), rounds, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        throw std::runtime_error("the password digest could not be computed");
    }
    return key;
}

std::vector<std::string_view> fields(std::string_view record) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The record is split at every '$' and empty pieces are kept: "a$$b" gives "a", "" and "b",
    // and text without any '$' gives one part.
    for (std::size_t at; (at = record.find('$', start)) != std::string_view::npos; start = at + 1) {
        parts.push_back(record.substr(start, at - start));
    }
    parts.push_back(record.substr(start));
    return parts;
}

} // namespace

std::string md5Hex(std::string_view bytes) {
    // EVP_MAX_MD_SIZE fits any digest. length receives the 16 bytes that MD5 writes, so the result
    // has 32 hex characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    return hex(digest, length);
}

std::string localPasswordRecord(std::string_view password) {
    // Each record gets a fresh random salt, so storing the same password twice gives two different
    // records.
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no random salt for the password digest");
    }
    const auto key = derive(password, salt, kRounds);
    // The result is "pbkdf2-sha256$200000$" followed by 32 hex characters of salt, a '$' and 64
    // hex characters of key.
    return std::string(kScheme) + "$" + std::to_string(kRounds) + "$" +
           hex(salt.data(), salt.size()) + "$" + hex(key.data(), key.size());
}

bool matchesLocalPasswordRecord(std::string_view password, std::string_view record) {
    const std::vector<std::string_view> parts = fields(record);
    // A wrong field count or another scheme name fails before any key is derived.
    if (parts.size() != 4 || parts[0] != kScheme) {
        return false;
    }
    int rounds = 0;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), rounds);
    const auto salt = unhex(parts[2]);
    const auto expected = unhex(parts[3]);
    // The rounds field must be a whole decimal number from 1 to 10,000,000, which caps the work a
    // stored record can demand. The salt may be any even-length hex, even empty, but the key must
    // decode to exactly 32 bytes.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || rounds < 1 ||
        rounds > 10'000'000 || !salt || !expected || expected->size() != kDigestBytes) {
        return false;
    }
    const auto key = derive(password, *salt, rounds);
    // CRYPTO_memcmp takes the same time wherever the bytes first differ.
    return CRYPTO_memcmp(key.data(), expected->data(), key.size()) == 0;
}

void storeLocalExamImportPassword(SqliteDatabase& db, std::string_view password) {
    // The table is created first if it is missing, so the delete below always has a table to work
    // on.
    db.execute(kCreateTable);
    SqliteTransaction transaction(db);
    // Deleting and then inserting inside one transaction keeps at most one row.
    db.execute("DELETE FROM pruefungstexte_passwort");
    // An empty password leaves the table empty, and a later lookup then finds no local record.
    if (!password.empty()) {
        SqliteStatement insert =
            db.prepare("INSERT INTO pruefungstexte_passwort (kennwort) VALUES (:kennwort)");
        insert.bindText(":kennwort", localPasswordRecord(password));
        insert.run();
    }
    transaction.commit();
}

std::optional<std::string> localExamImportPasswordRecord(SqliteDatabase& db) {
    // A database no administrator has set a password in has no such table.
    if (db.queryInteger("SELECT Count(*) FROM sqlite_master WHERE type = 'table' AND "
                        "name = 'pruefungstexte_passwort'")
            .value_or(0) == 0) {
        return std::nullopt;
    }
    SqliteStatement select = db.prepare("SELECT kennwort FROM pruefungstexte_passwort LIMIT 1");
    // A table that exists but has no row, as after an empty password was stored, also means there
    // is no local password.
    if (!select.step()) {
        return std::nullopt;
    }
    return select.columnText(0);
}

bool examImportPasswordAccepted(std::string_view password, std::string_view expectedDigest,
                                const std::optional<std::string>& localRecord) {
    // An empty password is never accepted, whatever the digest or the record hold.
    if (password.empty()) {
        return false;
    }
    // The digest is compared as text, so the expected digest has to be lower-case hex to match.
    if (md5Hex(password) == expectedDigest) {
        return true;
    }
    // Without a local record only the MD5 digest can admit the password, and a malformed record
    // simply fails to match.
    return localRecord && matchesLocalPasswordRecord(password, *localRecord);
}

} // namespace dittaro
