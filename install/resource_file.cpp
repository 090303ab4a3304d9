#include "install/resource_file.h"

#include <memory>
#include <new>

#include "common/messages.h"
#include "install/installed_files.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/service.h"

namespace {

bool WriteResourceImage(const std::string& name, const std::string& type, const std::string& target) {
    const std::unique_ptr<platform::ResourceImage> image = platform::Use<platform::Resources>().Load(name, type);
    // A resource that is not there is not installed, rather than written as an empty file.
    if (!image) return false;
    const std::size_t size = image->Size();
    // Not value-initialised: the copy fills every byte, and zeroing a large image first costs a pass.
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) return false;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    const std::string partial = PartialFilePath(target);
    if (files.FileExists(partial)) files.DeleteFile(partial);
    // The target is touched only by the one step that puts the whole new file in its place.
    if (files.CopyToNewFile(partial, image->Bytes(), buffer.get(), size) && files.MoveReplacing(partial, target))
        return true;
    files.DeleteFile(partial);
    return false;
}

}  // namespace

std::string PartialFilePath(const std::string& target) {
    return target.substr(0, target.find_last_of("\\/") + 1) + PartialFileName;
}

bool InstallResourceFile(const std::string& name, const std::string& type, const std::string& target) {
    if (WriteResourceImage(name, type, target)) return true;
    ShowErrorMessage("Can't install file " + target, "Не удается установить файл " + target);
    return false;
}
