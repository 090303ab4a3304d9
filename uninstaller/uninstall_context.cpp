#include "uninstaller/uninstall_context.h"

#include <utility>
#include <vector>

#include "common/common_settings.h"
#include "common/install_folder_identity.h"
#include "common/made_folders.h"
#include "common/messages.h"
#include "common/path_helpers.h"
#include "common/registry_folders.h"
#include "common/registry_key_scope.h"
#include "common/system_identification.h"
#include "platform/service.h"
#include "platform/system.h"

using platform::RootKey;

UninstallContextBlock UninstallContext;

namespace {

void ReadSystemFolders(UninstallContextBlock& c) {
    ReadFolderValues(RootKey::LocalMachine, CommonSettingsBlock::CurrentVersionKey,
                {{"ProgramFilesDir", &c.ProgramFilesFolder}});
    c.UninstallAllowed = !c.ProgramFilesFolder.empty();
    // The system's Temp folder, not the user's: there no other user, nor the user's own
    // unelevated programs, may rename or replace a folder that the uninstaller makes.
    const std::string windowsFolder = platform::Use<platform::System>().WindowsFolder();
    c.TempFolder = windowsFolder.empty() ? std::string() : windowsFolder + "\\Temp\\";
    FolderValues machineFolders{{"Common Desktop", &c.CommonDesktopFolder}};
    if (IsNtPlatform()) machineFolders.emplace_back("Common Programs", &c.MenuRootFolder);
    ReadFolderValues(RootKey::LocalMachine, ShellFoldersKey, machineFolders);
    ReadFolderValues(RootKey::CurrentUser, ShellFoldersKey,
                {{"Programs", &c.UserProgramsFolder}, {"Desktop", &c.UserDesktopFolder}, {"Startup", &c.StartupFolder}});
}

// A text value of the uninstall entry; empty without the entry or the value, or for a value that is
// not text.
std::string EntryText(const std::string& entryKey, const char* name) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(RootKey::LocalMachine);
    if (!registry.OpenKey(entryKey, false)) return {};
    try {
        return registry.ReadString(name);
    } catch (const platform::RegistryError&) {
        return {};
    }
}

// The folder that the uninstall entry names; empty without a usable entry: a value that is not
// text counts as none.
std::string EntryInstallFolder(const std::string& entryKey) {
    try {
        return UninstallEntryFolder(entryKey);
    } catch (const platform::RegistryError&) {
        return {};
    }
}

}  // namespace

bool BuildUninstallContext() {
    UninstallContextBlock& c = UninstallContext;
    const CommonSettingsBlock& s = CommonSettings;
    c.MenuRootFolder.clear();
    try {
        ReadSystemFolders(c);
    } catch (const platform::RegistryError&) {
        ShowNoRegistryAccess();
        return false;
    }
    c.UninstallKeyPath = std::string(CommonSettingsBlock::CurrentVersionKey) + "Uninstall\\";
    if (c.MenuRootFolder.size() < 2) c.MenuRootFolder = c.UserProgramsFolder;
    c.MenuFolder = FixedNameIn(c.MenuRootFolder, s.DisplayName() + "\\");
    c.OtherMenuFolder =
        FixedNameIn(c.MenuRootFolder, (s.InterfaceIsRussian ? s.EnglishDisplayName : s.RussianDisplayName) + "\\");
    c.UserMenuFolderEnglish = FixedNameIn(c.UserProgramsFolder, s.EnglishDisplayName + "\\");
    c.UserMenuFolderRussian = FixedNameIn(c.UserProgramsFolder, s.RussianDisplayName + "\\");
    c.InstallFolder = c.ProgramFilesFolder + s.ShortName;
    const std::string entryKey = c.UninstallKeyPath + s.ShortName;
    const std::string entryFolder = EntryInstallFolder(entryKey);
    if (!entryFolder.empty()) c.InstallFolder = entryFolder;
    // Whenever the entry records one: it only narrows what is removed.
    c.InstallFolderId = ParseInstallFolderId(EntryText(entryKey, InstallFolderIdValue));
    AppendBackslash(c.InstallFolder);
    c.MadeParentFolders = MadeFoldersAbove(EntryText(entryKey, MadeFoldersValue), c.InstallFolder);
    return true;
}
