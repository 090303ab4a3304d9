#include "platform/win32/windows_api.h"
#include "platform/win32/shell_win32.h"

#include <shlobj.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

namespace {
// The shell-link class, {00021401-0000-0000-C000-000000000046}; defined here so that the
// whole GUID library is not linked in for it.
constexpr CLSID ShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}  // namespace

int Win32Shell::DeleteWithShell(const Text& path, std::uint16_t flags) {
    WideString from = WideText(path);
    from.push_back(L'\0');
    from.push_back(L'\0');  // the list ends with an empty name
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    operation.pTo = nullptr;
    operation.fFlags = flags;
    return ::SHFileOperationW(&operation);
}

std::intptr_t Win32Shell::ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                        const std::string& parameters, const std::string& directory, int showCommand) {
    HINSTANCE result = ::ShellExecuteA(ToHwnd(owner), verb.c_str(), file.c_str(), parameters.c_str(),
                                       directory.empty() ? nullptr : directory.c_str(), showCommand);
    return reinterpret_cast<std::intptr_t>(result);
}

bool Win32Shell::SaveShellLink(const ShellLink& link, const Text& file) {
    ComPtr<IShellLinkW> shellLink;
    if (FAILED(::CoCreateInstance(ShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                  shellLink.put_void())))
        return false;
    ComPtr<IPersistFile> persist;
    if (FAILED(shellLink->QueryInterface(__uuidof(IPersistFile), persist.put_void()))) return false;
    // The paths are the system's; the description may be one of the Russian titles.
    shellLink->SetPath(WideText(link.path, CP_ACP).c_str());
    shellLink->SetWorkingDirectory(WideText(link.workingDirectory, CP_ACP).c_str());
    shellLink->SetDescription(WideText(link.description).c_str());
    shellLink->SetArguments(WideText(link.arguments, CP_ACP).c_str());
    shellLink->SetShowCmd(link.showCommand);
    shellLink->SetIconLocation(WideText(link.iconPath, CP_ACP).c_str(), link.iconIndex);
    const WideString wideFile = WideText(file);
    if (wideFile.empty()) return false;
    return SUCCEEDED(persist->Save(wideFile.c_str(), TRUE));
}

}  // namespace platform::win32
