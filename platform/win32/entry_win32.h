#pragma once
// What is at a path: the entry itself, a link opened rather than followed.
#include "platform/win32/windows_api.h"

#include <optional>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The entry at `path` itself, never what a link names; a folder needs backup semantics to be
// opened at all.
unique_file OpenWithoutFollowing(const WideString& path, DWORD access, DWORD share = ShareAll);

// The information of `entry`, opened at `path`, with the reparse-point bit that either the handle
// or the name reports: the query by name answers for a link itself, and Wine tells a link only
// that way (its handle reports the folder the link names). Empty when either cannot be read.
std::optional<BY_HANDLE_FILE_INFORMATION> EntryInformation(const WideString& path, const unique_file& entry);

bool IsLink(const BY_HANDLE_FILE_INFORMATION& information);
// A folder, and not a link or junction.
bool IsPlainFolder(const BY_HANDLE_FILE_INFORMATION& information);

}  // namespace platform::win32
