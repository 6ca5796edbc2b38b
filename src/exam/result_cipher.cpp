// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/result_cipher.h"

#include <array>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace dittaro {
namespace {

// The key is derived from this phrase, so changing any byte of it changes the key and vector, and
// files written before can no longer be read.
constexpr std::string_view kPassPhrase = "Xk#7pQ-v_2Lm9%tR4<wz8!Ne3h";
constexpr std::size_t kBlockBytes = 16;
// This is the size of a SHA-256 digest, and the constructor checks the digest length against it.
constexpr std::size_t kKeyBytes = 32;
// EVP takes int lengths; long inputs go through in pieces.
constexpr std::size_t kPieceBytes = 1 << 16;

// Lets unique_ptr release the context with EVP_CIPHER_CTX_free, so every exit by exception frees
// it as well.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// Every OpenSSL failure in this file surfaces as this one runtime_error, and the failing call is
// not named.
[[noreturn]] void cipherFailure() {
    throw std::runtime_error("the result cipher is not available");
}

Context newContext() {
    Context context(EVP_CIPHER_CTX_new());
    if (!context) {
        cipherFailure();
    }
    return context;
}

// Key and vector live only as long as one encipherment; both are wiped when it ends.
class ResultKey {
public:
    ResultKey() {
        unsigned int length = 0;
        if (EVP_Digest(kPassPhrase.data(), kPassPhrase.size(), key_.data(), &length, EVP_sha256(),
                       nullptr) != 1 ||
            length != key_.size()) {
            wipe();
            cipherFailure();
        }
        // The vector is AES-256-ECB of sixteen zero bytes under the key. Padding is turned off so
        // that exactly one 16-byte block comes out, which the check on written confirms.
        const std::array<unsigned char, kBlockBytes> zeros{};
        const Context context = newContext();
        int written = 0;
        if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key_.data(), nullptr) !=
                1 ||
            EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
            EVP_EncryptUpdate(context.get(), vector_.data(), &written, zeros.data(),
                              static_cast<int>(zeros.size())) != 1 ||
            written != static_cast<int>(vector_.size())) {
            wipe();
            cipherFailure();
        }
    }
    ~ResultKey() { wipe(); }
    ResultKey(const ResultKey&) = delete;
    ResultKey& operator=(const ResultKey&) = delete;

    const unsigned char* key() const { return key_.data(); }
    const unsigned char* vector() const { return vector_.data(); }

private:
    void wipe() {
        OPENSSL_cleanse(key_.data(), key_.size());
        OPENSSL_cleanse(vector_.data(), vector_.size());
    }

    std::array<unsigned char, kKeyBytes> key_{};
    std::array<unsigned char, kBlockBytes> vector_{};
};

// CFB-8 keeps no partial block, so the output has the input's length. Freeing the context
// clears its key schedule and shift register.
std::string runCfb8(std::string_view input, bool encipher) {
    // The key is derived anew on every call and is wiped by its destructor when runCfb8 returns,
    // even when it throws.
    const ResultKey key;
    const Context context = newContext();
    // One call serves both directions: the last argument picks encryption or decryption, and the
    // key and vector are the same for both.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cfb8(), nullptr, key.key(), key.vector(),
                          encipher ? 1 : 0) != 1) {
        cipherFailure();
    }
    std::string output(input.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    // Pieces of at most 65536 bytes keep each length within int. For example, 150000 bytes go
    // through as 65536, 65536 and 18928, and each piece must come back with the same size.
    for (std::size_t done = 0; done < input.size();) {
        const std::size_t piece = std::min(kPieceBytes, input.size() - done);
        int written = 0;
        if (EVP_CipherUpdate(context.get(), out + done, &written, in + done,
                             static_cast<int>(piece)) != 1 ||
            written != static_cast<int>(piece)) {
            cipherFailure();
        }
        done += piece;
    }
    return output;
}

} // namespace

std::string encipherResult(std::string_view plain) {
    return runCfb8(plain, true);
}

std::string decipherResult(std::string_view cipher) {
    return runCfb8(cipher, false);
}

} // namespace dittaro
