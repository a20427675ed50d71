/*
 * Implements the standard security handler for one document. ReadDictionary parses the trailer's
 * Encrypt dictionary into handler parameters and crypt filter methods. TestPassword turns a
 * password into the file key, and Encrypt builds a new dictionary and key for writing. Two sides
 * are kept: the source key and setup (recorded by MarkSourceEncrypted and filled in by the first
 * accepted password) decrypt objects as DecryptLoaded loads them. writeKey_ and setup_ encrypt
 * objects as AppendEncrypted writes them. ObjectCrypt does the per-object work in both directions,
 * and Forget leaves the source side alone.
 */
#include "pdf/security.h"

#include <cmath>

#include "pdf/document.h"
#include "pdf/objects.h"
#include "pdf/random_bytes.h"
#include "pdf/sasl_prep.h"
#include "pdf/security_aes256.h"
#include "pdf/security_password.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// kPermissionBits[n] is the P bit that flag bit n controls in PermissionValue.
constexpr std::uint32_t kPermissionBits[8] = {4, 16, 8, 32, 256, 512, 1024, 2048};

// "P" as stored: some writers store the unsigned form (4294963452); both mean the same bits.
std::int32_t ReadPermissions(const TPDFDictionary& dictionary) {
    const std::optional<double> value = dictionary.GetNumber("P");
    // A missing or non-finite P reads as 0, which grants no permissions.
    if (!value || !std::isfinite(*value)) return 0;
    // The value is rounded, clamped to the range the signed and unsigned forms span, then reduced
    // to 32 bits. Both 4294963452 and -3844 give -3844.
    const double clamped = std::fmax(-2147483648.0, std::fmin(4294967295.0, std::round(*value)));
    const auto wide = static_cast<std::int64_t>(clamped);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide & 0xFFFFFFFF));
}

// Returns the first ID string, which feeds key derivation, or empty when there is no ID array.
std::string FileIdentifier(TPDFDocument& document) {
    TPDFArray* ids = document.trailer().GetArray("ID");
    TPDFString* first = ids ? AsString(ids->ResolvedItem(0)) : nullptr;
    return first ? first->value : std::string();
}

// Runs one object's strings and stream data through its crypt filters, with the keys its number
// and generation give. Nested indirect objects are left to their own keys.
class ObjectCrypt {
  public:
    ObjectCrypt(const CryptSetup& setup, std::string_view fileKey, std::int32_t number,
                std::int32_t generation, int maxDepth)
        : setup_(setup),
          fileKey_(fileKey),
          number_(number),
          generation_(generation),
          maxDepth_(maxDepth) {}
    ~ObjectCrypt() {
        for (std::string& key : keys_) Wipe(key);
    }
    ObjectCrypt(const ObjectCrypt&) = delete;
    ObjectCrypt& operator=(const ObjectCrypt&) = delete;

    // Counts strings or streams whose decryption reported a fault but whose bytes were still kept.
    int damaged = 0;

    bool Decrypt(TPDFObject* object, int depth) {
        // Nesting past maxDepth_ fails the whole object rather than leaving part of it encrypted.
        if (!object || depth > maxDepth_) return false;
        switch (object->kind()) {
            case Kind::String: {
                auto* string = static_cast<TPDFString*>(object);
                DecryptedBytes plain =
                    DecryptBytes(setup_.strings, Key(setup_.strings), string->value);
                // A string that does not decrypt stays as stored: often it was never encrypted.
                if (plain.fault == DecryptFault::kNone)
                    string->value = std::move(plain.bytes);
                else
                    ++damaged;
                return true;
            }
            case Kind::Array:
                for (TPDFObject* item : static_cast<TPDFArray*>(object)->items()) {
                    // Indirect items are separate objects; each is decrypted under its own number
                    // when it loads.
                    if (!item->indirect && !Decrypt(item, depth + 1)) return false;
                }
                return true;
            case Kind::Dictionary: {
                auto* dictionary = static_cast<TPDFDictionary*>(object);
                for (const auto& [name, value] : dictionary->entries()) {
                    if (value->indirect || IsSignatureValue(*dictionary, name->value)) continue;
                    if (!Decrypt(value, depth + 1)) return false;
                }
                return true;
            }
            case Kind::Stream: {
                auto* stream = static_cast<TPDFStream*>(object);
                // The dictionary is decrypted first, and ForStream then reads it to choose the
                // stream's method.
                if (!Decrypt(&stream->dictionary(), depth + 1)) return false;
                bool ownFilter = false;
                const CryptMethod method = setup_.ForStream(stream->dictionary(), ownFilter);
                if (method != CryptMethod::kIdentity) {
                    std::optional<std::string> data = stream->LoadData();
                    if (!data) return false;
                    DecryptedBytes plain = DecryptBytes(method, Key(method), *data);
                    // A hard failure aborts the object; any other fault keeps the result and
                    // counts as damage.
                    if (plain.fault == DecryptFault::kFailed) return false;
                    if (plain.fault != DecryptFault::kNone) ++damaged;
                    stream->SetRawData(std::move(plain.bytes));
                }
                // Clear in memory: the data no longer passes through a crypt filter.
                if (ownFilter) RemoveCryptFilter(stream->dictionary());
                return true;
            }
            default:
                return true;
        }
    }

