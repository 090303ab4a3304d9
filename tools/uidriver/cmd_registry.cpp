// reg-read, reg-values, reg-keys, reg-dump, reg-write, reg-create-key, reg-delete-key, reg-delete-value
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "failure.h"
#include "json_line.h"
#include "platform/win32/handles.h"

namespace uidriver {
namespace {

using platform::win32::unique_hkey;

// A key to work on: the hive, the subkey path under it (empty means the hive itself) and the WOW64
// view flag that every open, create and delete ORs into its access mask.
struct KeyPath {
    HKEY root;
    std::wstring path;
    REGSAM view;  // KEY_WOW64_64KEY, KEY_WOW64_32KEY or 0
};

// Names must match exactly in letter case, in short or full form. Any other name ends in a usage
// failure rather than a returned value.
HKEY RootFromName(const std::wstring& name) {
    if (name == L"HKLM" || name == L"HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
    if (name == L"HKCU" || name == L"HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (name == L"HKU" || name == L"HKEY_USERS") return HKEY_USERS;
    if (name == L"HKCR" || name == L"HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
    Fail(kUsage, L"--root is HKLM, HKCU, HKU or HKCR, not " + name);
}

// "64" and "32" ask for that registry view explicitly. "default" adds no flag, so the process's
// own view applies.
REGSAM ViewFromName(const std::wstring& name) {
    if (name == L"64") return KEY_WOW64_64KEY;
    if (name == L"32") return KEY_WOW64_32KEY;
    if (name == L"default") return 0;
    Fail(kUsage, L"--view is 64, 32 or default, not " + name);
}

// --root is required, --key defaults to empty (the hive itself) and --view defaults to "64". For
// example, --root HKLM --key Software\X gives {HKEY_LOCAL_MACHINE, Software\X, KEY_WOW64_64KEY}.
KeyPath KeyFromArgs(const Args& args) {
    return {RootFromName(args.Text(L"root")), args.TextOr(L"key", L""), ViewFromName(args.TextOr(L"view", L"64"))};
}

// Opens an existing key with the requested access plus the view flag. A missing key becomes
// kNotFound, and any other status becomes an API failure that carries the status code. The
// returned unique_hkey closes the handle when it goes out of scope.
unique_hkey OpenKey(const KeyPath& key, REGSAM access) {
    unique_hkey handle;
    LONG status = RegOpenKeyExW(key.root, key.path.c_str(), 0, access | key.view, handle.put());
    if (status == ERROR_FILE_NOT_FOUND) Fail(kNotFound, L"no such key: " + key.path);
    if (status != ERROR_SUCCESS) FailApi(L"RegOpenKeyExW " + key.path, static_cast<unsigned long>(status));
    return handle;
}

// RegCreateKeyExW creates the key, and any missing keys above it, or opens it if it exists. No
// disposition is requested, so callers cannot tell which happened. Access is read plus write in
// the chosen view.
unique_hkey CreateKey(const KeyPath& key) {
    unique_hkey handle;
    LONG status = RegCreateKeyExW(key.root, key.path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE | key.view,
                                  nullptr, handle.put(), nullptr);
    if (status != ERROR_SUCCESS) FailApi(L"RegCreateKeyExW " + key.path, static_cast<unsigned long>(status));
    return handle;
}

// Types not listed here print as REG_OTHER. ValueLine also prints the numeric type_code, so the
// exact type is never lost.
const wchar_t* TypeName(DWORD type) {
    switch (type) {
        case REG_SZ: return L"REG_SZ";
        case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
        case REG_MULTI_SZ: return L"REG_MULTI_SZ";
        case REG_DWORD: return L"REG_DWORD";
        case REG_QWORD: return L"REG_QWORD";
        case REG_BINARY: return L"REG_BINARY";
        case REG_NONE: return L"REG_NONE";
        default: return L"REG_OTHER";
    }
}

// Text up to the first NUL (data need not be terminated).
std::wstring TextData(const std::vector<BYTE>& data) {
    // Integer division drops a trailing odd byte: 7 bytes give 3 characters. When there is no NUL,
    // find returns npos and substr keeps the whole text.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// Splits the data at each NUL into a JSON list of strings. For example, "a\0b\0\0" gives
// ["a","b"].
std::string MultiTextJson(const std::vector<BYTE>& data) {
    std::wstring all(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    std::vector<std::wstring> items;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find(L'\0', start);
        if (end == std::wstring::npos) end = all.size();
        // An empty item, as from two NULs in a row, is taken as the end of the list, so items
        // after it are not reported.
        if (end == start) break;
        items.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return JsonList(items);
}

// Writes each byte as two lowercase digits, high nibble first, quoted as a JSON string. For
// example, {0x0A, 0xFF} gives "0aff", and empty data gives "".
std::string HexBytes(const std::vector<BYTE>& data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (BYTE b : data) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return "\"" + hex + "\"";
}

std::string DataJson(DWORD type, const std::vector<BYTE>& data) {
    // Assembles bytes little-endian, lowest address lowest: {0x01, 0x02, 0x00, 0x00} gives 0x0201,
    // printed as 513.
    auto number = [&](size_t size) {
        unsigned long long value = 0;
        for (size_t i = 0; i < size && i < data.size(); ++i) value |= static_cast<unsigned long long>(data[i]) << (8 * i);
        return std::to_string(value);
    };
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: return JsonString(TextData(data));
        case REG_MULTI_SZ: return MultiTextJson(data);
        // A DWORD or QWORD whose size is not 4 or 8 bytes is shown as hex instead of being read as
        // a number.
        case REG_DWORD: return data.size() == 4 ? number(4) : HexBytes(data);
        case REG_QWORD: return data.size() == 8 ? number(8) : HexBytes(data);
        default: return HexBytes(data);
    }
}

// Builds the line without printing it, so callers such as DumpKey can add fields (for example
// "key") before Print.
JsonLine ValueLine(const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
    JsonLine line;
    line.Add("name", name).Add("type", TypeName(type)).Add("type_code", type).AddRaw("data", DataJson(type, data));
    return line;
}

// Stops at the first error and leaves it in `status`.
std::vector<std::wstring> SubkeyNames(HKEY key, LONG* status) {
    std::vector<std::wstring> names;
    // Enumerates by rising index until the API reports no more items. Names are built from the
    // returned length, not from a terminator.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Reset on every pass because the call overwrites it with the length of the name it wrote,
        // not counting the NUL.
        DWORD length = 256;
        *status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // Running out of subkeys is the normal end, so it is reported as success.
        if (*status == ERROR_NO_MORE_ITEMS) {
            *status = ERROR_SUCCESS;
            return names;
        }
        // Any other status ends the walk. The names gathered so far are returned, and the caller
        // decides whether to fail or report.
        if (*status != ERROR_SUCCESS) return names;
        names.emplace_back(name, length);
    }
}

// Turns any status other than ERROR_SUCCESS into an API failure named after the call.
void Require(LONG status, const wchar_t* call) {
    if (status != ERROR_SUCCESS) FailApi(call, static_cast<unsigned long>(status));
}

// Returns the first error, or ERROR_SUCCESS once every value was visited.
template <class Visit>
LONG ForEachValue(HKEY key, Visit visit) {
    // Asks once for the longest value name and the largest data size, and sizes both buffers from
    // them on every pass. A value that grows past these after the query makes RegEnumValueW fail,
    // and that status is returned.
    DWORD maxName = 0, maxData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData, nullptr,
                     nullptr);
    for (DWORD index = 0;; ++index) {
        // One extra character for the terminating NUL. The returned nameLength excludes it, and
        // resize trims it off.
        std::wstring name(maxName + 1, L'\0');
        // Two spare bytes beyond the largest data size, the size of one wide NUL.
        std::vector<BYTE> data(maxData + 2);
        DWORD nameLength = maxName + 1, dataSize = maxData + 2, type = 0;
        LONG status = RegEnumValueW(key, index, &name[0], &nameLength, nullptr, &type, data.data(), &dataSize);
        // The end of the values counts as success. Any other status stops the visit after the
        // values already passed to visit.
        if (status == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (status != ERROR_SUCCESS) return status;
        name.resize(nameLength);
        // Trims the buffer to the bytes actually returned, so the visitor never sees the spare
        // bytes.
        data.resize(dataSize);
        visit(name, type, data);
    }
}

using PathSet = std::set<std::wstring>;

// Relative paths separated by ';', compared without regard to letter case.
PathSet SkippedPaths(const std::wstring& list) {
    // Splits on ';', lowercases each piece and drops empty ones. For example, "Software\A;;B"
    // gives {"software\a", "b"}. The <= lets the piece after the last ';' be read, even when it is
    // empty.
    PathSet paths;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos) end = list.size();
        std::wstring path = list.substr(start, end - start);
        CharLowerW(&path[0]);
        if (!path.empty()) paths.insert(path.c_str());
        start = end + 1;
    }
    return paths;
}

// Takes the path by value so it can lowercase its own copy. The start key (empty path) is never
// skipped. Matching is on the whole relative path, and a skipped key's subkeys are never reached
// because DumpKey does not descend into it.
bool IsSkipped(const PathSet& skipped, std::wstring relative) {
    if (relative.empty()) return false;
    CharLowerW(&relative[0]);
    return skipped.count(relative.c_str()) != 0;
}

// Keys that cannot be opened (Wine's performance-data links) are listed with their error.
void DumpKey(const KeyPath& key, const std::wstring& relative, const PathSet& skipped) {
    unique_hkey handle;
    LONG status = RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_READ | key.view, handle.put());
    if (status != ERROR_SUCCESS) {
        JsonLine().Add("key", relative).Add("error", static_cast<long long>(status)).Print();
        return;
    }
    JsonLine().Add("key", relative).Print();
    LONG valuesStatus = ForEachValue(handle.get(), [&](const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
        ValueLine(name, type, data).Add("key", relative).Print();
    });
    LONG keysStatus = ERROR_SUCCESS;
    std::vector<std::wstring> subkeys = SubkeyNames(handle.get(), &keysStatus);
    // When both enumerations fail, only the values' status is reported.
    LONG failed = valuesStatus != ERROR_SUCCESS ? valuesStatus : keysStatus;
    if (failed != ERROR_SUCCESS) JsonLine().Add("key", relative).Add("error", static_cast<long long>(failed)).Print();
    for (const auto& sub : subkeys) {
        // Builds two paths: one relative to the dump's start, for output and skip matching, and
        // one from the hive, for opening the key.
        std::wstring childRelative = relative.empty() ? sub : relative + L"\\" + sub;
        if (IsSkipped(skipped, childRelative)) continue;
        KeyPath child = key;
        child.path = key.path.empty() ? sub : key.path + L"\\" + sub;
        DumpKey(child, childRelative, skipped);
    }
}

// REG_DWORD data is the parsed number cut to 32 bits, in host byte order (4 bytes). Strings keep
// their terminating NUL: "ab" becomes 6 bytes. The chosen type code is returned through typeCode.
std::vector<BYTE> WriteData(const std::wstring& type, const std::wstring& text, DWORD* typeCode) {
    if (type == L"REG_DWORD") {
        *typeCode = REG_DWORD;
        DWORD value = static_cast<DWORD>(ParseNumber(text, L"--data"));
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
        return std::vector<BYTE>(bytes, bytes + sizeof value);
    }
    if (type != L"REG_SZ" && type != L"REG_EXPAND_SZ") Fail(kUsage, L"--type is REG_SZ, REG_EXPAND_SZ or REG_DWORD");
    *typeCode = type == L"REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

// Splits "a\b\c" into "a\b" and "c".
std::pair<std::wstring, std::wstring> ParentAndName(const std::wstring& path) {
    // A path with no backslash has an empty parent, which means the hive itself. For example,
    // "Run" gives {"", "Run"}.
    size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {L"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

// An empty --value reads the key's default value. The first query asks only for the size. The loop
// then reads with a buffer of that size, and retries with the updated size while the call reports
// ERROR_MORE_DATA.
void RegRead(const Args& args) {
    KeyPath key = KeyFromArgs(args);
    unique_hkey handle = OpenKey(key, KEY_QUERY_VALUE);
    std::wstring name = args.TextOr(L"value", L"");
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<BYTE> data;
    // The program under test may write the value again between the two reads, longer than before.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS) break;
    }
    if (status == ERROR_FILE_NOT_FOUND) Fail(kNotFound, L"no value \"" + name + L"\" in " + key.path);
    if (status != ERROR_SUCCESS) FailApi(L"RegQueryValueExW", static_cast<unsigned long>(status));
    // Trims to the size the last successful read reported, in case the value became shorter than
    // the buffer.
    data.resize(size);
    ValueLine(name, type, data).Print();
}

// Prints one line per value. An enumeration error still fails the command after the lines already
// printed.
void RegValues(const Args& args) {
    unique_hkey handle = OpenKey(KeyFromArgs(args), KEY_QUERY_VALUE);
    Require(ForEachValue(handle.get(), [](const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
        ValueLine(name, type, data).Print();
    }), L"RegEnumValueW");
}

// Collects every name before printing, so an enumeration error prints no names at all.
void RegKeys(const Args& args) {
    unique_hkey handle = OpenKey(KeyFromArgs(args), KEY_ENUMERATE_SUB_KEYS);
    LONG status = ERROR_SUCCESS;
    std::vector<std::wstring> names = SubkeyNames(handle.get(), &status);
    Require(status, L"RegEnumKeyExW");
    for (const auto& name : names) JsonLine().Add("name", name).Print();
}

void RegDump(const Args& args) { DumpKey(KeyFromArgs(args), L"", SkippedPaths(args.TextOr(L"skip", L""))); }

// Converts --type and --data before creating the key, so bad input fails without creating
// anything. Afterwards it echoes the written value in the same form that reg-read prints.
void RegWrite(const Args& args) {
    KeyPath key = KeyFromArgs(args);
    std::wstring name = args.TextOr(L"value", L"");
    DWORD type = 0;
    std::vector<BYTE> data = WriteData(args.TextOr(L"type", L"REG_SZ"), args.Text(L"data"), &type);
    unique_hkey handle = CreateKey(key);
    LONG status = RegSetValueExW(handle.get(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS) FailApi(L"RegSetValueExW", static_cast<unsigned long>(status));
    ValueLine(name, type, data).Print();
}

// Reports created as true even when the key already existed, since CreateKey does not tell the two
// cases apart.
void RegCreateKey(const Args& args) {
    KeyPath key = KeyFromArgs(args);
    CreateKey(key);
    JsonLine().Add("key", key.path).Add("created", true).Print();
}

// Deletes in two steps. RegDeleteTreeW with no subkey name removes the key's subkeys and values
// but not the key. Then RegDeleteKeyExW removes the key through its parent, in the same view. The
// inner scope closes the key's own handle before that second step.
void RegDeleteKey(const Args& args) {
    KeyPath key = KeyFromArgs(args);
    if (key.path.empty()) Fail(kUsage, L"refusing to delete a root key");
    {
        unique_hkey handle = OpenKey(key, KEY_ALL_ACCESS);
        LONG status = RegDeleteTreeW(handle.get(), nullptr);
        if (status != ERROR_SUCCESS) FailApi(L"RegDeleteTreeW", static_cast<unsigned long>(status));
    }
    // For a key directly under the hive, the parent path is empty, so the hive itself is opened.
    auto [parentPath, name] = ParentAndName(key.path);
    KeyPath parentKey{key.root, parentPath, key.view};
    unique_hkey parent = OpenKey(parentKey, KEY_ALL_ACCESS);
    LONG status = RegDeleteKeyExW(parent.get(), name.c_str(), key.view, 0);
    if (status != ERROR_SUCCESS) FailApi(L"RegDeleteKeyExW", static_cast<unsigned long>(status));
    JsonLine().Add("key", key.path).Add("deleted", true).Print();
}

// An empty --value deletes the key's default value.
void RegDeleteValue(const Args& args) {
    KeyPath key = KeyFromArgs(args);
    unique_hkey handle = OpenKey(key, KEY_SET_VALUE);
    std::wstring name = args.TextOr(L"value", L"");
    LONG status = RegDeleteValueW(handle.get(), name.c_str());
    if (status == ERROR_FILE_NOT_FOUND) Fail(kNotFound, L"no value \"" + name + L"\" in " + key.path);
    if (status != ERROR_SUCCESS) FailApi(L"RegDeleteValueW", static_cast<unsigned long>(status));
    JsonLine().Add("name", name).Add("deleted", true).Print();
}

}  // namespace uidriver
