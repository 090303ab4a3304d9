#pragma once
// The system played in memory: version, locale, environment, processes, named mappings.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/fake/call_log.h"
#include "platform/system.h"

namespace platform::fake {

class FakeSystem : public System {
public:
    explicit FakeSystem(CallLog& log) : log_(log) {}
    std::uint32_t GetUserDefaultLCID() override { return lcid; }
    std::optional<VersionInfo> GetVersionEx(bool extendedRecord) override {
        return extendedRecord ? extendedVersion : basicVersion;
    }
    std::optional<std::uint16_t> NativeProcessorArchitecture() override { return nativeArchitecture; }
    std::uint16_t ProcessorArchitecture() override { return architecture; }
    bool IsUserAnAdmin() override { return isAdmin; }
    std::optional<std::string> GetEnvironmentVariable(const std::string& name) override;
    bool SetEnvironmentVariable(const std::string& name, const std::string& value) override;
    std::string SystemFolder() override { return systemFolder; }
    std::string WindowsFolder() override { return windowsFolder; }
    bool RandomBytes(void* buffer, std::size_t size) override;
    bool StartProcess(const std::string& application, const std::string& commandLine, const std::string& directory,
                      int showCommand) override;
    void Sleep(std::uint32_t milliseconds) override;
    LocalDate Today() override { return today; }
    KernelHandle CreateFileMapping(const std::string& name, std::uint32_t size, std::uint32_t& lastError) override;
    void CloseHandle(KernelHandle handle) override;

    std::uint32_t lcid = 0x0419;
    std::optional<VersionInfo> extendedVersion = VersionInfo{2, 6, 1};
    std::optional<VersionInfo> basicVersion = VersionInfo{2, 6, 1};
    std::optional<std::uint16_t> nativeArchitecture = ProcessorAmd64;
    std::uint16_t architecture = ProcessorX86;
    // The system's ANSI code page; 932 plays a double-byte one (lead bytes 81-9F, E0-FC).
    unsigned ansiCodePage = 1251;
    bool IsLeadByte(unsigned char byte) override;
    bool EnforceRedirectionTrust() override;
    bool redirectionTrustAvailable = true;  // false: a Windows without the mitigation
    bool isAdmin = true;
    std::map<std::string, std::string> environment;
    std::string systemFolder = "C:\\Windows\\system32";
    std::string windowsFolder = "C:\\Windows";
    // The random source hands out these bytes in turn, then counts on from the last one.
    std::deque<unsigned char> randomBytes;
    bool randomFails = false;
    bool startFails = false;
    // Called for every process started, e.g. to run a script.
    std::function<void(const std::string& application, const std::string& commandLine, const std::string& directory)>
        onStart;
    LocalDate today{2026, 12, 11};
    std::set<std::string> heldMappings;  // names that a running program holds
    std::vector<std::uint32_t> sleeps;
    // Called after every Sleep, so a test can change the world while the program waits.
    std::function<void(std::size_t sleepCount)> onSleep;

private:
    CallLog& log_;
    KernelHandle nextHandle_ = 0x100;
    unsigned char nextRandom_ = 0;
    std::map<KernelHandle, std::string> createdMappings_;
};

}  // namespace platform::fake