    // A copy of `object` in `scratch` with its strings and stream data encrypted.
    TPDFObject* EncryptedCopy(TPDFStructure& scratch, const TPDFObject* object, bool top,
                              int depth) {
        // A released object or one nested too deep yields nullptr. Every caller passes that up, so
        // the whole copy fails.
        if (!object || depth > maxDepth_ || object->released()) return nullptr;
        // Only the object being written keeps its body. Nested indirect objects become references,
        // which are encrypted under their own numbers when they are written.
        if (object->indirect && !top)
            return scratch.NewReference(object->number, object->generation);
        switch (object->kind()) {
            case Kind::Boolean:
                return scratch.NewBoolean(static_cast<const TPDFBoolean*>(object)->value);
            case Kind::Numeric:
                return scratch.NewNumber(static_cast<const TPDFNumeric*>(object)->value);
            case Kind::String: {
                const auto* string = static_cast<const TPDFString*>(object);
                std::optional<std::string> cipher =
                    EncryptBytes(setup_.strings, Key(setup_.strings), string->value);
                // The hex flag is carried over so the string keeps its written form.
                return cipher ? scratch.NewString(std::move(*cipher), string->hex) : nullptr;
            }
            case Kind::Name:
                return scratch.NewName(static_cast<const TPDFName*>(object)->value);
            case Kind::Null:
                return scratch.NewNull();
            case Kind::IndRef: {
                const auto* ref = static_cast<const TPDFIndRef*>(object);
                return scratch.NewReference(ref->objectNumber, ref->objectGeneration);
            }
            case Kind::Array: {
                TPDFArray* copy = scratch.NewArray();
                for (const TPDFObject* item : static_cast<const TPDFArray*>(object)->items()) {
                    TPDFObject* itemCopy = EncryptedCopy(scratch, item, false, depth + 1);
                    if (!itemCopy) return nullptr;
                    copy->Append(itemCopy);
                }
                return copy;
            }
            case Kind::Dictionary: {
                const auto* dictionary = static_cast<const TPDFDictionary*>(object);
                TPDFDictionary* copy = scratch.NewDictionary();
                for (const auto& [name, value] : dictionary->entries()) {
                    // A signature's direct Contents string is copied unencrypted; an indirect
                    // Contents becomes a reference like any other value.
                    const TPDFString* clear =
                        IsSignatureValue(*dictionary, name->value) && !value->indirect
                            ? AsString(value)
                            : nullptr;
                    TPDFObject* valueCopy = clear ? scratch.NewString(clear->value, clear->hex)
                                                  : EncryptedCopy(scratch, value, false, depth + 1);
                    if (!valueCopy) return nullptr;
                    copy->SetValue(name->value, valueCopy);
                }
                return copy;
            }
            case Kind::Stream: {
                const auto* stream = static_cast<const TPDFStream*>(object);
                TPDFObject* dictionary =
                    EncryptedCopy(scratch, &stream->dictionary(), true, depth + 1);
                std::optional<std::string> data = stream->LoadData();
                if (!AsDictionary(dictionary) || !data) return nullptr;
                bool ownFilter = false;
                // The method is chosen from the source dictionary, not from the copy.
                const CryptMethod method = setup_.ForStream(stream->dictionary(), ownFilter);
                std::optional<std::string> cipher = EncryptBytes(method, Key(method), *data);
                if (!cipher) return nullptr;
                TPDFStream* copy = scratch.NewStream();
                copy->SetDictionary(AsDictionary(dictionary));
                // Length is replaced because the cipher text can differ in size from the data; AES
                // adds an IV and padding.
                copy->dictionary().SetValue("Length",
                                            scratch.NewNumber(static_cast<double>(cipher->size())));
                copy->SetRawData(std::move(*cipher));
                return copy;
            }
        }
        // Reached for any kind the switch does not list.
        return nullptr;
    }

