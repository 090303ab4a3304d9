#include "setup/wizard/target_folder.h"

#include <algorithm>
#include <cstddef>

#include "common/install_folder_rule.h"
#include "install/installed_files.h"
#include "platform/files.h"
#include "platform/service.h"

namespace {

// MAX_PATH (260) less the terminating NUL.
constexpr std::size_t LongestWindowsPath = 259;
// Windows makes a folder only when its path leaves room for an 8.3 name below it.
constexpr std::size_t ShortNameRoom = 12;

// Every file the setup writes, folder + name, is a path Windows can open, and the folder
// itself is one Windows can make.
bool InstalledFilesFit(const std::string& folder, const std::string& shortName) {
    const std::size_t room = std::max(LongestInstalledFileName(shortName), ShortNameRoom);
    return folder.size() + room <= LongestWindowsPath;
}

}  // namespace

bool EnsureTargetFolder(const std::string& folder, const std::string& shortName) {
    // The rule covers the steps below the root; a server or share name is checked here too.
    if (!InstalledFilesFit(folder, shortName) || !IsRemovableInstallFolder(folder, shortName) ||
        HasCharacterNamesCannotHold(folder.substr(2)))
        return false;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    return files.DirectoryExists(folder) || files.ForceDirectories(folder);
}
