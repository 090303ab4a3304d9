/*
 * Carries the System service's calls to the Win32 API: version, processor and locale queries,
 * environment variables, system folders, random bytes, starting processes, named shared memory and
 * the process mitigation policy. Most methods are one call each; the ones that need a buffer ask
 * for its size first or use a fixed size and treat a result that does not fit as failure. Calls
 * missing from older Windows are looked up at run time, and their absence gives nullopt or false.
 */
#include "platform/win32/system_win32.h"

#include "platform/win32/windows_api.h"
#include <ntsecapi.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/system_function_win32.h"

namespace platform::win32 {

std::uint32_t Win32System::GetUserDefaultLCID() { return ::GetUserDefaultLCID(); }

std::optional<VersionInfo> Win32System::GetVersionEx(bool extendedRecord) {
    OSVERSIONINFOEXA info{};
    // The size in the record tells the call which form to fill; the extended form is asked for
    // only when the caller wants it.
    info.dwOSVersionInfoSize = extendedRecord ? sizeof(OSVERSIONINFOEXA) : sizeof(OSVERSIONINFOA);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return std::nullopt;
#pragma GCC diagnostic pop
    return VersionInfo{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

// Gives nullopt when kernel32 lacks GetNativeSystemInfo. A 32-bit process under WOW64 gets the
// machine's real architecture here, while ProcessorArchitecture reports the emulated one.
std::optional<std::uint16_t> Win32System::NativeProcessorArchitecture() {
    using Function = void(WINAPI*)(SYSTEM_INFO*);
    auto native = SystemFunction<Function>("kernel32.dll", "GetNativeSystemInfo");
    if (!native) return std::nullopt;
    SYSTEM_INFO info{};
    native(&info);
    return info.wProcessorArchitecture;
}

std::uint16_t Win32System::ProcessorArchitecture() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

bool Win32System::IsUserAnAdmin() { return ::IsUserAnAdmin() != FALSE; }

std::optional<std::string> Win32System::GetEnvironmentVariable(const std::string& name) {
    // With no buffer the call returns the size needed, terminator included; with the buffer it
    // returns the length without it.
    DWORD size = ::GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::vector<char> value(size);
    DWORD length = ::GetEnvironmentVariableA(name.c_str(), value.data(), size);
    // Zero also comes back for a variable set to empty text, which therefore reads as not set. A
    // length at or above the size means the value grew between the two calls.
    if (length == 0 || length >= size) return std::nullopt;
    return std::string(value.data(), length);
}

bool Win32System::SetEnvironmentVariable(const std::string& name, const std::string& value) {
    return ::SetEnvironmentVariableA(name.c_str(), value.c_str()) != FALSE;
}

namespace {
// A folder from a call that takes a buffer and its size; empty when the call fails.
template <class Call>
std::string FolderFrom(Call call) {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = call(buffer, MAX_PATH + 1);
    // A result above MAX_PATH is the size the folder would need, so the buffer was too small and
    // the folder is dropped.
    if (length == 0 || length > MAX_PATH) return {};
    std::string folder(buffer, length);
    // Only a trailing backslash is removed: "C:\" becomes "C:", and "C:\Windows" is unchanged.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}
}  // namespace

std::string Win32System::SystemFolder() { return FolderFrom(::GetSystemDirectoryA); }

std::string Win32System::WindowsFolder() { return FolderFrom(::GetSystemWindowsDirectoryA); }

bool Win32System::RandomBytes(void* buffer, std::size_t size) {
    // A size above the ULONG range is cut to its low 32 bits by the cast.
    return ::RtlGenRandom(buffer, static_cast<ULONG>(size)) != FALSE;
}

bool Win32System::StartProcess(const std::string& application, const std::string& commandLine,
                               const std::string& directory, int showCommand) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION started{};
    // CreateProcessA needs a writable, NUL-ended command line, so the text is copied into a buffer
    // of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // A console program gets a console without a window, which the programs it starts share.
    if (!::CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          directory.c_str(), &startup, &started))
        return false;
    // The handles are only closed when these go out of scope; the process is neither waited on nor
    // tracked.
    unique_handle process(started.hProcess);
    unique_handle thread(started.hThread);
    return true;
}

void Win32System::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

LocalDate Win32System::Today() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return LocalDate{now.wYear, now.wMonth, now.wDay};
}

KernelHandle Win32System::CreateFileMapping(const std::string& name, std::uint32_t size, std::uint32_t& lastError) {
    // A named mapping backed by the paging file, not by a file on disk.
    HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
    // Read at once, before any other call can change it: ERROR_ALREADY_EXISTS tells the caller
    // that a mapping of that name already existed and was opened.
    lastError = ::GetLastError();
    return reinterpret_cast<KernelHandle>(mapping);
}

void Win32System::CloseHandle(KernelHandle handle) { ::CloseHandle(reinterpret_cast<HANDLE>(handle)); }

// Checks against the ANSI code page; in a single-byte code page no byte is a lead byte.
bool Win32System::IsLeadByte(unsigned char byte) { return ::IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }

bool Win32System::EnforceRedirectionTrust() {
    using Function = BOOL(WINAPI*)(int, PVOID, SIZE_T);
    auto setPolicy = SystemFunction<Function>("kernel32.dll", "SetProcessMitigationPolicy");
    // False when kernel32 lacks SetProcessMitigationPolicy, as on systems older than the policy.
    if (!setPolicy) return false;
    constexpr int RedirectionTrustPolicy = 16;  // ProcessRedirectionTrustPolicy
    DWORD flags = 0x1;                          // EnforceRedirectionTrust
    return setPolicy(RedirectionTrustPolicy, &flags, sizeof(flags)) != FALSE;
}

}  // namespace platform::win32
