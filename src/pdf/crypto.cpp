/*
 * Wraps libcrypto for the security handler: SHA-2 digests, AES-CBC with padding handled here,
 * single-block AES-256 ECB, and random bytes. Every cipher call goes through Run. Run takes whole
 * blocks only and turns libcrypto's own padding off. So AesCbcEncrypt adds PKCS#7 itself, and
 * AesCbcDecrypt checks and strips it, reporting damage in AesFault instead of failing.
 */
#include "pdf/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <memory>

namespace pdf::crypto {
namespace {

constexpr std::size_t kBlock = 16;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string Digest(const EVP_MD* kind, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // When libcrypto fails, the digest comes back as an empty string rather than an error.
    if (EVP_Digest(bytes.data(), bytes.size(), out, &size, kind, nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), size);
}

// The key length picks AES-128 or AES-256. Any other size yields nullptr, which Run and
// AesCbcDecrypt reject.
const EVP_CIPHER* CbcCipher(std::size_t keySize) {
    if (keySize == 16) return EVP_aes_128_cbc();
    if (keySize == 32) return EVP_aes_256_cbc();
    return nullptr;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs `in` (a whole number of blocks, no padding by libcrypto) through the cipher.
std::optional<std::string> Run(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                               std::string_view in, bool encrypt) {
    // The INT32_MAX limit is there because EVP_CipherUpdate takes its length as an int.
    if (!cipher || in.size() % kBlock != 0 || in.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    // ECB uses no IV, so Aes256Block passes an empty view and libcrypto gets nullptr.
    const unsigned char* ivBytes = iv.empty() ? nullptr : Bytes(iv);
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, Bytes(key), ivBytes, encrypt ? 1 : 0) !=
            1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return std::nullopt;
    // One spare block of room for libcrypto's output. The string is then cut to the bytes actually
    // written.
    std::string out(in.size() + kBlock, '\0');
    int written = 0, tail = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), target, &written, Bytes(in), static_cast<int>(in.size())) !=
            1 ||
        EVP_CipherFinal_ex(context.get(), target + written, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

std::string Sha256(std::string_view bytes) {
    return Digest(EVP_sha256(), bytes);
}

std::string Sha384(std::string_view bytes) {
    return Digest(EVP_sha384(), bytes);
}

std::string Sha512(std::string_view bytes) {
    return Digest(EVP_sha512(), bytes);
}

std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain, bool pad) {
    if (iv.size() != kBlock) return std::nullopt;
    if (!pad) return Run(CbcCipher(key.size()), key, iv, plain, true);
    std::string padded(plain);
    // fill is always 1..16, never 0. For example, 16 plain bytes gain a whole block of bytes
    // valued 16, and 5 bytes gain 11 bytes of value 11.
    const std::size_t fill = kBlock - plain.size() % kBlock;
    padded.append(fill, static_cast<char>(fill));
    return Run(CbcCipher(key.size()), key, iv, padded, true);
}

AesPlain AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher,
                       bool pad) {
    AesPlain result;
    if (iv.size() != kBlock || !CbcCipher(key.size())) {
        result.fault = AesFault::kFailed;
        return result;
    }
    // A ragged tail is dropped: 37 bytes decrypt only the first 32, and kRagged records the loss.
    const std::size_t whole = cipher.size() - cipher.size() % kBlock;
    if (whole != cipher.size()) result.fault = AesFault::kRagged;
    std::optional<std::string> plain =
        Run(CbcCipher(key.size()), key, iv, cipher.substr(0, whole), false);
    if (!plain) {
        result.fault = AesFault::kFailed;
        return result;
    }
    result.bytes = std::move(*plain);
    if (!pad || result.bytes.empty()) return result;
    const auto fill = static_cast<unsigned char>(result.bytes.back());
    // The last byte gives the pad length. It must be 1..16, fit within the data, and match each of
    // the last `fill` bytes.
    bool valid = fill >= 1 && fill <= kBlock && fill <= result.bytes.size();
    for (std::size_t i = 0; valid && i < fill; ++i)
        valid = static_cast<unsigned char>(result.bytes[result.bytes.size() - 1 - i]) == fill;
    if (!valid) {
        // An earlier kRagged is kept because it already explains the bad padding. The bytes are
        // returned with nothing removed.
        if (result.fault == AesFault::kNone) result.fault = AesFault::kBadPadding;
        return result;
    }
    result.bytes.resize(result.bytes.size() - fill);
    return result;
}

std::optional<std::string> Aes256Block(std::string_view key, std::string_view block, bool encrypt) {
    if (key.size() != 32 || block.size() != kBlock) return std::nullopt;
    return Run(EVP_aes_256_ecb(), key, {}, block, encrypt);
}

bool FillRandom(std::string& bytes) {
    if (bytes.empty()) return true;
    // RAND_bytes takes its count as an int, so larger requests fail here.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    return RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size())) == 1;
}

}  // namespace pdf::crypto
