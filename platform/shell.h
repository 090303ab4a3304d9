#pragma once
// The shell: delete operation, starting files, shortcuts.
#include <cstdint>
#include <string>

#include "platform/text.h"
#include "platform/types.h"

namespace platform {

constexpr std::uint16_t FofSilent = 0x0004;
constexpr std::uint16_t FofNoConfirmation = 0x0010;

struct ShellLink {
    std::string path;
    std::string workingDirectory;
    Text description;
    std::string arguments;
    int showCommand = 0;
    std::string iconPath;
    int iconIndex = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // SHFileOperationW with FO_DELETE on one path; its return value (0 = done).
    virtual int DeleteWithShell(const Text& path, std::uint16_t flags) = 0;
    // ShellExecuteA; its return value.
    virtual std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                        const std::string& parameters, const std::string& directory,
                                        int showCommand) = 0;
    // Has the desktop's shell start `file` ("open", in `directory`): the shell runs as the user who
    // logged on, unelevated, so the program runs with that user's rights and profile. False when no
    // shell offers its desktop window (none running, or a shell without that automation).
    virtual bool StartFromDesktop(const std::string& file, const std::string& directory, int showCommand) = 0;
    // Sets every field on a new shell-link object (IShellLinkW) and saves it as `file`; false when that fails.
    virtual bool SaveShellLink(const ShellLink& link, const Text& file) = 0;
};

}  // namespace platform
