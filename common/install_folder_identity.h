#pragma once
#include <optional>
#include <string>

#include "platform/files.h"

// The installation folder's identity as the setup found it when it made or confirmed the folder,
// kept beside the uninstall entry where only administrators can change it. The uninstaller
// removes a folder only while it is still that folder.
extern const char* const InstallFolderIdValue;

// "vvvvvvvv-iiiiiiiiiiiiiiii": the volume's serial number and the folder's index, in hex digits.
std::string InstallFolderIdText(const platform::FileId& id);
// The identity a text of that form gives; empty for any other text.
std::optional<platform::FileId> ParseInstallFolderId(const std::string& text);
