#include "install/resource_file.h"

#include <memory>
#include <new>

#include "common/fresh_name.h"
#include "common/messages.h"
#include "install/installed_files.h"
#include "install/kept_aside.h"
#include "install/undo_journal.h"
#include "platform/files.h"
#include "platform/path_steps.h"
#include "platform/resources.h"
#include "platform/service.h"

namespace {

// Up to and including the target's last separator, stepped by characters; npos + 1 is 0.
std::string FolderOf(const std::string& path) { return path.substr(0, platform::LastSeparator(path) + 1); }

// A read-only target stays refused, as when it was overwritten in place; any other earlier
// file is kept aside until the run has succeeded.
bool KeepEarlierFile(const std::string& target) {
    const std::string name = platform::AsciiLowerCase(target.substr(FolderOf(target).size()));
    constexpr std::uint32_t FilesOfAnyKind =
        platform::FileAttributeReadOnly | platform::FileAttributeHidden | platform::FileAttributeSystem;
    for (const platform::FoundFile& found : platform::Use<platform::FileSystem>().FindFiles(target, FilesOfAnyKind))
        if (platform::AsciiLowerCase(found.name) == name && (found.attributes & platform::FileAttributeReadOnly)) return false;
    return KeepAsideForNewFile(target, InstallJournal);
}

bool WriteResourceImage(const std::string& name, const std::string& type, const std::string& target) {
    const std::unique_ptr<platform::ResourceImage> image = platform::Use<platform::Resources>().Load(name, type);
    // A resource that is not there is not installed, rather than written as an empty file.
    if (!image) return false;
    const std::size_t size = image->Size();
    // Not value-initialised: the copy fills every byte, and zeroing a large image first costs a pass.
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) return false;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    // The earlier target is moved aside only once the whole new file is on the disk, and the new
    // one takes its place in one step; a run that fails puts the earlier one back.
    std::string partial;
    const bool written = MakeUnderFreshName(FolderOf(target), PartialFilePrefix, PartialFileSuffix,
                                            PartialFileRandomBytes, AfterFailure::GiveUp,
                                            [&](const std::string& path) {
                                                partial = path;
                                                return files.CopyToNewFile(path, image->Bytes(), buffer.get(), size);
                                            }).has_value();
    if (written && KeepEarlierFile(target) && files.MoveReplacing(partial, target)) return true;
    if (!partial.empty()) files.DeleteFile(partial);
    return false;
}

}  // namespace

void RemoveLeftPartialFiles(const std::string& folder) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    const std::uint32_t every = platform::FileAttributeHidden | platform::FileAttributeSystem |
                                platform::FileAttributeDirectory;
    for (const platform::FoundFile& found : files.FindFiles(folder + PartialFilePrefix + "*" + PartialFileSuffix, every)) {
        // A link is left as it is: deleting one may reach what it names.
        if (!IsPartialFileName(found.name) || (found.attributes & platform::FileAttributeReparsePoint)) continue;
        const std::string path = folder + found.name;
        if (found.IsDirectory()) {
            files.RemoveDirectory(path);  // only an empty one goes
            continue;
        }
        if (found.attributes & platform::FileAttributeReadOnly)
            files.SetFileAttributes(path, found.attributes & ~platform::FileAttributeReadOnly);
        files.DeleteFile(path);
    }
}

bool InstallResourceFile(const std::string& name, const std::string& type, const std::string& target) {
    if (WriteResourceImage(name, type, target)) return true;
    ShowErrorMessage("Can't install file " + target, "Не удается установить файл " + target);
    return false;
}
