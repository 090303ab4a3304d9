#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/product_identity.h"
#include "platform/registry.h"
#include "platform/text.h"

// Folders and key paths found once at start-up; only TargetFolder changes later.
struct InstallContext {
    bool IsAdministrator = false;
    std::string ProgramFilesFolder;
    std::string CommonDesktopFolder;
    std::string UserProgramsFolder;
    std::string MenuRootFolder;
    // Folders of the program's fixed names under the system's folders.
    platform::Text MenuFolder;
    platform::Text UserMenuFolderRussian;
    platform::Text UserMenuFolderEnglish;
    std::string UninstallKeyPath;
    std::string TargetFolder;
    std::string PreviousWowEntryKey;
    // Folders the wizard made for TargetFolder in this run, outermost first: the run's own.
    std::vector<std::string> FoldersMadeForTarget;
};

// The one block of process-wide state that every module reads.
struct CommonSettingsBlock : ProductIdentity, InstallContext {
    static constexpr const char* CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion\\";
    bool InterfaceIsRussian = false;
    std::unique_ptr<platform::Registry> SetupRegistry;

    void SetIdentity(const ProductIdentity& identity) { static_cast<ProductIdentity&>(*this) = identity; }
    const std::string& DisplayName() const { return InterfaceIsRussian ? RussianDisplayName : EnglishDisplayName; }
    const std::string& Title() const { return InterfaceIsRussian ? RussianTitle : EnglishTitle; }
};

extern CommonSettingsBlock CommonSettings;

// Run before the main sequence of either program, and after it.
void CommonInitialization();
void CommonFinalization();

// True for the user locales whose users read Russian.
bool IsRussianReadingLocale(std::uint32_t lcid);
