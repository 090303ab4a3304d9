/*
 * Removes what the install left outside its own folder: registry entries, desktop and startup
 * shortcuts, and Start menu folders. Every step takes its folders and key path from
 * UninstallContext and its names from CommonSettings, so BuildUninstallContext must have filled
 * them first. All registry work goes through the shared CommonSettings.SetupRegistry, each step
 * inside its own RegistryKeyScope.
 */
#include "uninstaller/uninstall_removal.h"

#include <string>

#include "common/common_settings.h"
#include "common/path_helpers.h"
#include "common/registry_key_scope.h"
#include "common/system_identification.h"
#include "install/remove_folder.h"
#include "platform/files.h"
#include "platform/service.h"
#include "uninstaller/uninstall_context.h"

using platform::RootKey;

namespace {

// Used with the current user's root here, and below with the Users root under the default profile,
// so the maker key goes from both.
const char* const MakerKeyFromRoot = "\\Software\\Q's";
const char* const DefaultUserMakerKey = ".DEFAULT\\Software\\Q's";

enum class Removal { Subkey, Value };

// One registry step: open the key without creating it, delete one item, close.
void RemoveFromKey(RootKey root, const std::string& key, Removal removal, const std::string& name) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(root);
    // Opened without creating, so a key that is already gone is skipped rather than made empty.
    if (!registry.OpenKey(key, false)) return;
    // A subkey is deleted directly; a value is first checked with ValueExists.
    if (removal == Removal::Subkey)
        registry.DeleteKey(name);
    else if (registry.ValueExists(name))
        registry.DeleteValue(name);
}

// `name` is one of the program's fixed names.
void DeleteFileIn(const std::string& folder, const std::string& name) {
    // An empty folder means the registry gave none, so nothing is deleted.
    if (!folder.empty()) platform::Use<platform::FileSystem>().DeleteFile(FixedNameIn(folder, name));
}

void RemoveMenuFolderUnder(const std::string& root, const platform::Text& folder) {
    // The root only gates the removal; the folder path was already built under it by
    // BuildUninstallContext.
    if (!root.empty()) RemoveFolder(folder);
}

}  // namespace

void RemoveRegistryEntries() {
    const std::string& name = CommonSettings.ShortName;
    const std::string currentVersion = CommonSettingsBlock::CurrentVersionKey;
    RemoveFromKey(RootKey::LocalMachine, UninstallContext.UninstallKeyPath, Removal::Subkey, name);
    // The "!" value sits under Run on NT and under RunServices elsewhere; the plain name is always
    // under Run.
    RemoveFromKey(RootKey::CurrentUser, currentVersion + (IsNtPlatform() ? "Run" : "RunServices"), Removal::Value,
                  "!" + name);
    RemoveFromKey(RootKey::CurrentUser, currentVersion + "Run", Removal::Value, name);
    RemoveFromKey(RootKey::CurrentUser, MakerKeyFromRoot, Removal::Subkey, name);
    RemoveFromKey(RootKey::Users, DefaultUserMakerKey, Removal::Subkey, name);
}

void DeleteShortcutFiles() {
    const UninstallContextBlock& c = UninstallContext;
    const CommonSettingsBlock& s = CommonSettings;
    DeleteFileIn(c.CommonDesktopFolder, s.EnglishDisplayName + ".lnk");
    DeleteFileIn(c.CommonDesktopFolder, s.RussianDisplayName + ".lnk");
    DeleteFileIn(c.UserDesktopFolder, s.EnglishDisplayName + ".lnk");
    DeleteFileIn(c.UserDesktopFolder, s.RussianDisplayName + ".lnk");
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    const std::string startupShortcut = c.StartupFolder + s.ShortName + ".lnk";
    // Named after ShortName, not the display names: "X" gives StartupFolder + "X.lnk".
    if (!c.StartupFolder.empty() && files.FileExists(startupShortcut)) files.DeleteFile(startupShortcut);
}

void RemoveMenuFolders() {
    const UninstallContextBlock& c = UninstallContext;
    // Both language names under both roots, since an earlier install may have used either
    // language.
    RemoveMenuFolderUnder(c.UserProgramsFolder, c.UserMenuFolderEnglish);
    RemoveMenuFolderUnder(c.UserProgramsFolder, c.UserMenuFolderRussian);
    RemoveMenuFolderUnder(c.MenuRootFolder, c.MenuFolder);
    RemoveMenuFolderUnder(c.MenuRootFolder, c.OtherMenuFolder);
}
