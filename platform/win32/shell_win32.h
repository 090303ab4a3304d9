/*
 * Declares the Shell service whose Win32 form deletes through a shell file operation, starts
 * programs through ShellExecuteA or the desktop's shell process, and saves shortcut files.
 */
#pragma once
#include "platform/shell.h"

namespace platform::win32 {

class Win32Shell : public Shell {
public:
    int DeleteWithShell(const Text& path, std::uint16_t flags) override;
    std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                const std::string& parameters, const std::string& directory, int showCommand) override;
    bool StartFromDesktop(const std::string& file, const std::string& directory, int showCommand) override;
    bool SaveShellLink(const ShellLink& link, const Text& file) override;
};

}  // namespace platform::win32