  private:
    // The signature value is stored in clear: it signs the file's bytes as they are.
    static bool IsSignatureValue(const TPDFDictionary& dictionary, std::string_view key) {
        return key == "Contents" &&
               (dictionary.IsName("Type", "Sig") || dictionary.IsName("Type", "DocTimeStamp"));
    }

    // Each method's object key is derived from the file key, number and generation on first use.
    // It is then reused for this object's other strings and streams, and the destructor wipes it.
    const std::string& Key(CryptMethod method) {
        std::string& key = keys_[static_cast<int>(method)];
        if (key.empty()) key = ObjectKeyFor(method, fileKey_, number_, generation_);
        return key;
    }

    const CryptSetup& setup_;
    std::string_view fileKey_;
    std::int32_t number_;
    std::int32_t generation_;
    int maxDepth_;
    std::string keys_[4];
};

// Compares "major.minor" with major and minor and returns -1, 0 or 1. For example, "1.4" against
// 1.7 gives -1, and "2" reads as 2.0. Text that does not parse counts as older, so callers raise
// the version.
int CompareVersions(const std::string& version, int major, int minor) {
    int a = 0, b = 0;
    const std::size_t dot = version.find('.');
    try {
        a = std::stoi(version.substr(0, dot));
        b = dot == std::string::npos ? 0 : std::stoi(version.substr(dot + 1));
    } catch (...) {
        return -1;
    }
    if (a != major) return a < major ? -1 : 1;
    return b < minor ? -1 : (b > minor ? 1 : 0);
}

}  // namespace

TPDFSecurity::~TPDFSecurity() {
    Wipe(writeKey_);
    Wipe(sourceKey_);
}

// Clears everything read from the current Encrypt dictionary, along with the write key. It keeps
// sourceKey_, sourceSetup_ and sourceEncrypted_, so objects of the loaded file still decrypt.
void TPDFSecurity::Forget() {
    state_ = State::None;
    keyBits_ = 0;
    params_ = {};
    setup_ = {};
    dictionary_ = 0;
    Wipe(writeKey_);
    accepted_ = emptyIsUser_ = emptyIsOwner_ = ownerAccepted_ = false;
    writeMatchesSource_ = false;
}

