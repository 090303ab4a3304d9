/*
 * Opens the entry at a path without following links and reads its information. It adds the
 * reparse-point bit that the name query reports, so callers can tell links from plain folders.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/entry_win32.h"

namespace platform::win32 {

unique_file OpenWithoutFollowing(const WideString& path, DWORD access, DWORD share) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, and FILE_FLAG_BACKUP_SEMANTICS lets a
    // folder be opened.
    return unique_file(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> EntryInformation(const WideString& path, const unique_file& entry) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!entry || !::GetFileInformationByHandle(entry.get(), &information)) return std::nullopt;
    const DWORD named = ::GetFileAttributesW(path.c_str());
    if (named == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    // Only the reparse bit is taken from the name; every other field comes from the handle.
    information.dwFileAttributes |= named & FILE_ATTRIBUTE_REPARSE_POINT;
    return information;
}

bool IsLink(const BY_HANDLE_FILE_INFORMATION& information) {
    return (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsPlainFolder(const BY_HANDLE_FILE_INFORMATION& information) {
    // A junction has both bits set, so it does not count as a plain folder.
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(information);
}

}  // namespace platform::win32
