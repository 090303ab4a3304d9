#pragma once
// Queries about the machine, the user and the clock.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"

namespace platform {

constexpr std::uint32_t PlatformWin32Nt = 2;
constexpr std::uint16_t ProcessorX86 = 0;
constexpr std::uint16_t ProcessorItanium = 6;
constexpr std::uint16_t ProcessorAmd64 = 9;

struct VersionInfo {
    std::uint32_t platformId = 0;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
};

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual std::uint32_t GetUserDefaultLCID() = 0;
    // The version query with the extended record (size 156) or the basic one (148); empty when it fails.
    virtual std::optional<VersionInfo> GetVersionEx(bool extendedRecord) = 0;
    // "GetNativeSystemInfo" looked up in kernel32 at run time; empty when it is not exported.
    virtual std::optional<std::uint16_t> NativeProcessorArchitecture() = 0;
    virtual std::uint16_t ProcessorArchitecture() = 0;  // GetSystemInfo
    virtual bool IsUserAnAdmin() = 0;
    virtual std::optional<std::string> GetEnvironmentVariable(const std::string& name) = 0;
    // Sets a variable of this process's environment, which the processes it starts inherit.
    virtual bool SetEnvironmentVariable(const std::string& name, const std::string& value) = 0;
    // GetSystemDirectoryA and GetSystemWindowsDirectoryA (the machine's own, also under a
    // terminal server), each without a final backslash; empty when the call fails.
    virtual std::string SystemFolder() = 0;
    virtual std::string WindowsFolder() = 0;
    // Bytes from the system's cryptographic random source; false when it fails.
    virtual bool RandomBytes(void* buffer, std::size_t size) = 0;
    // Starts `application` (a full path) with this whole command line, in `directory`, with its
    // window shown as `showCommand`; no handles inherited, no file association consulted.
    virtual bool StartProcess(const std::string& application, const std::string& commandLine,
                              const std::string& directory, int showCommand) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual LocalDate Today() = 0;
    // A paging-file mapping of `size` bytes; the error is GetLastError right after the call.
    virtual KernelHandle CreateFileMapping(const std::string& name, std::uint32_t size,
                                           std::uint32_t& lastError) = 0;
    virtual void CloseHandle(KernelHandle handle) = 0;
    // Whether `byte` starts a two-byte character in the system's ANSI code page (IsDBCSLeadByteEx);
    // never on a single-byte code page or on UTF-8, whose bytes after the first are all above 0x7F.
    virtual bool IsLeadByte(unsigned char byte) = 0;
    // Turns on the redirection trust mitigation for this process (SetProcessMitigationPolicy,
    // looked up at run time): links that a non-administrator made are no longer followed.
    // False where Windows lacks it.
    virtual bool EnforceRedirectionTrust() = 0;
};

}  // namespace platform
