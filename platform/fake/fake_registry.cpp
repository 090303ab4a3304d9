/*
 * An in-memory registry for tests. FakeRegistryStore holds every key in a map, by a lowercased id
 * made of the root and the path. FakeRegistryKey reads and writes one key through that map.
 * FakeRegistry is the Registry subclass the code under test uses; it notes each call in the shared
 * log, then hands the call to the base class, which reaches keys through OpenRoot. Keys are looked
 * up by path on each access rather than held, so a key deleted through one handle is gone for all
 * others, and value names match with letter case ignored.
 */
#include "platform/fake/fake_registry.h"

#include <algorithm>

#include "platform/path_steps.h"

namespace platform::fake {
namespace {

// Names are matched as Windows matches them, letter case ignored.
std::string Lower(const std::string& text) { return AsciiLowerCase(text); }

// Leading and trailing backslashes go, so "\Software\X\" and "Software\X" name the same key.
std::string Trimmed(std::string path) {
    while (!path.empty() && path.front() == '\\') path.erase(path.begin());
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// A value of the same name, ignoring case, is overwritten and takes the new name's spelling;
// otherwise the value is appended, so values keep their order.
void Replace(RegistryKeyData& key, RegistryValue value) {
    for (RegistryValue& existing : key.values)
        if (Lower(existing.name) == Lower(value.name)) {
            existing = std::move(value);
            return;
        }
    key.values.push_back(std::move(value));
}

// The registry's own type numbers: REG_SZ, REG_BINARY, REG_DWORD.
constexpr std::uint32_t RawString = 1, RawBinary = 3, RawDword = 4;

// A Dword comes out as four little-endian bytes, e.g. 1 as 01 00 00 00; a binary value gives its
// stored bytes under type 3.
RawValue Raw(const RegistryValue& value) {
    switch (value.type) {
        case ValueType::String: return {RawString, value.text};
        case ValueType::Dword: {
            std::string bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value.number) >> (8 * i)) & 0xFF);
            return {RawDword, bytes};
        }
        case ValueType::Binary: break;
    }
    return {RawBinary, value.text};
}

RegistryValue FromRaw(const std::string& name, const RawValue& raw) {
    if (raw.type == RawString) return {name, ValueType::String, raw.bytes, 0};
    // Type 4 with a size other than four bytes is not read as a number. It, and any type other
    // than 1 and 4, is kept as binary, so reading it back gives type 3.
    if (raw.type == RawDword && raw.bytes.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 0; i < 4; ++i)
            number |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw.bytes[i])) << (8 * i);
        return {name, ValueType::Dword, {}, static_cast<std::int32_t>(number)};
    }
    return {name, ValueType::Binary, raw.bytes, 0};
}

// A key of the store by its path; "" is the root. A key deleted meanwhile has no values and
// takes no writes, as a deleted key's handle on Windows.
class FakeRegistryKey : public RegistryKey {
public:
    FakeRegistryKey(FakeRegistryStore& store, RootKey root, std::string path)
        : store_(store), root_(root), path_(std::move(path)) {}

