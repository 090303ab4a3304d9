/*
 * Reads folder paths from the registry through the shared SetupRegistry. Each function holds a
 * RegistryKeyScope so the key it opened is closed on return or throw.
 */
#include "common/registry_folders.h"

#include "common/path_helpers.h"
#include "common/registry_key_scope.h"

void ReadFolderValues(platform::RootKey root, const std::string& key, const FolderValues& folders) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(root);
    // Not created when missing (false). Every folder of a key that does not open becomes empty,
    // and AppendBackslash leaves it empty.
    const bool opened = registry.OpenKey(key, false);
    for (const auto& [name, folder] : folders) {
        *folder = opened ? registry.ReadString(name) : std::string();
        AppendBackslash(*folder);
    }
}

std::string UninstallEntryFolder(const std::string& entryKey) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(platform::RootKey::LocalMachine);
    if (!registry.OpenKey(entryKey, false)) return {};
    // A missing value gives empty text here, which FolderOfUninstallString turns into no folder.
    return FolderOfUninstallString(registry.ReadString("UninstallString"));
}
