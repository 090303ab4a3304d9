#pragma once
// The folders both programs read from the registry: the system's Program Files and the shell folders.
#include <string>
#include <utility>
#include <vector>

#include "common/common_settings.h"
#include "platform/registry.h"

inline const std::string ShellFoldersKey = std::string(CommonSettingsBlock::CurrentVersionKey) + "Explorer\\Shell Folders";

// Each named value of one key read as text into its folder, with a backslash added; a key that
// cannot be opened, or a value that is missing, gives an empty folder. The key is closed again,
// also when a value that is not text throws RegistryError.
using FolderValues = std::vector<std::pair<const char*, std::string*>>;
void ReadFolderValues(platform::RootKey root, const std::string& key, const FolderValues& folders);
