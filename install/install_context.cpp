/*
 * Fills the installation fields of CommonSettings at start-up: Program Files, the machine's and
 * the user's shell folders, menu folders built from the product's fixed names, and a default
 * TargetFolder. An earlier installation's uninstall entry overrides that default, looked up first
 * in the native view and then under WOW6432Node. An entry found only there is remembered in
 * PreviousWowEntryKey. Returns false only when the user's shell folder cannot be read.
 */
#include "install/install_context.h"

#include "common/common_settings.h"
#include "common/messages.h"
#include "common/path_helpers.h"
#include "common/registry_folders.h"
#include "common/system_identification.h"
#include "platform/service.h"
#include "platform/system.h"

using platform::RootKey;

namespace {

// The machine's shell folders; the programs menu only on the NT family.
void ReadMachineShellFolders() {
    CommonSettingsBlock& s = CommonSettings;
    FolderValues folders{{"Common Desktop", &s.CommonDesktopFolder}};
    if (IsNtPlatform()) folders.emplace_back("Common Programs", &s.MenuRootFolder);
    ReadFolderValues(RootKey::LocalMachine, ShellFoldersKey, folders);
}

}  // namespace

std::string Wow64ViewPath(const std::string& path) {
    // Inserts WOW6432Node after the first key step: "Software\X\" gives "Software\WOW6432Node\X\".
    // A path with no backslash is returned unchanged.
    const std::size_t backslash = path.find('\\');
    if (backslash == std::string::npos) return path;
    return path.substr(0, backslash + 1) + "WOW6432Node\\" + path.substr(backslash + 1);
}

bool BuildInstallContext() {
    CommonSettingsBlock& s = CommonSettings;
    const std::string currentVersion = CommonSettingsBlock::CurrentVersionKey;
    // Cleared first: where the machine's programs menu is not read, it stays empty and the check
    // below falls back to the user's programs folder.
    s.MenuRootFolder.clear();
    ReadFolderValues(RootKey::LocalMachine, currentVersion, {{"ProgramFilesDir", &s.ProgramFilesFolder}});
    s.IsAdministrator = platform::Use<platform::System>().IsUserAnAdmin();
    ReadMachineShellFolders();
    try {
        ReadFolderValues(RootKey::CurrentUser, ShellFoldersKey, {{"Programs", &s.UserProgramsFolder}});
    } catch (const platform::RegistryError&) {
        // Only the user's read is caught here; a RegistryError from the machine's reads above
        // escapes to the caller.
        ShowNoRegistryAccess();
        return false;
    }
    s.UninstallKeyPath = currentVersion + "Uninstall\\";
    // A missing value stays empty after AppendBackslash, so a length under 2 catches it.
    if (s.MenuRootFolder.size() < 2) s.MenuRootFolder = s.UserProgramsFolder;
    // The menu folder uses the interface language's name. The user's menu folders of both names
    // are built, so an earlier folder under either name can be found.
    s.MenuFolder = FixedNameIn(s.MenuRootFolder, s.DisplayName() + "\\");
    s.UserMenuFolderRussian = FixedNameIn(s.UserProgramsFolder, s.RussianDisplayName + "\\");
    s.UserMenuFolderEnglish = FixedNameIn(s.UserProgramsFolder, s.EnglishDisplayName + "\\");
    // ProgramFilesFolder already ends in a backslash from ReadFolderValues, so the short name
    // becomes a folder under it.
    s.TargetFolder = s.ProgramFilesFolder + s.ShortName;

    std::string previous = UninstallEntryFolder(s.UninstallKeyPath + s.ShortName);
    s.PreviousWowEntryKey.clear();
    if (previous.empty()) {
        // Only when the native view has no entry folder is the 32-bit view tried, under the same
        // product key.
        const std::string wowEntry = Wow64ViewPath(s.UninstallKeyPath) + s.ShortName;
        previous = UninstallEntryFolder(wowEntry);
        if (!previous.empty()) s.PreviousWowEntryKey = wowEntry;
    }
    // An earlier installation's folder takes the place of the default.
    if (!previous.empty()) s.TargetFolder = previous;
    AppendBackslash(s.TargetFolder);
    return true;
}