    std::unique_ptr<RegistryKey> Open(const std::string& subKey, bool create, std::uint32_t) override {
        const std::string full = Below(subKey);
        // The listed path is compared as written, letter case included, under the root's short
        // name; a listed key fails to open even when it exists.
        if (store_.unopenableKeys.count(FakeRegistryStore::RootName(root_) + "\\" + full)) return nullptr;
        if (!store_.KeyExists(root_, full)) {
            if (!create) return nullptr;
            // Creating a key also creates each missing parent.
            store_.Ensure(root_, full);
        }
        // The returned key holds only the path, so it keeps no data of its own.
        return std::make_unique<FakeRegistryKey>(store_, root_, full);
    }
    StoredValue Read(const std::string& name) override {
        const RegistryKeyData* key = Data();
        const RegistryValue* value = key ? key->Find(name) : nullptr;
        if (!value) return {};
        // Read tells only whether a value is text; Dword and binary values come back as OtherType
        // with no content.
        if (value->type != ValueType::String) return {StoredValue::Kind::OtherType, {}};
        return {StoredValue::Kind::Text, value->text};
    }
    bool WriteString(const std::string& name, const Text& value) override {
        return Put(RegistryValue{name, ValueType::String, value.Joined(), 0});
    }
    bool WriteDword(const std::string& name, std::int32_t value) override {
        return Put(RegistryValue{name, ValueType::Dword, {}, value});
    }
    bool DeleteValue(const std::string& name) override {
        RegistryKeyData* key = Data();
        if (!key) return false;
        auto found = std::find_if(key->values.begin(), key->values.end(),
                                  [&](const RegistryValue& v) { return Lower(v.name) == Lower(name); });
        if (found == key->values.end()) return false;
        key->values.erase(found);
        return true;
    }
    std::optional<RawValue> ReadRaw(const std::string& name) override {
        const RegistryKeyData* key = Data();
        const RegistryValue* value = key ? key->Find(name) : nullptr;
        if (!value) return std::nullopt;
        return Raw(*value);
    }
    bool WriteRaw(const std::string& name, const RawValue& raw) override { return Put(FromRaw(name, raw)); }
    bool DeleteTree(const std::string& subKey, std::uint32_t) override {
        return store_.DeleteTree(FakeRegistryStore::KeyId(root_, Below(subKey)));
    }

private:
    std::string Below(const std::string& subKey) const {
        const std::string sub = Trimmed(subKey);
        return path_.empty() ? sub : path_ + "\\" + sub;
    }
    // The root itself, with an empty path, has no data, so values can be neither read from it nor
    // written to it.
    RegistryKeyData* Data() { return path_.empty() ? nullptr : store_.FindKey(FakeRegistryStore::KeyId(root_, path_)); }
    bool Put(RegistryValue value) {
        RegistryKeyData* key = Data();
        // failWrites makes every value write fail, while deleting values and trees still succeeds.
        if (!key || store_.failWrites) return false;
        Replace(*key, std::move(value));
        return true;
    }

    FakeRegistryStore& store_;
    RootKey root_;
    std::string path_;
};

// The shared registry object, each call the logic makes noted in the log first.
class FakeRegistry : public Registry {
public:
    FakeRegistry(FakeRegistryStore& store, std::uint32_t access) : Registry(access), store_(store) {}

    void SetRootKey(RootKey root) override {
        Note("SetRootKey(" + FakeRegistryStore::RootName(root) + ")");
        Registry::SetRootKey(root);
    }
    bool OpenKey(const std::string& path, bool canCreate) override {
        Note("OpenKey(" + path + "," + (canCreate ? "create" : "no-create") + ")");
        return Registry::OpenKey(path, canCreate);
    }
    void CloseKey() override {
        // A close is noted only when a key is open, so a close with nothing open leaves no log
        // entry.
        if (KeyIsOpen()) Note("CloseKey()");
        Registry::CloseKey();
    }
    void WriteString(const std::string& name, const Text& value) override {
        Note("WriteString(" + name + "," + Marked(value) + ")");
        Registry::WriteString(name, value);
    }
    void WriteInteger(const std::string& name, std::int32_t value) override {
        Note("WriteInteger(" + name + "," + std::to_string(value) + ")");
        Registry::WriteInteger(name, value);
    }
    bool DeleteValue(const std::string& name) override {
        Note("DeleteValue(" + name + ")");
        return Registry::DeleteValue(name);
    }
    void WriteRaw(const std::string& name, const RawValue& value) override {
        Note("WriteRaw(" + name + "," + std::to_string(value.type) + ")");
        Registry::WriteRaw(name, value);
    }
    bool DeleteKey(const std::string& path) override {
        Note("DeleteKey(" + path + ")");
        return Registry::DeleteKey(path);
    }

protected:
    // Every key the base class reaches starts from this root key with an empty path.
    std::unique_ptr<RegistryKey> OpenRoot(RootKey root) override {
        return std::make_unique<FakeRegistryKey>(store_, root, std::string());
    }

private:
    // The "Registry." prefix sets these entries apart from the store's own, such as
    // CreateRegistry.
    void Note(const std::string& call) { store_.Log().Add("Registry." + call); }

