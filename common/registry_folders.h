#pragma once
// The folders both programs read from the registry: the system's Program Files, the shell folders
// and the folder of the product's uninstall entry.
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

// The folder named by the "UninstallString" of the uninstall entry `entryKey` under
// HKEY_LOCAL_MACHINE (FolderOfUninstallString); empty when the key cannot be opened, has no such
// value, or the value names no folder. A value that is not text throws RegistryError after the key
// is closed: the setup lets it pass, the uninstaller counts it as no entry.
std::string UninstallEntryFolder(const std::string& entryKey);
