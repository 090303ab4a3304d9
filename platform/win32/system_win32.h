/*
 * Declares the Windows implementation of the platform System interface. Every method overrides one
 * of that interface, so the setup code reaches it through platform::Use<platform::System>() rather
 * than by this class's name. The install probe derives from it to replace one call, timing Sleep
 * around the real one.
 */
#pragma once
#include "platform/system.h"

namespace platform::win32 {

class Win32System : public System {
public:
    std::uint32_t GetUserDefaultLCID() override;
    std::optional<VersionInfo> GetVersionEx(bool extendedRecord) override;
    std::optional<std::uint16_t> NativeProcessorArchitecture() override;
    std::uint16_t ProcessorArchitecture() override;
    bool IsUserAnAdmin() override;
    std::optional<std::string> GetEnvironmentVariable(const std::string& name) override;
    bool SetEnvironmentVariable(const std::string& name, const std::string& value) override;
    std::string SystemFolder() override;
    std::string WindowsFolder() override;
    bool RandomBytes(void* buffer, std::size_t size) override;
    bool StartProcess(const std::string& application, const std::string& commandLine, const std::string& directory,
                      int showCommand) override;
    void Sleep(std::uint32_t milliseconds) override;
    LocalDate Today() override;
    KernelHandle CreateFileMapping(const std::string& name, std::uint32_t size, std::uint32_t& lastError) override;
    void CloseHandle(KernelHandle handle) override;
    bool IsLeadByte(unsigned char byte) override;
    // RunSetupProgram calls this first, before any file is opened, and goes on whatever it
    // returns.
    bool EnforceRedirectionTrust() override;
};

}  // namespace platform::win32
