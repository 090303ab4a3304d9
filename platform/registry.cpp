/*
 * Applies the registry rules once over the raw key operations. Paths resolve against the open key
 * or the root. Values are read and written only on the one open key. With no key open, reads give
 * empty results and writes throw. A value of the wrong type, an unreadable value or a failed write
 * becomes a RegistryError.
 */
#include "platform/registry.h"

namespace platform {

bool operator==(const RawValue& a, const RawValue& b) { return a.type == b.type && a.bytes == b.bytes; }

KeyPath ResolveKeyPath(const std::string& path, bool keyIsOpen) {
    // "\\Software\\X" starts at the root as "Software\\X". "Sub" goes below the open key, or
    // starts at the root when no key is open.
    const bool fromRoot = !path.empty() && path[0] == '\\';
    return KeyPath{!fromRoot && keyIsOpen, fromRoot ? path.substr(1) : path};
}

void Registry::SetRootKey(RootKey root) {
    // Closing here means a later relative path cannot resolve below a key of the previous root.
    CloseKey();
    root_ = root;
}

bool Registry::OpenKey(const std::string& path, bool canCreate) {
    const KeyPath key = ResolveKeyPath(path, KeyIsOpen());
    // A relative path needs the open key until the new one is open; then the old one is closed
    // whatever the outcome.
    std::unique_ptr<RegistryKey> opened = key.fromOpenKey ? current_->Open(key.subKey, canCreate, access_)
                                                          : OpenRoot(root_)->Open(key.subKey, canCreate, access_);
    // The result is null on failure, so this assignment releases the old key and leaves no key
    // open.
    current_ = std::move(opened);
    return KeyIsOpen();
}

void Registry::CloseKey() { current_.reset(); }

bool Registry::ValueExists(const std::string& name) {
    return KeyIsOpen() && current_->Read(name).kind != StoredValue::Kind::Missing;
}

std::string Registry::ReadString(const std::string& name) {
    if (!KeyIsOpen()) return {};
    StoredValue value = current_->Read(name);
    switch (value.kind) {
        case StoredValue::Kind::Missing: return {};
        // Unlike a missing value, a value of another type is an error and not an empty string.
        case StoredValue::Kind::OtherType: throw RegistryError::InvalidType(name);
        case StoredValue::Kind::Unreadable: throw RegistryError::ReadFailed(name);
        case StoredValue::Kind::Text: break;
    }
    return std::move(value.text);
}

void Registry::WriteString(const std::string& name, const Text& value) {
    if (!KeyIsOpen() || !current_->WriteString(name, value)) throw RegistryError::WriteFailed(name);
}

void Registry::WriteInteger(const std::string& name, std::int32_t value) {
    if (!KeyIsOpen() || !current_->WriteDword(name, value)) throw RegistryError::WriteFailed(name);
}

bool Registry::DeleteValue(const std::string& name) { return KeyIsOpen() && current_->DeleteValue(name); }

std::optional<RawValue> Registry::ReadRaw(const std::string& name) {
    if (!KeyIsOpen()) return std::nullopt;
    return current_->ReadRaw(name);
}

void Registry::WriteRaw(const std::string& name, const RawValue& value) {
    if (!KeyIsOpen() || !current_->WriteRaw(name, value)) throw RegistryError::WriteFailed(name);
}

bool Registry::DeleteKey(const std::string& path) {
    const KeyPath key = ResolveKeyPath(path, KeyIsOpen());
    // The open key stays open; only the subkey below it is deleted.
    if (key.fromOpenKey) return current_->DeleteTree(key.subKey, access_);
    return OpenRoot(root_)->DeleteTree(key.subKey, access_);
}

}  // namespace platform
