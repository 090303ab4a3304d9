// lnk, hold-mapping, hold-file, security
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "commands.h"
#include "failure.h"
#include "json_line.h"
#include "platform/win32/handles.h"

namespace uidriver {
namespace {

using platform::win32::ComPtr;
using platform::win32::unique_file;
using platform::win32::unique_handle;

// Initializes a single-threaded COM apartment on this thread for the object's lifetime, and
// CoUninitialize runs in the destructor. Copies are deleted so each successful initialization is
// undone once. When initialization fails, the constructor ends in FailApi.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
        if (FAILED(result_)) FailApi(L"CoInitializeEx", static_cast<unsigned long>(result_));
    }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

// Turns a failing HRESULT into an API failure named after the call, with the HRESULT passed on as
// an unsigned code.
void Check(HRESULT result, const wchar_t* call) {
    if (FAILED(result)) FailApi(call, static_cast<unsigned long>(result));
}

// The show command as the file's header stores it (a 0x4C-byte header, the field at
// offset 60): Wine's shell link loads it back as SW_SHOWNORMAL whatever was saved.
long long ShowCommandInFile(const std::wstring& path) {
    // Reads the first 64 bytes as 16 DWORDs. It returns -1 when the file cannot be opened, holds
    // fewer than 64 bytes, or its first field is not 0x4C.
    platform::win32::unique_file file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD header[16] = {};
    DWORD read = 0;
    if (!file || !ReadFile(file.get(), header, sizeof header, &read, nullptr) || read != sizeof header) return -1;
    return header[0] == 0x4C ? static_cast<long long>(header[15]) : -1;
}

}  // namespace

// Checks that the file exists first, so a missing file gives kNotFound instead of a COM error. The
// apartment is declared before the COM pointers, so they are destroyed, and so released, before
// CoUninitialize runs.
void ResolveShortcut(const Args& args) {
    std::wstring path = args.Text(L"path");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Fail(kNotFound, L"no such file: " + path);
    ComApartment apartment;
    ComPtr<IShellLinkW> link;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()),
          L"CoCreateInstance(CLSID_ShellLink)");
    ComPtr<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, file.put_void()), L"QueryInterface(IPersistFile)");
    Check(file->Load(path.c_str(), STGM_READ), L"IPersistFile::Load");

    // Zero-filled, so a field the link does not hold reads as an empty string.
    wchar_t target[MAX_PATH] = {}, directory[MAX_PATH] = {}, arguments[INFOTIPSIZE] = {};
    wchar_t description[INFOTIPSIZE] = {}, icon[MAX_PATH] = {};
    int iconIndex = 0, showCommand = 0;
    // SLGP_RAWPATH returns the stored target as it is, without expanding environment variables in
    // it.
    Check(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH), L"IShellLinkW::GetPath");
    Check(link->GetWorkingDirectory(directory, MAX_PATH), L"IShellLinkW::GetWorkingDirectory");
    Check(link->GetArguments(arguments, INFOTIPSIZE), L"IShellLinkW::GetArguments");
    Check(link->GetDescription(description, INFOTIPSIZE), L"IShellLinkW::GetDescription");
    Check(link->GetIconLocation(icon, MAX_PATH, &iconIndex), L"IShellLinkW::GetIconLocation");
    Check(link->GetShowCmd(&showCommand), L"IShellLinkW::GetShowCmd");
    JsonLine()
        .Add("path", path)
        .Add("target", target)
        .Add("working_directory", directory)
        .Add("arguments", arguments)
        .Add("description", description)
        .Add("icon_location", icon)
        .Add("icon_index", iconIndex)
        .Add("show_command", showCommand)
        .Add("show_command_in_file", ShowCommandInFile(path))
        .Print();
}

// Creates or opens a named section backed by the paging file, of --size bytes (default 4096). It
// reports whether the section already existed, then keeps its handle open for --ms milliseconds.
// The handle closes when the function returns.
void HoldMapping(const Args& args) {
    std::wstring name = args.Text(L"name");
    DWORD holdMs = static_cast<DWORD>(args.Number(L"ms"));
    DWORD size = static_cast<DWORD>(args.NumberOr(L"size", 4096));
    unique_handle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str()));
    // Read right after the call, because a successful open of an existing mapping is signalled
    // only by ERROR_ALREADY_EXISTS here.
    DWORD error = GetLastError();
    if (!mapping) FailApi(L"CreateFileMappingW " + name, error);
    JsonLine().Add("name", name).Add("already_existed", error == ERROR_ALREADY_EXISTS).Add("ms", holdMs).Print();
    Sleep(holdMs);
}

// Keeps a file open as a running program keeps its executable: others may read it but not
// write, replace or delete it.
void HoldFile(const Args& args) {
    std::wstring path = args.Text(L"path");
    DWORD holdMs = static_cast<DWORD>(args.Number(L"ms"));
    // Sharing only FILE_SHARE_READ also makes the open fail if another handle with write access is
    // already open.
    unique_file file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) FailApi(L"CreateFileW " + path, GetLastError());
    JsonLine().Add("path", path).Add("ms", holdMs).Print();
    Sleep(holdMs);
}

// The owner and the DACL of a file or folder, as SDDL text.
void PrintSecurity(const Args& args) {
    // The descriptor from GetNamedSecurityInfoW and the SDDL text are both freed with LocalFree.
    // The text is freed only after it has been copied into the output.
    std::wstring path = args.Text(L"path");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, parts, nullptr, nullptr, nullptr, nullptr,
                                        &descriptor);
    if (error != ERROR_SUCCESS) FailApi(L"GetNamedSecurityInfoW " + path, error);
    LPWSTR text = nullptr;
    const BOOL converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, parts,
                                                                                &text, nullptr);
    // Read before LocalFree, which may change the last error.
    error = GetLastError();
    LocalFree(descriptor);
    if (!converted) FailApi(L"ConvertSecurityDescriptorToStringSecurityDescriptorW", error);
    JsonLine().Add("path", path).Add("sddl", std::wstring(text)).Print();
    LocalFree(text);
}

}  // namespace uidriver
