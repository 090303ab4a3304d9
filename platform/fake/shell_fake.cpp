/*
 * Plays the shell for tests. Deletes go to the shared fake file system, and started files are
 * passed to onExecute. Saved shortcuts are kept in links.
 */
#include "platform/fake/shell_fake.h"

namespace platform::fake {

int FakeShell::DeleteWithShell(const Text& path, std::uint16_t flags) {
    log_.Add("SHFileOperationW(FO_DELETE," + Marked(path) + "," + Hex(flags) + ")");
    // A missing folder gives a nonzero result, and nothing is removed.
    if (!files_.DirectoryExists(path)) return 2;
    files_.RemoveTree(path.Joined());
    return 0;
}

std::intptr_t FakeShell::ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                       const std::string& parameters, const std::string& directory,
                                       int showCommand) {
    log_.Add("ShellExecuteA(" + Hex(owner) + "," + verb + "," + file + "," + parameters + "," + directory + "," +
             std::to_string(showCommand) + ")");
    if (onExecute) onExecute(file);
    // The same fixed value comes back on every call, whether or not onExecute is set.
    return 42;
}

bool FakeShell::StartFromDesktop(const std::string& file, const std::string& directory, int showCommand) {
    log_.Add("StartFromDesktop(" + file + "," + directory + "," + std::to_string(showCommand) + ")");
    // Without the desktop's shell, onExecute is not called.
    if (!desktopShellRuns) return false;
    if (onExecute) onExecute(file);
    return true;
}

bool FakeShell::SaveShellLink(const ShellLink& link, const Text& file) {
    log_.Add("SaveShellLink(" + Marked(file) + ")");
    if (failLinkSaves) return false;
    // Keyed by the joined path, so saving to the same path again replaces the earlier shortcut.
    links[file.Joined()] = link;
    return true;
}

}  // namespace platform::fake
