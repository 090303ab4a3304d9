#include "setup/wizard/target_folder.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/common_settings.h"
#include "common/install_folder_rule.h"
#include "common/path_helpers.h"
#include "install/installed_files.h"
#include "platform/files.h"
#include "platform/path_steps.h"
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

// Windows drops final spaces and periods from names in some paths and keeps them in others: a
// folder made from a path ending in a backslash keeps a final space, the clean-up script's "rd"
// line, which names the folder without one, loses it. Such a folder could outlive its uninstall.
bool HasNameWindowsTrims(const std::string& folder) {
    for (std::size_t at = 0; at < folder.size();) {
        const std::size_t end = platform::PathStepEnd(folder, at);
        if (end > at && (folder[end - 1] == ' ' || folder[end - 1] == '.')) return true;
        at = end + 1;
    }
    return false;
}

// The shared rule checks the steps below the root; the server and share names of a UNC root
// are checked here.
bool RootHasCharacterNamesCannotHold(const std::string& folder) {
    const std::size_t root = PathRootLength(folder);
    return root > 2 && HasCharacterNamesCannotHold(folder.substr(2, root - 2));
}

// The folder and those of its parents that do not exist, outermost first.
std::vector<std::string> MissingFolders(const std::string& folder) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    std::vector<std::string> missing;
    const std::size_t root = PathRootLength(folder);
    std::string path = WithoutTrailingBackslash(folder);
    while (path.size() > root && !files.DirectoryExists(path)) {
        missing.insert(missing.begin(), path);
        const std::size_t last = platform::LastSeparator(path);
        if (last == std::string::npos || last < root) break;
        path.erase(last);
    }
    return missing;
}

}  // namespace

InstallFolderState EnsureTargetFolder(const std::string& folder, const std::string& shortName) {
    if (!InstalledFilesFit(folder, shortName) || !IsRemovableInstallFolder(folder, shortName) ||
        RootHasCharacterNamesCannotHold(folder) || HasNameWindowsTrims(folder))
        return InstallFolderState::NotMade;
    const std::vector<std::string> missing = MissingFolders(folder);
    const InstallFolderState state = PrepareInstallFolder(folder);
    // What exists now of what was missing is this run's to take away again if it fails.
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    for (const std::string& step : missing)
        if (files.DirectoryExists(step)) CommonSettings.FoldersMadeForTarget.push_back(step);
    return state;
}
