#include "pdf/security.h"

#include <cmath>

#include "pdf/document.h"
#include "pdf/objects.h"
#include "pdf/random_bytes.h"
#include "pdf/rc4.h"
#include "pdf/security_password.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

constexpr std::uint32_t kPermissionBits[8] = {4, 16, 8, 32, 256, 512, 1024, 2048};

// "P" as stored: some writers store the unsigned form (4294963452); both mean the same bits.
std::int32_t ReadPermissions(const TPDFDictionary& dictionary) {
    const std::optional<double> value = dictionary.GetNumber("P");
    if (!value || !std::isfinite(*value)) return 0;
    const double clamped = std::fmax(-2147483648.0, std::fmin(4294967295.0, std::round(*value)));
    const auto wide = static_cast<std::int64_t>(clamped);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide & 0xFFFFFFFF));
}

std::string FileIdentifier(TPDFDocument& document) {
    TPDFArray* ids = document.trailer().GetArray("ID");
    TPDFString* first = ids ? AsString(ids->ResolvedItem(0)) : nullptr;
    return first ? first->value : std::string();
}

// Decrypts strings and stream data in place; nested indirect objects are left to their own key.
bool CryptInPlace(TPDFObject* object, std::string_view key, int depth, int maxDepth) {
    if (!object || depth > maxDepth) return false;
    switch (object->kind()) {
        case Kind::String: {
            auto* string = static_cast<TPDFString*>(object);
            string->value = Rc4::Crypt(key, string->value);
            return true;
        }
        case Kind::Array: {
            auto* array = static_cast<TPDFArray*>(object);
            for (TPDFObject* item : array->items()) {
                if (item->indirect) continue;
                if (!CryptInPlace(item, key, depth + 1, maxDepth)) return false;
            }
            return true;
        }
        case Kind::Dictionary: {
            auto* dictionary = static_cast<TPDFDictionary*>(object);
            for (const auto& [name, value] : dictionary->entries()) {
                if (value->indirect) continue;
                if (!CryptInPlace(value, key, depth + 1, maxDepth)) return false;
            }
            return true;
        }
        case Kind::Stream: {
            auto* stream = static_cast<TPDFStream*>(object);
            if (!CryptInPlace(&stream->dictionary(), key, depth + 1, maxDepth)) return false;
            std::optional<std::string> data = stream->LoadData();
            if (!data) return false;
            Rc4(key).Apply(*data);
            stream->SetRawData(std::move(*data));
            return true;
        }
        default:
            return true;
    }
}

// A copy of `object` in `scratch` with its strings and stream data encrypted under `key`.
TPDFObject* EncryptedCopy(TPDFStructure& scratch, const TPDFObject* object, std::string_view key,
                          bool top, int depth, int maxDepth) {
    if (!object || depth > maxDepth || object->released()) return nullptr;
    if (object->indirect && !top) return scratch.NewReference(object->number, object->generation);
    switch (object->kind()) {
        case Kind::Boolean:
            return scratch.NewBoolean(static_cast<const TPDFBoolean*>(object)->value);
        case Kind::Numeric:
            return scratch.NewNumber(static_cast<const TPDFNumeric*>(object)->value);
        case Kind::String: {
            const auto* string = static_cast<const TPDFString*>(object);
            return scratch.NewString(Rc4::Crypt(key, string->value), string->hex);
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
                TPDFObject* itemCopy =
                    EncryptedCopy(scratch, item, key, false, depth + 1, maxDepth);
                if (!itemCopy) return nullptr;
                copy->Append(itemCopy);
            }
            return copy;
        }
        case Kind::Dictionary: {
            TPDFDictionary* copy = scratch.NewDictionary();
            for (const auto& [name, value] :
                 static_cast<const TPDFDictionary*>(object)->entries()) {
                TPDFObject* valueCopy =
                    EncryptedCopy(scratch, value, key, false, depth + 1, maxDepth);
                if (!valueCopy) return nullptr;
                copy->SetValue(name->value, valueCopy);
            }
            return copy;
        }
        case Kind::Stream: {
            const auto* stream = static_cast<const TPDFStream*>(object);
            TPDFObject* dictionary =
                EncryptedCopy(scratch, &stream->dictionary(), key, true, depth + 1, maxDepth);
            std::optional<std::string> data = stream->LoadData();
            if (!AsDictionary(dictionary) || !data) return nullptr;
            Rc4(key).Apply(*data);
            TPDFStream* copy = scratch.NewStream();
            copy->SetDictionary(AsDictionary(dictionary));
            copy->dictionary().SetValue("Length",
                                        scratch.NewNumber(static_cast<double>(data->size())));
            copy->SetRawData(std::move(*data));
            return copy;
        }
    }
    return nullptr;
}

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

