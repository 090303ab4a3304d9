#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"

namespace platform::win32 {

// The folder held when neither it nor a folder above it is a link and its handle names `path`.
std::unique_ptr<HeldFolder> HoldFolderWithoutLinks(const Text& path);
// The identity of the file this process was started from.
std::optional<FileId> RunningProgramFileId();

}  // namespace platform::win32
