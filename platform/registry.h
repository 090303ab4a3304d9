#pragma once
// A registry accessor in the manner of a class-library registry object: one
// current root, at most one open key, values read and written on that key. The rules are
// written once here; the Windows realisation and the fake only open, read, write and close.
#include <cstdint>
#include <memory>
#include <exception>
#include <optional>
#include <string>

#include "platform/text.h"

namespace platform {

enum class RootKey { CurrentUser, LocalMachine, Users };

constexpr std::uint32_t KeyAllAccess = 0xF003F;
constexpr std::uint32_t KeyWow64_64Key = 0x0100;

// A read or write that failed; the callers that must survive it catch it. Not a
// std::runtime_error: that one would link a second string implementation into the programs.
class RegistryError : public std::exception {
public:
    explicit RegistryError(std::string message) : message_(std::move(message)) {}
    // The class library's messages, one for each way a value fails.
    static RegistryError InvalidType(const std::string& name) {
        return RegistryError("Invalid data type for '" + name + "'");
    }
    static RegistryError ReadFailed(const std::string& name) { return RegistryError("Failed to get data for '" + name + "'"); }
    static RegistryError WriteFailed(const std::string& name) {
        return RegistryError("Failed to set data for '" + name + "'");
    }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A value as a key holds it.
struct StoredValue {
    enum class Kind { Missing, Text, OtherType, Unreadable };
    Kind kind = Kind::Missing;
    std::string text;  // of a Text value
};

// A value as the registry stores it, its type and its bytes: read to be put back unchanged.
struct RawValue {
    std::uint32_t type = 0;
    std::string bytes;
};
bool operator==(const RawValue& a, const RawValue& b);

// A key a realisation holds open, or a root key; an open key is closed when this is destroyed.
// The raw operations only: what they mean to the program is decided once, in Registry.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // `subKey` below this key, opened or, with `create`, created; null when that fails.
    virtual std::unique_ptr<RegistryKey> Open(const std::string& subKey, bool create, std::uint32_t access) = 0;
    virtual StoredValue Read(const std::string& name) = 0;
    // In Unicode (RegSetValueExW), so that a Russian text reads the same on any system.
    virtual bool WriteString(const std::string& name, const Text& value) = 0;
    virtual bool WriteDword(const std::string& name, std::int32_t value) = 0;
    virtual bool DeleteValue(const std::string& name) = 0;
    // None when the value is missing or cannot be read.
    virtual std::optional<RawValue> ReadRaw(const std::string& name) = 0;
    virtual bool WriteRaw(const std::string& name, const RawValue& value) = 0;
    // `subKey` below this key with all its subkeys.
    virtual bool DeleteTree(const std::string& subKey, std::uint32_t access) = 0;
};

// The one registry object of a program: one current root, at most one open key, values read and
// written on that key. A realisation supplies the root keys; the operations are virtual only so
// that a test's registry can note each call.
class Registry {
public:
    explicit Registry(std::uint32_t access) : access_(access) {}
    virtual ~Registry() = default;
    std::uint32_t Access() const { return access_; }
    bool KeyIsOpen() const { return current_ != nullptr; }
    virtual void SetRootKey(RootKey root);
    // Closes the open key first, also when the new one cannot be opened: a key that cannot be
    // opened has no values. A path with a leading backslash starts at the root.
    virtual bool OpenKey(const std::string& path, bool canCreate);
    virtual void CloseKey();
    virtual bool ValueExists(const std::string& name);
    // "" for a missing value or when no key is open; throws RegistryError for a value that is
    // not text or cannot be read.
    virtual std::string ReadString(const std::string& name);
    // Both throw RegistryError when no key is open or the write fails.
    virtual void WriteString(const std::string& name, const Text& value);
    virtual void WriteInteger(const std::string& name, std::int32_t value);
    virtual bool DeleteValue(const std::string& name);
    // The value as stored; none when it, or the open key, is missing.
    virtual std::optional<RawValue> ReadRaw(const std::string& name);
    // Throws RegistryError when no key is open or the write fails.
    virtual void WriteRaw(const std::string& name, const RawValue& value);
    // Deletes the key with all its subkeys; relative to the open key, else to the root.
    virtual bool DeleteKey(const std::string& path);

protected:
    virtual std::unique_ptr<RegistryKey> OpenRoot(RootKey root) = 0;

private:
    std::uint32_t access_;
    RootKey root_ = RootKey::CurrentUser;
    std::unique_ptr<RegistryKey> current_;
};

// Where a key path leads: a leading backslash starts at the root, any other path at the open
// key, or at the root when no key is open.
struct KeyPath {
    bool fromOpenKey = false;
    std::string subKey;  // without the leading backslash
};
KeyPath ResolveKeyPath(const std::string& path, bool keyIsOpen);

class RegistryFactory {
public:
    virtual ~RegistryFactory() = default;
    virtual std::unique_ptr<Registry> CreateRegistry(std::uint32_t access) = 0;
};

}  // namespace platform
