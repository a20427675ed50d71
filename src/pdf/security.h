// TPDFSecurity: a document's standard security handler state. Objects stay in clear text in
// memory; the source file's bytes are decrypted as objects are parsed, and the writer encrypts
// on the way out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/security_algorithms.h"

namespace pdf {

class TPDFDocument;
class TPDFObject;

class TPDFSecurity {
  public:
    enum class State { None, Supported, Unsupported };
    // Results of a password test, as the facade reports them.
    enum PasswordMatch : int { kNeither = 0, kUser = 1, kOwner = 2, kBoth = 5 };

    TPDFSecurity() = default;
    ~TPDFSecurity();
    TPDFSecurity(const TPDFSecurity&) = delete;
    TPDFSecurity& operator=(const TPDFSecurity&) = delete;

    State state() const { return state_; }
    // The key length in bits (40 for version 1, else "Length"); 0 when not encrypted.
    int keyBits() const { return state_ == State::None ? 0 : keyBits_; }
    const StandardHandlerParams& params() const { return params_; }
    // A password was accepted (at load or through TestPassword) and its file key is kept.
    bool passwordAccepted() const { return accepted_; }
    bool emptyIsUser() const { return emptyIsUser_; }
    bool emptyIsOwner() const { return emptyIsOwner_; }
    bool ownerAccepted() const { return ownerAccepted_; }

    // Reads the dictionary the trailer's "Encrypt" names. Keys and accepted passwords of an
    // earlier dictionary are forgotten.
    void ReadDictionary(TPDFDocument& document);
    // Tests a PDFDocEncoding password against the dictionary; a match keeps the file key for
    // writing (and, for a loaded file, for reading its objects).
    int TestPassword(std::string_view password);

    // Loading: the source file's objects are encrypted under the accepted file key.
    void MarkSourceEncrypted();
    bool sourceLocked() const { return sourceEncrypted_ && sourceKey_.empty(); }
    bool IsSourceEncryptionDictionary(std::int32_t number) const {
        return sourceEncrypted_ && number == sourceDictionary_;
    }
    // Decrypts the strings and stream data of an object just parsed from the source file.
    bool DecryptLoaded(TPDFObject& object, std::int32_t number, std::int32_t generation) const;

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

    // Protects the document: the passwords are PDFDocEncoding; strength 0 is 40-bit RC4
    // (revision 2), 1 is 128-bit RC4 (revision 3); `permissions` is the "P" value.
    bool Encrypt(TPDFDocument& document, std::string_view ownerPassword,
                 std::string_view userPassword, int strength, std::int32_t permissions);
    // Removes the protection: the document is written in clear from now on.
    bool Unencrypt(TPDFDocument& document);

  private:
    void Forget();

    State state_ = State::None;
    int keyBits_ = 0;
    StandardHandlerParams params_;
    std::int32_t dictionary_ = 0;  // object number of the encryption dictionary (0: direct)
    std::string writeKey_;
    bool accepted_ = false;
    bool emptyIsUser_ = false;
    bool emptyIsOwner_ = false;
    bool ownerAccepted_ = false;

    bool sourceEncrypted_ = false;
    std::string sourceKey_;
    std::int32_t sourceDictionary_ = 0;
    // The output is protected exactly like the source (same dictionary, same key).
    bool writeMatchesSource_ = false;
};

// The "P" value for the permission flags of the facade (bit 0 print ... bit 7 high-quality
// print) and the strength (0: 40-bit, 1: 128-bit).
std::int32_t PermissionValue(unsigned flags, int strength);

}  // namespace pdf