void TPDFSecurity::Forget() {
    state_ = State::None;
    keyBits_ = 0;
    params_ = {};
    dictionary_ = 0;
    Wipe(writeKey_);
    accepted_ = emptyIsUser_ = emptyIsOwner_ = ownerAccepted_ = false;
    writeMatchesSource_ = false;
}

void TPDFSecurity::ReadDictionary(TPDFDocument& document) {
    Forget();
    TPDFObject* entry = document.trailer().GetValue("Encrypt", false);
    if (!entry) return;
    state_ = State::Unsupported;
    if (TPDFIndRef* ref = AsIndRef(entry)) dictionary_ = ref->objectNumber;
    TPDFDictionary* dictionary = AsDictionary(Resolve(entry));
    if (!dictionary) return;

    const std::int64_t v = dictionary->GetInteger("V", 0);
    const std::int64_t r = dictionary->GetInteger("R", 0);
    const std::int64_t length = v == 1 ? 40 : dictionary->GetInteger("Length", 40);
    TPDFString* o = AsString(dictionary->GetValue("O"));
    TPDFString* u = AsString(dictionary->GetValue("U"));
    if (!dictionary->IsName("Filter", "Standard") || (v != 1 && v != 2) || (r != 2 && r != 3) ||
        length < 40 || length > 128 || length % 8 != 0 || !o || !u || o->value.size() < 32 ||
        u->value.size() < 32) {
        return;
    }
    state_ = State::Supported;
    keyBits_ = static_cast<int>(length);
    params_.revision = static_cast<int>(r);
    params_.keyBytes = static_cast<int>(length / 8);
    params_.owner = o->value.substr(0, 32);
    params_.user = u->value.substr(0, 32);
    params_.permissions = ReadPermissions(*dictionary);
    params_.fileId = FileIdentifier(document);

    std::optional<std::string> key = AuthenticateUser("", params_);
    emptyIsUser_ = key.has_value();
    if (key) Wipe(*key);
    key = AuthenticateOwner("", params_);
    emptyIsOwner_ = key.has_value();
    if (key) Wipe(*key);
}

int TPDFSecurity::TestPassword(std::string_view password) {
    if (state_ != State::Supported) return kNeither;
    std::optional<std::string> user = AuthenticateUser(password, params_);
    std::optional<std::string> owner = AuthenticateOwner(password, params_);
    const int match = user && owner ? kBoth : user ? kUser : owner ? kOwner : kNeither;
    if (match != kNeither) {
        Wipe(writeKey_);
        writeKey_ = user ? *user : *owner;
        accepted_ = true;
        ownerAccepted_ = owner.has_value();
        if (sourceEncrypted_ && sourceKey_.empty() && dictionary_ == sourceDictionary_) {
            sourceKey_ = writeKey_;
            writeMatchesSource_ = true;
        }
    }
    if (user) Wipe(*user);
    if (owner) Wipe(*owner);
    return match;
}

void TPDFSecurity::MarkSourceEncrypted() {
    sourceEncrypted_ = true;
    sourceDictionary_ = dictionary_;
    Wipe(sourceKey_);
}

bool TPDFSecurity::DecryptLoaded(TPDFObject& object, std::int32_t number,
                                 std::int32_t generation) const {
    if (!sourceEncrypted_ || IsSourceEncryptionDictionary(number)) return true;
    if (sourceKey_.empty()) return false;
    SecretString key(ObjectKey(sourceKey_, number, generation));
    return CryptInPlace(&object, key.bytes(), 0, object.owner().limits().maxNesting);
}

