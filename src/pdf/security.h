// TPDFSecurity: a document's standard security handler state. Objects stay in clear text in
// memory; the source file's bytes are decrypted as objects are parsed, and the writer encrypts
// on the way out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/crypt_filters.h"
#include "pdf/security_algorithms.h"

namespace pdf {

class TPDFDictionary;
class TPDFDocument;
class TPDFObject;

class TPDFSecurity {
  public:
    enum class State { None, Supported, Unsupported };
    // Results of a password test, as the facade reports them.
    enum PasswordMatch : int { kNeither = 0, kUser = 1, kOwner = 2, kBoth = 5 };
    // Strengths Encrypt knows, as the facade numbers them.
    enum Strength : int { kRc4Bits40 = 0, kRc4Bits128 = 1, kAes128 = 2, kAes256 = 3 };
    enum class EncryptResult { kDone, kNotEncodable, kFailed };

    TPDFSecurity() = default;
    ~TPDFSecurity();
    TPDFSecurity(const TPDFSecurity&) = delete;
    TPDFSecurity& operator=(const TPDFSecurity&) = delete;

    State state() const { return state_; }
    // The key length in bits (40 for version 1, "Length" for version 2, 128 for AES-128, 256 for
    // AES-256); 0 when not encrypted.
    int keyBits() const { return state_ == State::None ? 0 : keyBits_; }
    const StandardHandlerParams& params() const { return params_; }
    const CryptSetup& setup() const { return setup_; }
    // A password was accepted (at load or through TestPassword) and its file key is kept.
    bool passwordAccepted() const { return accepted_; }
    bool emptyIsUser() const { return emptyIsUser_; }
    bool emptyIsOwner() const { return emptyIsOwner_; }
    bool ownerAccepted() const { return ownerAccepted_; }

    // Reads the dictionary the trailer's "Encrypt" names. Keys and accepted passwords of an
    // earlier dictionary are forgotten.
    void ReadDictionary(TPDFDocument& document);
    // Tests a UTF-8 password against the dictionary (as PDFDocEncoding up to revision 4, after
    // SASLprep from revision 5); a match keeps the file key for writing (and, for a loaded file,
    // for reading its objects).
    int TestPassword(std::string_view password);

    // Loading: the source file's objects are encrypted under the accepted file key.
    void MarkSourceEncrypted();
    bool sourceLocked() const { return sourceEncrypted_ && sourceKey_.empty(); }
    bool IsSourceEncryptionDictionary(std::int32_t number) const {
        return sourceEncrypted_ && number == sourceDictionary_;
    }
    // Decrypts the strings and stream data of an object just parsed from the source file. Data
    // that does not decrypt cleanly (short, ragged or badly padded AES) is kept as well as it
    // could be read and counted in `damaged`; false when the cipher itself failed.
    bool DecryptLoaded(TPDFObject& object, std::int32_t number, std::int32_t generation,
                       int& damaged) const;

    // Writing.
    bool writeEncrypted() const { return state_ == State::Supported && !writeKey_.empty(); }
    bool IsEncryptionDictionary(std::int32_t number) const {
        return state_ != State::None && number == dictionary_;
    }
    // True when a loaded object's source bytes can be written as they are: they are protected
    // exactly as the output will be.
    bool RawCopyAllowed() const;
    // Appends the text of `object` with its strings and stream data encrypted under its key.
    bool AppendEncrypted(const TPDFObject& object, std::int32_t number, std::int32_t generation,
                         std::string& out) const;

    // Protects the document with UTF-8 passwords at a Strength: RC4 40-bit (revision 2), RC4
    // 128-bit (revision 3), AES-128 (revision 4) or AES-256 (revision 6); `permissions` is the
    // "P" value. Passwords up to AES-128 must be PDFDocEncoding, for AES-256 SASLprep must allow
    // them; kNotEncodable otherwise.
    EncryptResult Encrypt(TPDFDocument& document, std::string_view ownerPassword,
                          std::string_view userPassword, int strength, std::int32_t permissions);
    // Removes the protection: the document is written in clear from now on.
    bool Unencrypt(TPDFDocument& document);

  private:
    void Forget();
    bool ReadHandler(const TPDFDictionary& dictionary);
    // The password bytes the dictionary's revision works with.
    std::optional<std::string> PasswordBytes(std::string_view utf8) const;

    State state_ = State::None;
    int keyBits_ = 0;
    StandardHandlerParams params_;
    CryptSetup setup_;
    std::int32_t dictionary_ = 0;  // object number of the encryption dictionary (0: direct)
    std::string writeKey_;
    bool accepted_ = false;
    bool emptyIsUser_ = false;
    bool emptyIsOwner_ = false;
    bool ownerAccepted_ = false;

    bool sourceEncrypted_ = false;
    std::string sourceKey_;
    CryptSetup sourceSetup_;
    std::int32_t sourceDictionary_ = 0;
    // The output is protected exactly like the source (same dictionary, same key).
    bool writeMatchesSource_ = false;
};

// The "P" value for the permission flags of the facade (bit 0 print ... bit 7 high-quality
// print) and the strength (40-bit RC4 keeps only the first four).
std::int32_t PermissionValue(unsigned flags, int strength);

}  // namespace pdf
