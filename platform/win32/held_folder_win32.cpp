/*
 * Holds a folder open by handle so that listing, deleting, moving and opening subfolders act on
 * that folder even if names around it change. HoldFolderWithoutLinks accepts a path only when
 * every folder from the root down is plain, checked both before and after opening, and the
 * handle's final path names the same path. Entries are opened relative to the held handle through
 * native calls that open a link itself rather than what it names. Names from a listing are
 * remembered in UTF-16, so a narrow name that lost characters still reaches the listed entry.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/held_folder_win32.h"

#include <winternl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/win32/entry_win32.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_calls_win32.h"
#include "platform/win32/system_function_win32.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

constexpr NTSTATUS NoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr ULONG FileRenameClass = 10;
constexpr ULONG OpenExisting = 1;           // FILE_OPEN
constexpr ULONG SynchronousIo = 0x00000020;  // FILE_SYNCHRONOUS_IO_NONALERT
// A held folder is shared for reading and writing, not for deleting: no one renames or deletes it
// while it is held.
constexpr DWORD HeldShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return information;
}

// Volume serial number plus the 64-bit index built from its high and low halves identify a file
// whatever path reaches it.
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return FileId{information.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// Where the root of a full path ends: after "X:\" or after "\\server\share\"; 0 for another path.
std::size_t RootLength(const WideString& path) {
    // "C:\Data\x" gives 3; "\\srv\share\x" gives 12, just past the backslash after the share.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.compare(0, 2, L"\\\\") != 0) return 0;
    const std::size_t server = path.find(L'\\', 2);
    if (server == WideString::npos) return 0;
    const std::size_t share = path.find(L'\\', server + 1);
    // A UNC path with no backslash after the share has no root and is refused.
    return share == WideString::npos ? 0 : share + 1;
}

// Each folder from the root down to `path`'s parent is a plain folder, no link or junction.
// Stepped in UTF-16, where a backslash is never part of another character.
bool NoLinkAbove(const WideString& path) {
    const std::size_t root = RootLength(path);
    // A path with no recognised root is refused.
    if (root == 0) return false;
    // Each prefix that ends before a backslash is checked: for C:\A\B\C that is C:\A, then C:\A\B;
    // the last component is left to the caller.
    for (std::size_t end = path.find(L'\\', root); end != WideString::npos; end = path.find(L'\\', end + 1)) {
        const WideString stepPath = path.substr(0, end);
        const std::optional<BY_HANDLE_FILE_INFORMATION> information =
            EntryInformation(stepPath, OpenWithoutFollowing(stepPath, FILE_READ_ATTRIBUTES));
        if (!information || !IsPlainFolder(*information)) return false;
    }
    return true;
}

WideString UpperCase(WideString text) {
    // Both sides of the comparison are upper-cased, as names on Windows compare without case.
    if (!text.empty()) ::CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Whether the handle's own path is `path`: a link swapped in above it while it was opened shows
// there. Windows before Vista cannot tell; the walk above then stands alone.
bool HandleNamesPath(HANDLE handle, const WideString& path) {
    using Function = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    auto finalPath = SystemFunction<Function>("kernel32.dll", "GetFinalPathNameByHandleW");
    if (!finalPath) return true;
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = finalPath(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    // A buffer that is too small makes the call return the size it needs; the buffer grows once
    // and the call is repeated.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = finalPath(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    // Zero is failure, and a length that still does not fit also fails the match.
    if (length == 0 || length >= buffer.size()) return false;
    WideString named(buffer.data(), length);
    const WideString uncPrefix = L"\\\\?\\UNC\\";
    const WideString localPrefix = L"\\\\?\\";
    if (named.compare(0, uncPrefix.size(), uncPrefix) == 0)
        named = L"\\\\" + named.substr(uncPrefix.size());
    else if (named.compare(0, localPrefix.size(), localPrefix) == 0)
        named = named.substr(localPrefix.size());
    return UpperCase(named) == UpperCase(path);
}

class Win32HeldFolder : public HeldFolder {
public:
    Win32HeldFolder(unique_file handle, FileId id, WideString path)
        : handle_(std::move(handle)), id_(id), path_(std::move(path)) {}
    FileId Id() const override { return id_; }

    // Lists with the native directory query in rounds, restarting the scan on the first round
    // only; each buffer holds records chained by NextEntryOffset, the last with zero.
    std::vector<Entry> Entries() override {
        std::vector<Entry> entries;
        const NativeCalls& native = NativeCalls::Get();
        // 8192 eight-byte units, 65536 bytes, aligned to 8 bytes for the records.
        std::vector<std::uint64_t> buffer(8192);  // aligned for the records
        for (BOOLEAN restart = TRUE;; restart = FALSE) {
            IO_STATUS_BLOCK status{};
            const NTSTATUS result = native.queryDirectory(
                handle_.get(), nullptr, nullptr, nullptr, &status, buffer.data(),
                static_cast<ULONG>(buffer.size() * sizeof(buffer[0])), FileDirectoryInformation, FALSE, nullptr, restart);
            // The end of the listing and any failure both stop the loop; what was read so far is
            // returned.
            if (result == NoMoreFiles || result < 0) break;
            const char* record = reinterpret_cast<const char*>(buffer.data());
            for (;;) {
                const auto* information = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(record);
                const WideString name(information->FileName, information->FileNameLength / sizeof(WCHAR));
                if (name != L"." && name != L"..") entries.push_back(EntryFor(name, information->FileAttributes));
                if (information->NextEntryOffset == 0) break;
                record += information->NextEntryOffset;
            }
        }
        return entries;
    }

    bool DeleteFile(const std::string& name) override {
        // Opened relative to the held folder with delete access, and a link itself rather than
        // what it names, then marked for deletion on that handle.
        const unique_file file = OpenEntry(name, DELETE | SYNCHRONIZE);
        if (!file) return false;
        return MarkForDeletion(file.get());
    }

    bool MoveFileInto(const std::string& name, HeldFolder& target, const std::string& newName) override {
        auto* into = dynamic_cast<Win32HeldFolder*>(&target);
        if (!into) return false;
        const unique_file file = OpenEntry(name, DELETE | SYNCHRONIZE);
        if (!file) return false;
        // Code page 0 is the ANSI code page.
        const WideString wideName = WideText(newName, 0);
        // Whole 8-byte units past the record plus the name, rounded up: a 5-character name adds 10
        // bytes before the division.
        std::vector<std::uint64_t> buffer(
            (sizeof(FILE_RENAME_INFORMATION) + wideName.size() * sizeof(WCHAR)) / sizeof(std::uint64_t) + 1);
        auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
        // An existing entry of the new name makes the rename fail instead of being replaced.
        rename->ReplaceIfExists = FALSE;
        // With RootDirectory set, the new name is taken relative to the target's held handle, so
        // the file lands in that very folder.
        rename->RootDirectory = into->handle_.get();
        rename->FileNameLength = static_cast<ULONG>(wideName.size() * sizeof(WCHAR));
        wideName.copy(rename->FileName, wideName.size());
        IO_STATUS_BLOCK status{};
        // An NTSTATUS of zero or above counts as success.
        return NativeCalls::Get().setInformation(file.get(), &status, rename,
                                                 static_cast<ULONG>(buffer.size() * sizeof(buffer[0])),
                                                 static_cast<FILE_INFORMATION_CLASS>(FileRenameClass)) >= 0;
    }

    std::unique_ptr<HeldFolder> HoldSubfolder(const std::string& name) override {
        const WideString path = path_ + L"\\" + WideName(name);
        // Opened as a folder through the held handle with deleting not shared, then refused unless
        // it is a plain folder.
        unique_file folder = OpenEntry(name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       FILE_DIRECTORY_FILE, HeldShare);
        const std::optional<BY_HANDLE_FILE_INFORMATION> information = EntryInformation(path, folder);
        if (!information || !IsPlainFolder(*information)) return nullptr;
        return std::make_unique<Win32HeldFolder>(std::move(folder), IdOf(*information), path);
    }

    // Opened again by its path for deletion, and deleted only if that is this same folder: the
    // held handle has no right to delete, which a running program's current folder would refuse.
    bool RemoveIfEmpty() override {
        // The held handle does not share deleting and would block the open below, so it is closed
        // first.
        handle_.reset();
        const unique_file again = OpenWithoutFollowing(path_, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE);
        const std::optional<BY_HANDLE_FILE_INFORMATION> information = EntryInformation(path_, again);
        // The id comparison keeps a different folder that now sits at the same path from being
        // removed.
        if (!information || !IsPlainFolder(*information) || IdOf(*information) != id_) return false;
        return MarkForDeletion(again.get());
    }

private:
    // `name` as the listing gave it, when it was listed; else read in the ANSI code page.
    WideString WideName(const std::string& name) const {
        const auto listed = listedNames_.find(name);
        return listed != listedNames_.end() ? listed->second : WideText(name, 0);
    }

    // The entry opened relative to the held folder, a link itself rather than what it names.
    unique_file OpenEntry(const std::string& name, ACCESS_MASK access, ULONG options = FILE_NON_DIRECTORY_FILE,
                          ULONG share = ShareAll) const {
        WideString wide = WideName(name);
        // UNICODE_STRING lengths are in bytes; the local copy gives Buffer the non-const pointer
        // it takes.
        UNICODE_STRING path{static_cast<USHORT>(wide.size() * sizeof(WCHAR)), static_cast<USHORT>(wide.size() * sizeof(WCHAR)),
                            &wide[0]};
        OBJECT_ATTRIBUTES attributes{};
        attributes.Length = sizeof(attributes);
        attributes.RootDirectory = handle_.get();
        attributes.ObjectName = &path;
        // Names are looked up without regard to case, as Windows paths are.
        attributes.Attributes = OBJ_CASE_INSENSITIVE;
        IO_STATUS_BLOCK status{};
        HANDLE opened = INVALID_HANDLE_VALUE;
        const NTSTATUS result = NativeCalls::Get().createFile(
            &opened, access, &attributes, &status, nullptr, 0, share, OpenExisting, options | FILE_OPEN_REPARSE_POINT | SynchronousIo, nullptr, 0);
        // On failure the owner holds INVALID_HANDLE_VALUE and tests false.
        return unique_file(result >= 0 ? opened : INVALID_HANDLE_VALUE);
    }

    Entry EntryFor(const WideString& wideName, ULONG attributes) {
        Entry entry;
        // The exact ANSI name if the code page can hold it, else the closest; the map keeps the
        // UTF-16 original under that name for WideName.
        entry.name = ExactNarrowText(wideName, 0).value_or(NarrowText(wideName, 0));
        listedNames_[entry.name] = wideName;
        entry.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Options 0 open files and folders alike; an entry that cannot be opened keeps its default
        // id.
        const unique_file opened = OpenEntry(entry.name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0);
        if (const auto information = opened ? InformationOf(opened.get()) : std::nullopt) entry.id = IdOf(*information);
        return entry;
    }

    unique_file handle_;
    FileId id_;
    WideString path_;
    std::map<std::string, WideString> listedNames_;
};

}  // namespace

std::unique_ptr<HeldFolder> HoldFolderWithoutLinks(const Text& text) {
    // Windows reads "/" as a separator too; the walk and the final-path comparison step by "\\".
    WideString path = WideText(text);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // Checked before opening and again after, so a link placed above the folder between the check
    // and the open is caught.
    if (!NativeCalls::Get().Complete() || !NoLinkAbove(path)) return nullptr;
    unique_file folder = OpenWithoutFollowing(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, HeldShare);
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = EntryInformation(path, folder);
    if (!information || !IsPlainFolder(*information) || !NoLinkAbove(path) || !HandleNamesPath(folder.get(), path))
        return nullptr;
    return std::make_unique<Win32HeldFolder>(std::move(folder), IdOf(*information), path);
}

std::optional<FileId> RunningProgramFileId() {
    // 32768 wide characters hold the longest extended path.
    std::vector<wchar_t> path(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut short.
    if (length == 0 || length >= path.size()) return std::nullopt;
    // Only attributes are requested and every kind of sharing is allowed, so the open does not
    // conflict with other handles to the program.
    const unique_file program(::CreateFileW(path.data(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = program ? InformationOf(program.get()) : std::nullopt;
    if (!information) return std::nullopt;
    return IdOf(*information);
}

}  // namespace platform::win32