bool TPDFSecurity::ReadHandler(const TPDFDictionary& dictionary) {
    if (!dictionary.IsName("Filter", "Standard")) return false;
    const std::int64_t v = dictionary.GetInteger("V", 0);
    const std::int64_t r = dictionary.GetInteger("R", 0);
    TPDFString* o = AsString(dictionary.GetValue("O"));
    TPDFString* u = AsString(dictionary.GetValue("U"));
    if (!o || !u) return false;
    // Revisions 5 and later use 48-byte O and U values, and older ones use 32. Longer strings are
    // cut to that size, and shorter ones fail.
    const std::size_t valueBytes = r >= 5 ? 48 : 32;
    if (o->value.size() < valueBytes || u->value.size() < valueBytes) return false;
    params_.owner = o->value.substr(0, valueBytes);
    params_.user = u->value.substr(0, valueBytes);
    params_.permissions = ReadPermissions(dictionary);
    if (TPDFObject* metadata = dictionary.GetValue("EncryptMetadata");
        metadata && metadata->kind() == Kind::Boolean)
        params_.encryptMetadata = static_cast<TPDFBoolean*>(metadata)->value;

    // For the RC4 handlers, V 1 fixes 40 bits and V 2 reads Length, which must be 40 to 128 in
    // whole bytes; Length 128 gives keyBytes 16. Metadata counts as encrypted in these revisions
    // whatever the dictionary says.
    if ((v == 1 || v == 2) && (r == 2 || r == 3)) {
        const std::int64_t length = v == 1 ? 40 : dictionary.GetInteger("Length", 40);
        if (length < 40 || length > 128 || length % 8 != 0) return false;
        keyBits_ = static_cast<int>(length);
        params_.revision = static_cast<int>(r);
        params_.keyBytes = static_cast<int>(length / 8);
        params_.encryptMetadata = true;
        setup_ = {};
        return true;
    }
    // Any other combination of V and R is unsupported.
    if (!((v == 4 && r == 4) || (v == 5 && (r == 5 || r == 6)))) return false;
    params_.revision = static_cast<int>(r);
    // V 4 keys are 128 bits, and V 5 keys are 256.
    keyBits_ = v == 4 ? 128 : 256;
    params_.keyBytes = keyBits_ / 8;
    if (v == 5) {
        TPDFString* oe = AsString(dictionary.GetValue("OE"));
        TPDFString* ue = AsString(dictionary.GetValue("UE"));
        // Only the first 32 bytes of OE and UE are kept; shorter values make the handler
        // unsupported.
        if (!oe || !ue || oe->value.size() < 32 || ue->value.size() < 32) return false;
        params_.ownerKey = oe->value.substr(0, 32);
        params_.userKey = ue->value.substr(0, 32);
    }
    // Crypt filters: each named one's method; the defaults name them (Identity when absent).
    setup_ = {};
    setup_.encryptMetadata = params_.encryptMetadata;
    if (TPDFDictionary* filters = dictionary.GetDictionary("CF")) {
        for (const auto& [name, value] : filters->entries()) {
            TPDFDictionary* filter = AsDictionary(Resolve(value));
            // The Identity entry is skipped. A CFM that does not fit V, such as AESV3 under V 4,
            // makes the whole handler unsupported.
            if (!filter || name->value == "Identity") continue;
            const std::string method = filter->GetText("CFM");
            if (method == "V2" && v == 4)
                setup_.named[name->value] = CryptMethod::kRc4;
            else if (method == "AESV2" && v == 4)
                setup_.named[name->value] = CryptMethod::kAesV2;
            else if (method == "AESV3" && v == 5)
                setup_.named[name->value] = CryptMethod::kAesV3;
            else if (method == "None" || method.empty())
                setup_.named[name->value] = CryptMethod::kIdentity;
            else
                return false;
        }
    }
    // A missing StmF or StrF means Identity. A name that CF does not define fails the handler.
    auto chosen = [&](const char* key) -> std::optional<CryptMethod> {
        TPDFName* name = AsName(dictionary.GetValue(key));
        if (!name) return CryptMethod::kIdentity;
        const auto found = setup_.named.find(name->value);
        if (found == setup_.named.end()) return std::nullopt;
        return found->second;
    };
    const std::optional<CryptMethod> streams = chosen("StmF");
    const std::optional<CryptMethod> strings = chosen("StrF");
    if (!streams || !strings) return false;
    setup_.streams = *streams;
    setup_.strings = *strings;
    return true;
}

void TPDFSecurity::ReadDictionary(TPDFDocument& document) {
    Forget();
    TPDFObject* entry = document.trailer().GetValue("Encrypt", false);
    if (!entry) return;
    // The state stays Unsupported until the handler reads, so a present but unreadable dictionary
    // is never taken for no encryption.
    state_ = State::Unsupported;
    if (TPDFIndRef* ref = AsIndRef(entry)) dictionary_ = ref->objectNumber;
    TPDFDictionary* dictionary = AsDictionary(Resolve(entry));
    if (!dictionary || !ReadHandler(*dictionary)) {
        // Forget clears dictionary_, so its object number is saved and restored; the unsupported
        // dictionary stays identifiable.
        const int kept = dictionary_;
        Forget();
        state_ = State::Unsupported;
        dictionary_ = kept;
        return;
    }
    state_ = State::Supported;
    params_.fileId = FileIdentifier(document);

    // The empty password is tried as both user and owner password, recording whether the file
    // opens without one. The keys found are wiped, not kept.
    std::optional<std::string> key = AuthenticateUser("", params_);
    emptyIsUser_ = key.has_value();
    if (key) Wipe(*key);
    key = AuthenticateOwner("", params_);
    emptyIsOwner_ = key.has_value();
    if (key) Wipe(*key);
}

