/*
 * Reads, writes and deletes registry keys and values behind the Registry interface. Win32Registry
 * hands out root keys, each key's Open returns a child that owns its handle, and values are read
 * and written through that child. Text values go through the wide calls, so names are converted
 * from the ANSI code page and values from Text. Deleting a tree empties each key of its children
 * before deleting the key itself, carrying the 64-bit or 32-bit view bits of the access mask down
 * to every level.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/registry_win32.h"

#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/system_function_win32.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

// Any root other than LocalMachine and Users, including a value outside the enum, maps to the
// current user's hive.
HKEY ToHkey(RootKey root) {
    switch (root) {
        case RootKey::LocalMachine: return HKEY_LOCAL_MACHINE;
        case RootKey::Users: return HKEY_USERS;
        case RootKey::CurrentUser: break;
    }
    return HKEY_CURRENT_USER;
}

// The 64-bit/32-bit view bits of an access mask, which every nested open must carry too.
REGSAM ViewBits(REGSAM access) { return access & (KEY_WOW64_64KEY | KEY_WOW64_32KEY); }

using RegDeleteKeyExAFunction = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);

// The lookup happens once per process, on the first deletion. The older call has no view argument,
// so the view is dropped there.
LONG DeleteOneKey(HKEY parent, const char* name, REGSAM view) {
    // Looked up at run time: systems before XP x64 lack it and have no views either.
    static auto deleteKeyEx = SystemFunction<RegDeleteKeyExAFunction>("advapi32.dll", "RegDeleteKeyExA");
    if (deleteKeyEx) return deleteKeyEx(parent, name, view, 0);
    return ::RegDeleteKeyA(parent, name);
}

// Children are collected before any is deleted, since deleting while enumerating would shift the
// indexes and skip entries. The open handle is closed at the end of the block, before the key
// itself is deleted.
LONG DeleteTree(HKEY parent, const std::string& name, REGSAM view) {
    {
        unique_hkey key;
        LONG result = ::RegOpenKeyExA(parent, name.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE | view,
                                      key.put());
        if (result != ERROR_SUCCESS) return result;
        std::vector<std::string> children;
        // Registry key names are at most 255 characters, so 256 bytes take any name with its
        // terminator.
        char child[256];
        for (DWORD index = 0;; ++index) {
            // Reset on each pass: the call uses it both as the buffer size and to return the
            // name's length.
            DWORD length = sizeof child;
            if (::RegEnumKeyExA(key.get(), index, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.emplace_back(child, length);
        }
        // The children's results are not checked: a child that stays makes the final delete of its
        // parent fail, and that failure is what the caller gets.
        for (const std::string& c : children) DeleteTree(key.get(), c, view);
    }
    return DeleteOneKey(parent, name.c_str(), view);
}

// An open key, closed with the object; a root key is predefined and never closed.
class Win32RegistryKey : public RegistryKey {
public:
    // owned_ is declared before key_, so it is filled before key_ reads its handle; swapping the
    // declarations would leave key_ null.
    explicit Win32RegistryKey(unique_hkey key) : owned_(std::move(key)), key_(owned_.get()) {}
    explicit Win32RegistryKey(HKEY root) : key_(root) {}

    // With create set, an existing key is opened as well as a missing one made. The access mask is
    // passed as given, so its view bits choose the view. Failure gives null.
    std::unique_ptr<RegistryKey> Open(const std::string& subKey, bool create, std::uint32_t access) override {
        unique_hkey opened;
        const LONG result = create ? ::RegCreateKeyExA(key_, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                       access, nullptr, opened.put(), nullptr)
                                   : ::RegOpenKeyExA(key_, subKey.c_str(), 0, access, opened.put());
        if (result != ERROR_SUCCESS) return nullptr;
        return std::make_unique<Win32RegistryKey>(std::move(opened));
    }
    StoredValue Read(const std::string& name) override {
        DWORD type = 0, size = 0;
        // The first query only learns the type and size; a missing value returns the default
        // StoredValue.
        if (::RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
        if (type != REG_SZ && type != REG_EXPAND_SZ) return {StoredValue::Kind::OtherType, {}};
        // One byte more than the size, zeroed, so text stored without a terminator still ends in
        // one.
        std::vector<char> data(size + 1, '\0');
        if (::RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS)
            return {StoredValue::Kind::Unreadable, {}};
        std::string text(data.data(), size);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return {StoredValue::Kind::Text, text};
    }
    bool WriteString(const std::string& name, const Text& value) override {
        const WideString wideName = WideText(name, CP_ACP);
        const WideString wideValue = WideText(value);
        // The byte count includes the terminator: "abc" is 4 wide characters, 8 bytes.
        return ::RegSetValueExW(key_, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideValue.c_str()),
                                static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    bool WriteDword(const std::string& name, std::int32_t value) override {
        // The 4 bytes of the integer are written as they lie in memory, the little-endian layout
        // REG_DWORD expects.
        return ::RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof value) == ERROR_SUCCESS;
    }
    bool DeleteValue(const std::string& name) override {
        return ::RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
    }
    std::optional<RawValue> ReadRaw(const std::string& name) override {
        // The wide call: the narrow one would hand text values over converted to the ANSI code page.
        const WideString wideName = WideText(name, CP_ACP);
        // Each pass asks again for the size and retries when the value grew between the two
        // queries.
        for (;;) {
            DWORD type = 0, size = 0;
            if (::RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                return std::nullopt;
            RawValue value{type, std::string(size, '\0')};
            const LONG result = ::RegQueryValueExW(key_, wideName.c_str(), nullptr, &type,
                                                   reinterpret_cast<BYTE*>(value.bytes.data()), &size);
            if (result == ERROR_MORE_DATA) continue;  // it grew in between
            if (result != ERROR_SUCCESS) return std::nullopt;
            value.type = type;
            // The second query returns the bytes actually written, which can be fewer than the
            // first size.
            value.bytes.resize(size);
            return value;
        }
    }
    bool WriteRaw(const std::string& name, const RawValue& value) override {
        const WideString wideName = WideText(name, CP_ACP);
        return ::RegSetValueExW(key_, wideName.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                                static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
    }
    bool DeleteTree(const std::string& subKey, std::uint32_t access) override {
        // Only the view bits of the mask are kept; DeleteTree opens each key with its own access
        // for enumerating and deleting.
        return win32::DeleteTree(key_, subKey, ViewBits(access)) == ERROR_SUCCESS;
    }

private:
    unique_hkey owned_;
    HKEY key_;
};

class Win32Registry : public Registry {
public:
    using Registry::Registry;

protected:
    // Root keys are predefined handles, so the wrappers made here own nothing and close nothing.
    std::unique_ptr<RegistryKey> OpenRoot(RootKey root) override {
        return std::make_unique<Win32RegistryKey>(ToHkey(root));
    }
};

}  // namespace

// The access given here goes to the Registry base.
std::unique_ptr<Registry> Win32RegistryFactory::CreateRegistry(std::uint32_t access) {
    return std::make_unique<Win32Registry>(access);
}

}  // namespace platform::win32
