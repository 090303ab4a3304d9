#include "uninstaller/install_folder_removal.h"

#include <vector>

#include "common/path_helpers.h"
#include "platform/service.h"
#include "uninstaller/uninstall_context.h"

namespace {

// Where a clean-up folder may be made, best first: the system's Temp folder, then the root of
// the installation's own volume, where a running program's file can be moved to when the
// Temp folder lies on another volume or is missing.
std::vector<std::string> CleanupFolderParents() {
    const UninstallContextBlock& c = UninstallContext;
    std::vector<std::string> parents;
    if (!c.TempFolder.empty()) parents.push_back(c.TempFolder);
    const std::size_t root = PathRootLength(c.InstallFolder);
    if (root != 0) parents.push_back(c.InstallFolder.substr(0, root));
    return parents;
}

// The uninstaller's own file moved out of the folder into a clean-up folder with its script.
std::optional<CleanupScript> MoveUninstallerAside(platform::HeldFolder& folder, const std::string& name) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    for (const std::string& parent : CleanupFolderParents()) {
        const std::optional<CleanupScript> script = WriteCleanupScript(parent);
        if (!script) continue;
        const std::unique_ptr<platform::HeldFolder> cleanup = files.HoldFolder(WithoutTrailingBackslash(script->folder));
        if (cleanup && folder.MoveFileInto(name, *cleanup, WaitingUninstallerName)) return script;
        DiscardCleanupScript(*script);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<platform::HeldFolder> HoldInstallFolder() {
    const UninstallContextBlock& c = UninstallContext;
    std::unique_ptr<platform::HeldFolder> folder =
        platform::Use<platform::FileSystem>().HoldFolder(WithoutTrailingBackslash(c.InstallFolder));
    if (folder && c.InstallFolderId && folder->Id() != *c.InstallFolderId) return nullptr;
    return folder;
}

InstallFolderRemoval RemoveInstallFolder(std::unique_ptr<platform::HeldFolder> folder) {
    const std::optional<platform::FileId> own = platform::Use<platform::FileSystem>().RunningProgramId();
    std::optional<std::string> ownName;
    for (const platform::HeldFolder::Entry& entry : folder->Entries()) {
        if (entry.isDirectory) continue;  // a subfolder and what it holds stay
        if (own && entry.id == own)
            ownName = entry.name;
        else
            folder->DeleteFile(entry.name);
    }
    InstallFolderRemoval removal;
    if (ownName) {
        removal.script = MoveUninstallerAside(*folder, *ownName);
        removal.uninstallerStays = !removal.script;
    }
    // The folders the setup made above it go too, innermost first, each only when empty and
    // reached without a link; one that holds anything else stays, and so do those above it.
    if (folder->RemoveIfEmpty())
        for (const std::string& made : UninstallContext.MadeParentFolders) {
            const std::unique_ptr<platform::HeldFolder> parent = platform::Use<platform::FileSystem>().HoldFolder(made);
            if (!parent || !parent->RemoveIfEmpty()) break;
        }
    return removal;
}
