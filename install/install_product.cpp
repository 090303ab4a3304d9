#include "install/install_product.h"

#include <exception>

#include "common/common_settings.h"
#include "common/install_folder_identity.h"
#include "common/made_folders.h"
#include "common/messages.h"
#include "common/path_helpers.h"
#include "common/path_links.h"
#include "common/registry_key_scope.h"
#include "install/folder_size.h"
#include "install/install_folder.h"
#include "install/installation_run.h"
#include "install/installed_files.h"
#include "install/kept_aside.h"
#include "install/kept_entry.h"
#include "install/remove_folder.h"
#include "install/shell_link.h"
#include "install/undo_journal.h"
#include "install/web_address.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/service.h"

using platform::Text;

namespace {

bool ShowNoRightsMessage() {
    ShowErrorMessage("You have no right to add/remove programs!\r\nPlease contact your system administrator.",
                     "У Вас нет права устанавливать программы!\r\nОбратитесь к системному администратору.");
    return false;
}

// After a run that failed, once it has been undone.
void ShowNotCompletedMessage(bool everythingUndone) {
    if (everythingUndone)
        ShowErrorMessage("The installation was not completed.\r\nNothing has been changed on your computer.",
                         "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено.");
    else
        ShowErrorMessage("The installation was not completed.\r\nNot every change could be undone.",
                         "Установка не завершена.\r\nНе все изменения удалось отменить.");
}

// Only a full path names the same folder whatever the current directory is.
bool IsAbsolutePath(const Text& path) { return PathRootLength(path.Joined()) != 0; }

std::string HelpAddress() { return std::string(ProductWebAddress) + "/" + CommonSettings.ShortName + ".htm"; }

// Values 1 to 14 of the uninstall entry, in the order the list of programs shows them.
void WriteEntryValues(KeptEntryWriter& entry) {
    const CommonSettingsBlock& s = CommonSettings;
    entry.WriteString("DisplayName", Text::Russian(s.DisplayName()));
    entry.WriteString("UninstallString", s.TargetFolder + UninstallerFileName);
    entry.WriteString("DisplayIcon", ProductExecutablePath());
    entry.WriteString("DisplayVersion", s.VersionText);
    entry.WriteInteger("VersionMajor", s.VersionMajor);
    entry.WriteInteger("VersionMinor", s.VersionMinor);
    entry.WriteString("InstallLocation", WithoutTrailingBackslash(s.TargetFolder));
    entry.WriteString("InstallDate", InstallDateText());
    entry.WriteString("Publisher", Text::Russian(s.InterfaceIsRussian ? "Студия Морвален" : "Morvalen Studio"));
    entry.WriteString("URLInfoAbout", ProductWebAddress);
    entry.WriteString("HelpLink", HelpAddress());
    entry.WriteString("URLUpdateInfo", HelpAddress());
    entry.WriteInteger("NoModify", 1);
    entry.WriteInteger("NoRepair", 1);
    // Folders this run made above the installation folder, for the uninstaller to remove; a run
    // that made none leaves what an earlier one recorded.
    const std::string made = MadeFoldersText(MadeFoldersAbove(MadeFoldersText(s.FoldersMadeForTarget), s.TargetFolder));
    if (!made.empty()) entry.WriteString(MadeFoldersValue, made);
}

std::string UninstallEntryKey() { return CommonSettings.UninstallKeyPath + CommonSettings.ShortName; }

// True when this run made the key.
bool OpenUninstallEntry(platform::Registry& registry) {
    registry.SetRootKey(platform::RootKey::LocalMachine);
    const std::string key = UninstallEntryKey();
    const bool existed = registry.OpenKey(key, false);
    if (!existed) InstallJournal.Record(UndoStep::Made(UndoStep::Kind::MadeEntryKey, key));
    if (!existed && !registry.OpenKey(key, true)) throw platform::RegistryError("Cannot open '" + key + "'");
    return !existed;
}

// Folders of earlier installations under both names, and the product's menu folder with
// all it holds, kept aside until the run has succeeded; one that cannot be moved aside is
// removed, as before there was a way back. A relative path would name a folder under the
// current directory: skipped.
void RemoveOldMenuFolders() {
    const CommonSettingsBlock& s = CommonSettings;
    for (const Text* folder : {&s.UserMenuFolderEnglish, &s.UserMenuFolderRussian, &s.MenuFolder})
        if (IsAbsolutePath(*folder) && !KeepFolderAside(*folder, InstallJournal)) RemoveFolder(*folder);
}

void CreateFolders() {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    if (IsAbsolutePath(CommonSettings.MenuFolder) && files.CreateDirectory(CommonSettings.MenuFolder))
        InstallJournal.Record(UndoStep::Made(UndoStep::Kind::MadeMenuFolder, CommonSettings.MenuFolder));
    if (files.CreateSecuredDirectory(CommonSettings.TargetFolder, InstallFolderSecurity))
        InstallJournal.Record(UndoStep::Made(UndoStep::Kind::MadeFolder, CommonSettings.TargetFolder));
}

// A shortcut file this run writes: an earlier one in its place is kept aside, and a run that
// fails takes the new one away again. The file is not written when the earlier one stays.
bool KeepPlaceFor(const Text& file) { return KeepAsideForNewFile(file, InstallJournal); }

void CreateShellLinkKept(const std::string& target, const Text& linkFile, const Text& title) {
    if (KeepPlaceFor(linkFile)) CreateShellLink(target, linkFile, "", title, 0);
}

// The folder as it is now, for the uninstaller to know it again; a folder that cannot be held
// without a link (or is missing) has no identity worth keeping, and an earlier one goes.
void RecordInstallFolderId(KeptEntryWriter& entry) {
    const std::unique_ptr<platform::HeldFolder> folder =
        platform::Use<platform::FileSystem>().HoldFolder(WithoutTrailingBackslash(CommonSettings.TargetFolder));
    if (folder)
        entry.WriteString(InstallFolderIdValue, InstallFolderIdText(folder->Id()));
    else
        entry.DeleteValue(InstallFolderIdValue);
}

void CreateShortcuts(bool desktopShortcut) {
    const CommonSettingsBlock& s = CommonSettings;
    const Text programLink = Text::Russian(s.DisplayName() + ".lnk");
    const Text title = Text::Russian(s.Title());
    if (IsAbsolutePath(s.MenuFolder)) CreateShellLinkKept(ProductExecutablePath(), s.MenuFolder + programLink, title);
    if (desktopShortcut && IsAbsolutePath(s.CommonDesktopFolder))
        CreateShellLinkKept(ProductExecutablePath(), FixedNameIn(s.CommonDesktopFolder, s.DisplayName() + ".lnk"),
                            title);
    const Text uninstallLink = Text::Russian(s.InterfaceIsRussian ? "Удаление программы.lnk" : "Uninstall the program.lnk");
    // "Uninstall.exe" with a capital U, as this shortcut has always named it, while the entry and
    // the file list write "uninstall.exe": file names ignore case, so both are the same file.
    if (IsAbsolutePath(s.MenuFolder))
        CreateShellLinkKept(s.TargetFolder + "Uninstall.exe", s.MenuFolder + uninstallLink, title);
}

void RecordEstimatedSize(KeptEntryWriter& entry) {
    const std::int32_t sizeKB = FolderSizeKB(CommonSettings.TargetFolder);
    if (sizeKB != -1) entry.WriteInteger("EstimatedSize", sizeKB);
}

void WriteWebSiteShortcut() {
    const CommonSettingsBlock& s = CommonSettings;
    if (!IsAbsolutePath(s.MenuFolder)) return;
    const Text name = Text::Russian(s.InterfaceIsRussian ? "Интернет-сайт программы.url" : "Program's website.url");
    const std::string text = "[InternetShortcut]\r\nURL=" + std::string(ProductWebAddress) + "\r\n";
    if (KeepPlaceFor(s.MenuFolder + name))
        platform::Use<platform::FileSystem>().WriteFile(s.MenuFolder + name, text.data(), text.size());
}

// Steps after the rights check; a registry failure escapes as an exception.
bool RegisterAndInstall(bool desktopShortcut) {
    // Looked at again: the settings page looked minutes ago, and a folder above may be the user's.
    if (PathPassesThroughLink(CommonSettings.TargetFolder)) {
        ShowFolderThroughLinkWarning();
        return false;
    }
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    RegistryKeyScope scope(registry);
    // The entry's key stays open through the folders, the files and the shortcuts: "EstimatedSize"
    // is known only once the files are in, and goes into this same key, not one opened again.
    KeptEntryWriter entry(registry, UninstallEntryKey(), OpenUninstallEntry(registry), InstallJournal);
    // The folders the wizard made for the target are this run's too. Recorded once the entry's
    // key is known to be new or not: the record lies under it.
    for (const std::string& folder : CommonSettings.FoldersMadeForTarget)
        InstallJournal.Record(UndoStep::Made(UndoStep::Kind::MadeFolder, folder));
    WriteEntryValues(entry);
    RemoveOldMenuFolders();
    CreateFolders();
    RecordInstallFolderId(entry);
    if (!RunInstallation()) return false;
    CreateShortcuts(desktopShortcut);
    RecordEstimatedSize(entry);
    registry.CloseKey();
    // Nothing from here on can fail: a run ended by force now is completed by the next, not undone.
    InstallJournal.MarkSucceeded();
    // The entry now lives in this view; the one of a 32-bit-view installation goes.
    if (!CommonSettings.PreviousWowEntryKey.empty()) registry.DeleteKey(CommonSettings.PreviousWowEntryKey);
    WriteWebSiteShortcut();
    return true;
}

}  // namespace

std::string ProductExecutablePath() { return CommonSettings.TargetFolder + CommonSettings.ShortName + ".exe"; }

bool InstallProduct(bool createDesktopShortcut) {
    if (!CommonSettings.IsAdministrator) return ShowNoRightsMessage();
    InstallJournal.KeepRecord();
    bool installed = false;
    try {
        installed = RegisterAndInstall(createDesktopShortcut);
    } catch (const std::exception&) {
        // A registry refusal (platform::RegistryError) or anything the installation run let through.
        ShowNoRightsMessage();
    }
    if (installed) {
        InstallJournal.Discard();
        return true;
    }
    // A run refused before it changed anything has said all there is to say.
    if (!InstallJournal.Steps().empty()) ShowNotCompletedMessage(InstallJournal.Undo());
    return false;
}
