#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "uninstaller/cleanup_script.h"

// The installation folder held for removal: the folder the uninstall entry names, reached without
// a link at or above it and, when the setup recorded one, of the recorded identity. Null when it
// is not that folder (or missing), and then nothing may be removed.
std::unique_ptr<platform::HeldFolder> HoldInstallFolder();

struct InstallFolderRemoval {
    // The script that deletes the uninstaller's own file once it has ended; none when the file
    // was not in the folder, or could not be put anywhere a script may delete it from.
    std::optional<CleanupScript> script;
    // The uninstaller's own file is still in the folder, and so the folder.
    bool uninstallerStays = false;
};

// Deletes every file of the held folder, each by a handle of its own, and removes the folder when
// it is then empty. The uninstaller's own running file, which cannot be deleted yet, is moved into
// a clean-up folder of its own that only administrators can change, on the same volume, and left
// to the script: so nothing a setup writes afterwards is touched. Subfolders and the files that
// cannot be deleted (read-only, in use) stay, and so does the folder. Once it has gone, the folders
// the setup made above it (UninstallContext.MadeParentFolders) go when they are empty.
InstallFolderRemoval RemoveInstallFolder(std::unique_ptr<platform::HeldFolder> folder);
