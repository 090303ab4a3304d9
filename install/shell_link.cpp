/*
 * Builds a shortcut description from the target path and the given fields, and passes it to the
 * Shell service to save.
 */
#include "install/shell_link.h"

#include "platform/service.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

std::string FolderOf(const std::string& file) {
    // Only a backslash separates; for example, "C:\App\x.exe" gives "C:\App\", and a target with
    // no backslash gets an empty working folder.
    const std::size_t backslash = file.find_last_of('\\');
    return backslash == std::string::npos ? std::string() : file.substr(0, backslash + 1);
}

}  // namespace

bool CreateShellLink(const std::string& target, const platform::Text& linkFile, const std::string& arguments,
                     const platform::Text& description, int iconIndex) {
    platform::ShellLink link;
    link.path = target;
    link.workingDirectory = FolderOf(target);
    link.description = description;
    link.arguments = arguments;
    link.showCommand = platform::SwShow;
    link.iconPath = target;
    link.iconIndex = iconIndex;
    return platform::Use<platform::Shell>().SaveShellLink(link, linkFile);
}