bool TPDFSecurity::RawCopyAllowed() const {
    if (!sourceEncrypted_) return !writeEncrypted();
    return writeEncrypted() && writeMatchesSource_;
}

bool TPDFSecurity::AppendEncrypted(const TPDFObject& object, std::int32_t number,
                                   std::int32_t generation, std::string& out) const {
    if (!writeEncrypted()) return object.AppendText(out);
    TPDFStructure scratch(object.owner().limits());
    scratch.precision = object.owner().precision;
    SecretString key(ObjectKey(writeKey_, number, generation));
    TPDFObject* copy =
        EncryptedCopy(scratch, &object, key.bytes(), true, 0, object.owner().limits().maxNesting);
    return copy && copy->AppendText(out);
}

bool TPDFSecurity::Encrypt(TPDFDocument& document, std::string_view ownerPassword,
                           std::string_view userPassword, int strength, std::int32_t permissions) {
    if (state_ != State::None || (strength != 0 && strength != 1)) return false;
    TPDFStructure& s = document.structure();
    if (FileIdentifier(document).empty()) {
        TPDFString* id = s.NewString(RandomBytes(16), true);
        TPDFArray* ids = s.NewArray();
        ids->Append(id);
        ids->Append(id);
        document.trailer().SetValue("ID", ids);
    }
    StandardHandlerParams params;
    params.revision = strength == 1 ? 3 : 2;
    params.keyBytes = strength == 1 ? 16 : 5;
    params.owner = ComputeOwnerValue(ownerPassword, userPassword, params.revision, params.keyBytes);
    params.permissions = permissions;
    params.fileId = FileIdentifier(document);
    SecretString key(ComputeFileKey(userPassword, params));
    params.user = ComputeUserValue(key.bytes(), params);

    TPDFDictionary* dictionary = s.NewDictionary();
    dictionary->SetValue("Filter", s.NewName("Standard"));
    dictionary->SetValue("V", s.NewNumber(strength == 1 ? 2 : 1));
    dictionary->SetValue("R", s.NewNumber(params.revision));
    if (strength == 1) dictionary->SetValue("Length", s.NewNumber(128));
    dictionary->SetValue("O", s.NewString(params.owner, true));
    dictionary->SetValue("U", s.NewString(params.user, true));
    dictionary->SetValue("P", s.NewNumber(permissions));
    TPDFIndRef* ref = document.ReferenceTo(dictionary);
    if (!ref) return false;
    document.trailer().RemoveKey("Encrypt");
    document.trailer().SetValue("Encrypt", ref);

    ReadDictionary(document);
    if (state_ != State::Supported) {
        Forget();
        return false;
    }
    writeKey_ = key.bytes();
    // 128-bit keys need PDF 1.4, the standard security handler itself 1.1.
    if (strength == 1 && CompareVersions(document.version, 1, 4) < 0) document.version = "1.4";
    if (strength == 0 && CompareVersions(document.version, 1, 1) < 0) document.version = "1.1";
    return true;
}

bool TPDFSecurity::Unencrypt(TPDFDocument& document) {
    if (state_ != State::Supported || !accepted_) return false;
    TPDFObject* entry = document.trailer().GetValue("Encrypt", false);
    TPDFIndRef* ref = AsIndRef(entry);
    TPDFObject* dictionary = ref ? ref->Resolve() : nullptr;
    document.trailer().RemoveKey("Encrypt");
    if (dictionary && dictionary->indirect) document.structure().Release(dictionary, true);
    Forget();
    return true;
}

std::int32_t PermissionValue(unsigned flags, int strength) {
    std::uint32_t p = 0xFFFFFFFCu;
    for (int bit = 0; bit < 8; ++bit) {
        if (strength == 0 && bit >= 4) continue;
        if ((flags & (1u << bit)) == 0) p &= ~kPermissionBits[bit];
    }
    return static_cast<std::int32_t>(p);
}

}  // namespace pdf