std::optional<std::string> TPDFSecurity::PasswordBytes(std::string_view utf8) const {
    // Revisions 5 and later prepare the password by SASLprep with unassigned code points allowed;
    // older revisions go through PasswordToPdfDoc.
    std::optional<std::string> bytes =
        params_.revision >= 5 ? SaslPrepPassword(utf8, false) : PasswordToPdfDoc(utf8);
    if (bytes) return bytes;
    // Some writers use the bytes as typed: a password that cannot be prepared is tried so.
    return std::string(params_.revision >= 5 ? utf8.substr(0, kMaxUnicodePasswordBytes) : utf8);
}

int TPDFSecurity::TestPassword(std::string_view password) {
    // Without a supported handler nothing can match.
    if (state_ != State::Supported) return kNeither;
    SecretString bytes;
    if (std::optional<std::string> prepared = PasswordBytes(password))
        bytes.bytes() = std::move(*prepared);
    std::optional<std::string> user = AuthenticateUser(bytes.bytes(), params_);
    std::optional<std::string> owner = AuthenticateOwner(bytes.bytes(), params_);
    // Both passwords are always tested, so kBoth can be reported.
    const int match = user && owner ? kBoth : user ? kUser : owner ? kOwner : kNeither;
    if (match != kNeither) {
        Wipe(writeKey_);
        // The user key is preferred when both passwords match; any earlier write key is wiped
        // first.
        writeKey_ = user ? *user : *owner;
        accepted_ = true;
        ownerAccepted_ = owner.has_value();
        // The first accepted password also unlocks the source, but only while the dictionary in
        // force is still the one recorded at load. The write side then matches the source, which
        // lets raw bytes be copied.
        if (sourceEncrypted_ && sourceKey_.empty() && dictionary_ == sourceDictionary_) {
            sourceKey_ = writeKey_;
            sourceSetup_ = setup_;
            writeMatchesSource_ = true;
        }
    }
    if (user) Wipe(*user);
    if (owner) Wipe(*owner);
    return match;
}

// Records the loaded file's dictionary and setup and drops any older key. DecryptLoaded then fails
// until TestPassword supplies a key.
void TPDFSecurity::MarkSourceEncrypted() {
    sourceEncrypted_ = true;
    sourceDictionary_ = dictionary_;
    sourceSetup_ = setup_;
    Wipe(sourceKey_);
}

bool TPDFSecurity::DecryptLoaded(TPDFObject& object, std::int32_t number, std::int32_t generation,
                                 int& damaged) const {
    damaged = 0;
    // Unencrypted sources, and the encryption dictionary itself, need no work and succeed.
    if (!sourceEncrypted_ || IsSourceEncryptionDictionary(number)) return true;
    // With no accepted password yet, loading fails rather than keeping cipher text.
    if (sourceKey_.empty()) return false;
    ObjectCrypt crypt(sourceSetup_, sourceKey_, number, generation,
                      object.owner().limits().maxNesting);
    const bool done = crypt.Decrypt(&object, 0);
    damaged = crypt.damaged;
    return done;
}

bool TPDFSecurity::RawCopyAllowed() const {
    // Raw object bytes may be copied only when neither side encrypts, or when the write side uses
    // the key and setup taken from the source.
    if (!sourceEncrypted_) return !writeEncrypted();
    return writeEncrypted() && writeMatchesSource_;
}

bool TPDFSecurity::AppendEncrypted(const TPDFObject& object, std::int32_t number,
                                   std::int32_t generation, std::string& out) const {
    if (!writeEncrypted()) return object.AppendText(out);
    // The encrypted copy is built in a local scratch structure with the same limits and number
    // precision, so the document's own object is never changed.
    TPDFStructure scratch(object.owner().limits());
    scratch.precision = object.owner().precision;
    ObjectCrypt crypt(setup_, writeKey_, number, generation, object.owner().limits().maxNesting);
    TPDFObject* copy = crypt.EncryptedCopy(scratch, &object, true, 0);
    return copy && copy->AppendText(out);
}

