/*
 * Chooses the cipher for each stream of an encrypted document and runs bytes through it.
 * CryptSetup maps names from the encryption dictionary to methods. ForStream checks a stream's
 * Type and then a leading Crypt filter before using the default. ObjectKeyFor gives the per-object
 * key that EncryptBytes and DecryptBytes then take. RemoveCryptFilter drops the Crypt filter entry
 * and its parameters from a stream dictionary.
 */
#include "pdf/crypt_filters.h"

#include "pdf/crypto.h"
#include "pdf/objects.h"
#include "pdf/random_bytes.h"
#include "pdf/rc4.h"
#include "pdf/security_algorithms.h"

namespace pdf {
namespace {

// AES data carries its IV, one 16-byte block, in front of the cipher text.
constexpr std::size_t kIvBytes = 16;

// The name of the stream's own crypt filter, when its first filter is "Crypt".
std::optional<std::string> OwnFilterName(const TPDFDictionary& dictionary) {
    TPDFObject* filter = dictionary.GetValue("Filter");
    TPDFObject* parameters = dictionary.GetValue("DecodeParms");
    // With a filter array, only the first entry is checked for Crypt, and its parameters are the
    // first entry of the DecodeParms array.
    if (TPDFArray* filters = AsArray(filter)) {
        filter = filters->ResolvedItem(0);
        TPDFArray* list = AsArray(parameters);
        parameters = list ? list->ResolvedItem(0) : nullptr;
    }
    TPDFName* name = AsName(filter);
    if (!name || name->value != "Crypt") return std::nullopt;
    TPDFDictionary* crypt = AsDictionary(parameters);
    TPDFName* chosen = crypt ? AsName(crypt->GetValue("Name")) : nullptr;
    // A Crypt filter with no Name parameter means Identity, which leaves the data as it is.
    return chosen ? chosen->value : std::string("Identity");
}

}  // namespace

CryptMethod CryptSetup::Named(std::string_view name) const {
    const auto found = named.find(name);
    // Unknown names do not fail. For example, a stream naming a filter absent from `named` gets
    // `streams`.
    return found == named.end() ? streams : found->second;
}

CryptMethod CryptSetup::ForStream(const TPDFDictionary& dictionary, bool& ownFilter) const {
    ownFilter = false;
    // Cross-reference streams are never encrypted.
    if (dictionary.IsName("Type", "XRef")) return CryptMethod::kIdentity;
    // When EncryptMetadata is false, Metadata streams stay plain.
    if (!encryptMetadata && dictionary.IsName("Type", "Metadata")) return CryptMethod::kIdentity;
    if (const std::optional<std::string> own = OwnFilterName(dictionary)) {
        // Set even when the name resolves to Identity or is unknown.
        ownFilter = true;
        return Named(*own);
    }
    return streams;
}

std::string ObjectKeyFor(CryptMethod method, std::string_view fileKey, std::int32_t number,
                         std::int32_t generation) {
    switch (method) {
        case CryptMethod::kIdentity:
            return {};
        case CryptMethod::kRc4:
            return ObjectKey(fileKey, number, generation);
        case CryptMethod::kAesV2:
            // The extra true asks ObjectKey for its AES form of the object key.
            return ObjectKey(fileKey, number, generation, true);
        case CryptMethod::kAesV3:
            // AESV3 uses the file key itself for every object, whatever its number or generation.
            return std::string(fileKey);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<std::string> EncryptBytes(CryptMethod method, std::string_view key,
                                        std::string_view plain) {
    switch (method) {
        case CryptMethod::kIdentity:
            return std::string(plain);
        case CryptMethod::kRc4:
            return Rc4::Crypt(key, plain);
        case CryptMethod::kAesV2:
        case CryptMethod::kAesV3: {
            // `out` starts as the fresh IV and the cipher text is appended after it. For example,
            // 5 plain bytes pad to one 16-byte block, giving 16 + 16 = 32 bytes.
            std::string out = RandomBytes(kIvBytes);
            std::optional<std::string> cipher = crypto::AesCbcEncrypt(key, out, plain, true);
            if (!cipher) return std::nullopt;
            out += *cipher;
            return out;
        }
    }
    return std::nullopt;
}

DecryptedBytes DecryptBytes(CryptMethod method, std::string_view key, std::string_view cipher) {
    DecryptedBytes result;
    switch (method) {
        case CryptMethod::kIdentity:
            result.bytes.assign(cipher);
            return result;
        case CryptMethod::kRc4:
            // RC4 is its own inverse, so the same call decrypts.
            result.bytes = Rc4::Crypt(key, cipher);
            return result;
        case CryptMethod::kAesV2:
        case CryptMethod::kAesV3:
            break;
    }
    // Empty data stays empty; anything shorter than the IV cannot be read.
    if (cipher.empty()) return result;
    // For example, 10 bytes hold no complete IV: the result is kShort with empty bytes.
    if (cipher.size() < kIvBytes) {
        result.fault = DecryptFault::kShort;
        return result;
    }
    crypto::AesPlain plain =
        crypto::AesCbcDecrypt(key, cipher.substr(0, kIvBytes), cipher.substr(kIvBytes), true);
    result.bytes = std::move(plain.bytes);
    switch (plain.fault) {
        case crypto::AesFault::kNone:
            break;
        case crypto::AesFault::kRagged:
            result.fault = DecryptFault::kRagged;
            break;
        case crypto::AesFault::kBadPadding:
            result.fault = DecryptFault::kBadPadding;
            break;
        case crypto::AesFault::kFailed:
            result.fault = DecryptFault::kFailed;
            break;
    }
    return result;
}

void RemoveCryptFilter(TPDFDictionary& dictionary) {
    TPDFObject* filter = dictionary.GetValue("Filter");
    if (TPDFName* name = AsName(filter); name && name->value == "Crypt") {
        dictionary.RemoveKey("Filter");
        dictionary.RemoveKey("DecodeParms");
        return;
    }
    TPDFArray* filters = AsArray(filter);
    TPDFName* first = filters ? AsName(filters->ResolvedItem(0)) : nullptr;
    if (!first || first->value != "Crypt") return;
    // The matching DecodeParms entry goes too, so the remaining filters keep their parameters at
    // the same index.
    filters->Delete(0);
    if (TPDFArray* parameters = AsArray(dictionary.GetValue("DecodeParms"));
        parameters && parameters->Count() > 0)
        parameters->Delete(0);
    // An emptied array names no filter, so both keys are removed.
    if (filters->Count() == 0) {
        dictionary.RemoveKey("Filter");
        dictionary.RemoveKey("DecodeParms");
    }
}

}  // namespace pdf
