#pragma once
// The shell played in memory: deletes through the fake file system, keeps the saved shortcuts.
#include <functional>
#include <map>

#include "platform/fake/call_log.h"
#include "platform/fake/files_fake.h"
#include "platform/shell.h"

namespace platform::fake {

class FakeShell : public Shell {
public:
    FakeShell(CallLog& log, FakeFileSystem& files) : log_(log), files_(files) {}
    int DeleteWithShell(const Text& path, std::uint16_t flags) override;
    std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                const std::string& parameters, const std::string& directory, int showCommand) override;
    bool StartFromDesktop(const std::string& file, const std::string& directory, int showCommand) override;
    bool SaveShellLink(const ShellLink& link, const Text& file) override;

    std::map<std::string, ShellLink> links;  // saved shortcuts by file path (Joined; the log has it Marked)
    bool failLinkSaves = false;
    bool desktopShellRuns = false;  // whether StartFromDesktop finds the desktop's shell
    std::function<void(const std::string& file)> onExecute;

private:
    CallLog& log_;
    FakeFileSystem& files_;
};

}  // namespace platform::fake