namespace {

// The crypt filter dictionary "CF" with the one filter "StdCF" of `method`.
TPDFDictionary* StandardCryptFilters(TPDFStructure& s, const char* method, int keyBytes) {
    // Length here counts bytes (16 or 32), and the filter applies when the document is opened.
    TPDFDictionary* filter = s.NewDictionary();
    filter->SetValue("AuthEvent", s.NewName("DocOpen"));
    filter->SetValue("CFM", s.NewName(method));
    filter->SetValue("Length", s.NewNumber(keyBytes));
    TPDFDictionary* filters = s.NewDictionary();
    filters->SetValue("StdCF", filter);
    return filters;
}

// AES-256 came with PDF 2.0; 1.7 readers know it as extension level 8.
void DeclareAes256(TPDFDocument& document) {
    // Nothing is declared for 2.0 and later. Older versions are raised to 1.7, and the catalog
    // gets an ADBE extension at level 8, replacing any ADBE entry already there.
    if (CompareVersions(document.version, 2, 0) >= 0) return;
    if (CompareVersions(document.version, 1, 7) < 0) document.version = "1.7";
    TPDFDictionary* catalog = document.trailer().GetDictionary("Root");
    if (!catalog) return;
    TPDFStructure& s = document.structure();
    TPDFDictionary* extensions = catalog->GetDictionary("Extensions");
    if (!extensions) {
        extensions = s.NewDictionary();
        catalog->SetValue("Extensions", extensions);
    }
    TPDFDictionary* adobe = s.NewDictionary();
    adobe->SetValue("BaseVersion", s.NewName("1.7"));
    adobe->SetValue("ExtensionLevel", s.NewNumber(8));
    extensions->SetValue("ADBE", adobe);
}

}  // namespace

