#include "install/remove_folder.h"

#include <memory>

#include "common/path_helpers.h"
#include "common/system_identification.h"
#include "platform/files.h"
#include "platform/service.h"
#include "platform/shell.h"

namespace {

// Subfolders first; a link or junction inside is never followed: it stays, and so does the folder.
bool EmptyAndRemove(platform::HeldFolder& folder) {
    for (const platform::HeldFolder::Entry& entry : folder.Entries()) {
        if (!entry.isDirectory)
            folder.DeleteFile(entry.name);
        else if (const std::unique_ptr<platform::HeldFolder> subfolder = folder.HoldSubfolder(entry.name))
            EmptyAndRemove(*subfolder);
    }
    return folder.RemoveIfEmpty();
}

}  // namespace

// A menu folder lies where its user may put a link in its place or inside it, and the shell's
// delete goes through a link: so the folder is held, reached without one, and emptied by its
// entries. Windows 95, 98 and Me have no links and cannot hold a folder: the shell deletes there.
bool RemoveFolder(const platform::Text& folder) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    if (!files.DirectoryExists(folder)) return false;
    if (const std::unique_ptr<platform::HeldFolder> held = files.HoldFolder(TextWithoutTrailingBackslash(folder)))
        return EmptyAndRemove(*held);
    if (IsNtPlatform()) return false;
    return platform::Use<platform::Shell>().DeleteWithShell(TextWithoutTrailingBackslash(folder),
                                                            platform::FofSilent | platform::FofNoConfirmation) == 0;
}
