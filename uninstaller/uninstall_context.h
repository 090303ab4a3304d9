#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

// The uninstaller's own reduced install context, filled once at start-up. Every
// folder ends with a backslash once it is not empty.
struct UninstallContextBlock {
    std::string ProgramFilesFolder;
    bool UninstallAllowed = false;  // only a user with full access to the machine's key reads ProgramFilesDir
    std::string TempFolder;  // the system's, where the clean-up script gets a folder of its own
    std::string CommonDesktopFolder;
    std::string MenuRootFolder;
    std::string UserProgramsFolder;
    std::string UserDesktopFolder;
    std::string StartupFolder;
    std::string UninstallKeyPath;
    platform::Text MenuFolder;       // under MenuRootFolder, named in the interface language
    platform::Text OtherMenuFolder;  // under MenuRootFolder, named in the other language
    platform::Text UserMenuFolderEnglish;
    platform::Text UserMenuFolderRussian;
    std::string InstallFolder;
    std::optional<platform::FileId> InstallFolderId;  // as the setup recorded it; none from an older setup
    // Folders the setup made above InstallFolder, innermost first, as its entry records them.
    std::vector<std::string> MadeParentFolders;
};

extern UninstallContextBlock UninstallContext;

// Fills UninstallContext; false after a registry failure, which it has shown.
bool BuildUninstallContext();