TPDFSecurity::EncryptResult TPDFSecurity::Encrypt(TPDFDocument& document,
                                                  std::string_view ownerPassword,
                                                  std::string_view userPassword, int strength,
                                                  std::int32_t permissions) {
    // Encryption starts only when no Encrypt dictionary is in force. strength must lie between
    // kRc4Bits40 and kAes256, because it indexes kRevision and kVersion.
    if (state_ != State::None || strength < kRc4Bits40 || strength > kAes256)
        return EncryptResult::kFailed;
    const bool aes256 = strength == kAes256;
    SecretString owner, user;
    {
        std::optional<std::string> o =
            aes256 ? SaslPrepPassword(ownerPassword, true) : PasswordToPdfDoc(ownerPassword);
        std::optional<std::string> u =
            aes256 ? SaslPrepPassword(userPassword, true) : PasswordToPdfDoc(userPassword);
        if (o) owner.bytes() = std::move(*o);
        if (u) user.bytes() = std::move(*u);
        // Both results are first moved into holders that wipe them, and only then can the method
        // return kNotEncodable.
        if (!o || !u) return EncryptResult::kNotEncodable;
    }
    TPDFStructure& s = document.structure();
    // Key derivation needs a file identifier; when there is none, one 16-byte random string
    // becomes both ID entries.
    if (FileIdentifier(document).empty()) {
        TPDFString* id = s.NewString(RandomBytes(16), true);
        TPDFArray* ids = s.NewArray();
        ids->Append(id);
        ids->Append(id);
        document.trailer().SetValue("ID", ids);
    }
    static constexpr int kRevision[] = {2, 3, 4, 6};
    StandardHandlerParams params;
    params.revision = kRevision[strength];
    params.keyBytes = strength == kRc4Bits40 ? 5 : 16;
    params.permissions = permissions;
    params.fileId = FileIdentifier(document);
    SecretString key;
    Aes256Values aes;
    if (aes256) {
        // The file key is random; the passwords only wrap it.
        key.bytes() = RandomBytes(32);
        // An empty owner password takes the user password's bytes.
        std::optional<Aes256Values> values =
            ComputeAes256Values(owner.bytes().empty() ? user.bytes() : owner.bytes(), user.bytes(),
                                key.bytes(), permissions, true);
        if (!values) return EncryptResult::kFailed;
        aes = std::move(*values);
        params.owner = aes.owner;
        params.user = aes.user;
    } else {
        // For RC4 and AES-128, O comes from both passwords, the file key from the user password
        // and params, and U from that key.
        params.owner =
            ComputeOwnerValue(owner.bytes(), user.bytes(), params.revision, params.keyBytes);
        key.bytes() = ComputeFileKey(user.bytes(), params);
        params.user = ComputeUserValue(key.bytes(), params);
    }

    static constexpr int kVersion[] = {1, 2, 4, 5};
    TPDFDictionary* dictionary = s.NewDictionary();
    dictionary->SetValue("Filter", s.NewName("Standard"));
    dictionary->SetValue("V", s.NewNumber(kVersion[strength]));
    dictionary->SetValue("R", s.NewNumber(params.revision));
    // Length counts bits here: 128 for both 128-bit strengths and 256 for AES-256. The 40-bit
    // strength writes none.
    if (strength != kRc4Bits40) dictionary->SetValue("Length", s.NewNumber(aes256 ? 256 : 128));
    // Only the AES strengths write crypt filters, naming StdCF for both streams and strings.
    if (strength == kAes128 || aes256) {
        dictionary->SetValue("CF",
                             StandardCryptFilters(s, aes256 ? "AESV3" : "AESV2", aes256 ? 32 : 16));
        dictionary->SetValue("StmF", s.NewName("StdCF"));
        dictionary->SetValue("StrF", s.NewName("StdCF"));
    }
    dictionary->SetValue("O", s.NewString(params.owner, true));
    dictionary->SetValue("U", s.NewString(params.user, true));
    if (aes256) {
        dictionary->SetValue("OE", s.NewString(aes.ownerKey, true));
        dictionary->SetValue("UE", s.NewString(aes.userKey, true));
    }
    dictionary->SetValue("P", s.NewNumber(permissions));
    if (aes256) dictionary->SetValue("Perms", s.NewString(aes.perms, true));
    // The dictionary becomes an indirect object, and any old Encrypt entry is removed before the
    // new reference is set.
    TPDFIndRef* ref = document.ReferenceTo(dictionary);
    if (!ref) return EncryptResult::kFailed;
    document.trailer().RemoveKey("Encrypt");
    document.trailer().SetValue("Encrypt", ref);

    // Reading the new dictionary back sets params_, setup_ and the empty-password flags just as
    // for a loaded file. Because it calls Forget, writeKey_ must be set only afterwards.
    ReadDictionary(document);
    if (state_ != State::Supported) {
        Forget();
        return EncryptResult::kFailed;
    }
    writeKey_ = key.bytes();
    // The handler's first PDF version: 1.1 for 40-bit RC4, 1.4 for 128-bit, 1.6 for AES-128.
    if (strength == kRc4Bits40 && CompareVersions(document.version, 1, 1) < 0)
        document.version = "1.1";
    if (strength == kRc4Bits128 && CompareVersions(document.version, 1, 4) < 0)
        document.version = "1.4";
    if (strength == kAes128 && CompareVersions(document.version, 1, 6) < 0)
        document.version = "1.6";
    if (aes256) DeclareAes256(document);
    return EncryptResult::kDone;
}

bool TPDFSecurity::Unencrypt(TPDFDocument& document) {
    // Encryption can be removed only with a supported handler and an accepted password.
    if (state_ != State::Supported || !accepted_) return false;
    TPDFObject* entry = document.trailer().GetValue("Encrypt", false);
    TPDFIndRef* ref = AsIndRef(entry);
    TPDFObject* dictionary = ref ? ref->Resolve() : nullptr;
    document.trailer().RemoveKey("Encrypt");
    // The dictionary object is released only when it is indirect. The source fields stay, so
    // loaded objects still decrypt.
    if (dictionary && dictionary->indirect) document.structure().Release(dictionary, true);
    Forget();
    return true;
}

// Builds P from the flag bits: bits 0 and 1 start clear and all others set, and each unset flag
// clears its mapped bit. Flags of 0 give -3904 for 128-bit and stronger handlers. They give -64
// for 40-bit, which skips flags 4 to 7 and leaves those bits set.
std::int32_t PermissionValue(unsigned flags, int strength) {
    std::uint32_t p = 0xFFFFFFFCu;
    for (int bit = 0; bit < 8; ++bit) {
        if (strength == TPDFSecurity::kRc4Bits40 && bit >= 4) continue;
        if ((flags & (1u << bit)) == 0) p &= ~kPermissionBits[bit];
    }
    return static_cast<std::int32_t>(p);
}

}  // namespace pdf
