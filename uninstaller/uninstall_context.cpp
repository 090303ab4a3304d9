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

struct EntryFolder {
    std::string folder;
    std::optional<platform::FileId> id;
};

// The folder that the uninstall entry names, with the identity the setup recorded for it; an
// empty folder without a usable entry. A value that is not text, or has no backslash before
// its end, counts as no entry; an identity that is not text or not of its form, as none.
EntryFolder EntryInstallFolder(const std::string& entryKey) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(RootKey::LocalMachine);
    if (!registry.OpenKey(entryKey, false) || !registry.ValueExists("UninstallString")) return {};
    EntryFolder entry;
    try {
        entry.folder = FolderOfUninstallString(registry.ReadString("UninstallString"));
    } catch (const platform::RegistryError&) {
        return {};
    }
    try {
        if (registry.ValueExists(InstallFolderIdValue))
            entry.id = ParseInstallFolderId(registry.ReadString(InstallFolderIdValue));
    } catch (const platform::RegistryError&) {
    }
    return entry;
}

// The entry's record of the folders the setup made; empty without one, or one that is not text.
std::string EntryMadeFolders(const std::string& entryKey) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    registry.SetRootKey(RootKey::LocalMachine);
    if (!registry.OpenKey(entryKey, false)) return {};
    try {
        return registry.ReadString(MadeFoldersValue);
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
    const EntryFolder entry = EntryInstallFolder(c.UninstallKeyPath + s.ShortName);
    if (!entry.folder.empty()) c.InstallFolder = entry.folder;
    c.InstallFolderId = entry.id;
    AppendBackslash(c.InstallFolder);
    c.MadeParentFolders = MadeFoldersAbove(EntryMadeFolders(c.UninstallKeyPath + s.ShortName), c.InstallFolder);
    return true;
}
