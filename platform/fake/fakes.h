#pragma once
// In-memory fakes of the platform interfaces for the unit tests.
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "platform/desktop.h"
#include "platform/fake/call_log.h"
#include "platform/fake/fake_registry.h"
#include "platform/files.h"
#include "platform/service.h"
#include "platform/shell.h"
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

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(CallLog& log) : log_(log) {}
    int MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) override;
    int MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    int MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    WindowHandle FindWindowA(const std::string& className) override;
    bool PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override;
    bool ShowWindow(WindowHandle window, int command) override;
    bool SetForegroundWindow(WindowHandle window) override;

    struct Box {
        std::string function;  // "MessageBoxW", "MessageBoxExW" or "MessageBoxExA"
        WindowHandle owner = 0;
        std::string text;      // the bytes, as a Windows-1251 system reads them
        std::string caption;
        std::uint32_t flags = 0;
        std::uint16_t language = 0;
        std::string markedText;  // a W box's texts with their code pages (Marked); empty for the A box
        std::string markedCaption;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;  // the next boxes' answers; IDOK when empty
    std::map<std::string, WindowHandle> windows;  // top-level windows by class
    // Called before every box returns, e.g. to look at the world while it is open.
    std::function<void(const Box&)> onBox;

private:
    int Answer(Box box);
    CallLog& log_;
};

// CreateFileA with CREATE_ALWAYS over an existing file, as Windows answers it (Wine does not refuse
// the hidden and system cases): a read-only file is refused, and so is a hidden or system file
// unless the new file is asked for with those attributes.
bool WindowsReplacesFile(std::uint32_t existingAttributes, std::uint32_t requestedAttributes);

class FakeFileSystem : public FileSystem {
public:
    explicit FakeFileSystem(CallLog& log) : log_(log) {}
    bool DirectoryExists(const Text& path) override;
    bool FileExists(const Text& path) override;
    bool CreateDirectory(const Text& path) override;
    bool DeleteFile(const Text& path) override;
    bool RemoveDirectory(const std::string& path) override;
    bool CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) override;
    bool WriteFile(const Text& path, const void* data, std::size_t size) override;
    bool WriteNewFile(const std::string& path, const void* data, std::size_t size) override;
    bool MoveReplacing(const std::string& source, const std::string& target) override;
    bool SetCurrentDirectory(const std::string& path) override;

    // Test set-up and inspection; paths as Windows writes them, letter case ignored.
    void AddDirectory(const std::string& path);
    void AddFile(const std::string& path, const std::string& content, std::uint32_t attributes = 0x20);
    const std::string* FileContent(const std::string& path) const;
    void RemoveTree(const std::string& path);
    // Files another program holds open (as written, letter case ignored): they cannot be written or replaced.
    std::set<std::string> unwritablePaths;
    // What the writes may still put on the disk; a file that does not fit is written as far as it
    // fits and the write fails, as on a full disk. None: no limit.
    std::optional<std::size_t> freeSpace;
    std::uint32_t Attributes(const std::string& path) const;  // of a file that exists
    // The security descriptor a folder was made with; empty for one made without.
    std::string Security(const std::string& path) const;
    // The folders directly in `folder`, as written.
    std::vector<std::string> Subfolders(const std::string& folder) const;
    // FindFiles reports this size for the file instead of its content's length (e.g. files over 4 GB).
    void SetReportedSize(const std::string& path, std::uint64_t size) { reportedSizes_[Normal(path)] = size; }
    std::string currentDirectory;

    static std::string Normal(const std::string& path);

protected:
    std::vector<FoundFile> SearchEntries(const std::string& pattern, std::uint32_t attributes) override;

private:
    struct File {
        std::string path;
        std::string content;
        std::uint32_t attributes;
    };
    void Release(const File& file);
    std::string Fitting(const void* data, std::size_t size);  // takes the space it uses
    bool IsHeldOpen(const std::string& normal) const;
    std::map<std::string, std::string> directories_;  // normal path -> as written
    std::map<std::string, File> files_;
    std::map<std::string, std::uint64_t> reportedSizes_;
    std::map<std::string, std::string> security_;
    CallLog& log_;
};

class FakeShell : public Shell {
public:
    FakeShell(CallLog& log, FakeFileSystem& files) : log_(log), files_(files) {}
    int DeleteWithShell(const Text& path, std::uint16_t flags) override;
    std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                const std::string& parameters, const std::string& directory, int showCommand) override;
    bool SaveShellLink(const ShellLink& link, const Text& file) override;

    std::map<std::string, ShellLink> links;  // saved shortcuts by file path (Joined; the log has it Marked)
    bool failLinkSaves = false;
    std::function<void(const std::string& file)> onExecute;

private:
    CallLog& log_;
    FakeFileSystem& files_;
};

// All fakes, installed as the platform for the lifetime of a test.
struct FakePlatform {
    CallLog log;
    FakeSystem system{log};
    FakeDesktop desktop{log};
    FakeFileSystem files{log};
    FakeShell shell{log, files};
    FakeRegistryStore registry{log};
    ServiceScope<System> systemScope{system};
    ServiceScope<Desktop> desktopScope{desktop};
    ServiceScope<FileSystem> filesScope{files};
    ServiceScope<Shell> shellScope{shell};
    ServiceScope<RegistryFactory> registryScope{registry};
};

}  // namespace platform::fake