    FakeRegistryStore& store_;
};

}  // namespace

const RegistryValue* RegistryKeyData::Find(const std::string& name) const {
    for (const RegistryValue& value : values)
        if (Lower(value.name) == Lower(name)) return &value;
    return nullptr;
}

std::unique_ptr<Registry> FakeRegistryStore::CreateRegistry(std::uint32_t access) {
    // The access masks are kept in order, so a test can check which view each registry object
    // asked for.
    createdAccessMasks.push_back(access);
    log_.Add("CreateRegistry(" + Hex(access) + ")");
    return std::make_unique<FakeRegistry>(*this, access);
}

std::string FakeRegistryStore::RootName(RootKey root) {
    switch (root) {
        case RootKey::LocalMachine: return "HKLM";
        case RootKey::Users: return "HKU";
        case RootKey::CurrentUser: break;
    }
    return "HKCU";
}

std::string FakeRegistryStore::KeyId(RootKey root, const std::string& path) {
    // The id is the root's short name, a backslash and the lowercased trimmed path, e.g.
    // LocalMachine with "\Software\X" gives "HKLM\software\x".
    return RootName(root) + "\\" + Lower(Trimmed(path));
}

RegistryKeyData* FakeRegistryStore::FindKey(const std::string& id) {
    auto found = keys_.find(id);
    return found == keys_.end() ? nullptr : &found->second;
}

RegistryKeyData& FakeRegistryStore::Ensure(RootKey root, const std::string& path) {
    const std::string trimmed = Trimmed(path);
    // Parents exist whenever a child does, as in the real registry.
    for (std::size_t at = trimmed.find('\\'); at != std::string::npos; at = trimmed.find('\\', at + 1))
        keys_.emplace(KeyId(root, trimmed.substr(0, at)), RegistryKeyData{trimmed.substr(0, at), {}});
    // emplace leaves an existing key and its values untouched, and the stored path keeps the first
    // caller's letter case.
    return keys_.emplace(KeyId(root, trimmed), RegistryKeyData{trimmed, {}}).first->second;
}

bool FakeRegistryStore::DeleteTree(const std::string& id) {
    if (!keys_.count(id)) return false;
    // The trailing backslash keeps "...\ab" from counting as a child of "...\a".
    const std::string childPrefix = id + "\\";
    // Erasing through the returned iterator lets the scan go on across removals.
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first == id || it->first.compare(0, childPrefix.size(), childPrefix) == 0)
            it = keys_.erase(it);
        else
            ++it;
    }
    return true;
}


void FakeRegistryStore::SetString(RootKey root, const std::string& path, const std::string& name,
                                  const std::string& value) {
    Replace(Ensure(root, path), RegistryValue{name, ValueType::String, value, 0});
}

void FakeRegistryStore::SetDword(RootKey root, const std::string& path, const std::string& name, std::int32_t value) {
    Replace(Ensure(root, path), RegistryValue{name, ValueType::Dword, {}, value});
}

void FakeRegistryStore::SetBinary(RootKey root, const std::string& path, const std::string& name) {
    // The binary value is set with no bytes, so reading it raw gives an empty type 3 value.
    Replace(Ensure(root, path), RegistryValue{name, ValueType::Binary, {}, 0});
}

void FakeRegistryStore::CreateKey(RootKey root, const std::string& path) { Ensure(root, path); }

bool FakeRegistryStore::KeyExists(RootKey root, const std::string& path) const {
    return keys_.count(KeyId(root, path)) != 0;
}

const RegistryKeyData* FakeRegistryStore::Key(RootKey root, const std::string& path) const {
    auto found = keys_.find(KeyId(root, path));
    return found == keys_.end() ? nullptr : &found->second;
}

}  // namespace platform::fake
