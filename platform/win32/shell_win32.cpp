/*
 * Works with the Windows shell through COM and shell32: starting a program through the desktop's
 * shell process, deleting with a shell file operation, calling ShellExecuteA, and saving shortcut
 * files. Narrow strings are taken as ANSI and converted to wide text; Text values go through their
 * own conversion. The COM calls need an apartment already opened on the calling thread. Each COM
 * object is held in a ComPtr and each BSTR in a unique_bstr, so every early return releases what
 * was made so far.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/shell_win32.h"

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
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
// The service of a shell window that is its top-level browser, {4C96BE40-915C-11CF-99D3-00AA004AE837}.
constexpr GUID TopLevelBrowserService = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// Traits for UniqueHandle so that a BSTR is freed with SysFreeString when its holder goes.
struct BstrTraits {
    using Handle = BSTR;
    static Handle Empty() { return nullptr; }
    static void Close(Handle text) { ::SysFreeString(text); }
};
using unique_bstr = UniqueHandle<BstrTraits>;

// The text is read in the ANSI code page; the holder is empty when the allocation fails.
unique_bstr Bstr(const std::string& ansiText) { return unique_bstr(::SysAllocString(WideText(ansiText, CP_ACP).c_str())); }

// A VARIANT that refers to a string owned elsewhere: nothing to clear.
VARIANT StringVariant(const unique_bstr& text) {
    // The VARIANT is never cleared, since the unique_bstr frees the string; the VARIANT must not
    // outlive it.
    VARIANT value;
    ::VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text.get();
    return value;
}

// The desktop's shell automation object, reached from the desktop window's view: the one that
// runs in the shell's process.
bool DesktopShellDispatch(ComPtr<IShellDispatch2>& shell) {
    ComPtr<IShellWindows> windows;
    // ShellWindows lists the shell's open windows, the desktop among them.
    if (FAILED(::CoCreateInstance(__uuidof(ShellWindows), nullptr, CLSCTX_ALL, __uuidof(IShellWindows),
                                  windows.put_void())))
        return false;
    VARIANT desktop;
    ::VariantInit(&desktop);
    desktop.vt = VT_I4;
    desktop.lVal = CSIDL_DESKTOP;
    VARIANT noRoot;
    ::VariantInit(&noRoot);
    long window = 0;
    ComPtr<IDispatch> found;
    // FindWindowSW returns S_FALSE when no window matches, so only S_OK with a dispatch counts as
    // found.
    if (windows->FindWindowSW(&desktop, &noRoot, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.put()) != S_OK || !found)
        return false;
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    // Each step goes on only when the one before succeeded, from the desktop window to its
    // browser, its active view, the view's background object and that object's Application, and
    // shell is set only by the last step.
    return SUCCEEDED(found->QueryInterface(__uuidof(IServiceProvider), services.put_void())) &&
           SUCCEEDED(services->QueryService(TopLevelBrowserService, __uuidof(IShellBrowser), browser.put_void())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.put())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.put_void())) &&
           SUCCEEDED(background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.put_void())) &&
           SUCCEEDED(folderView->get_Application(application.put())) &&
           SUCCEEDED(application->QueryInterface(__uuidof(IShellDispatch2), shell.put_void()));
}

}  // namespace

// The file is opened by the shell's own process, not by this one. It returns false when the
// desktop's shell cannot be reached or a string cannot be allocated.
bool Win32Shell::StartFromDesktop(const std::string& file, const std::string& directory, int showCommand) {
    ComPtr<IShellDispatch2> shell;
    if (!DesktopShellDispatch(shell)) return false;
    const unique_bstr fileText = Bstr(file), noArguments = Bstr(""), directoryText = Bstr(directory),
                      verb = Bstr("open");
    // A null BSTR would reach ShellExecute as no string at all, so any failed allocation stops the
    // call.
    if (!fileText || !noArguments || !directoryText || !verb) return false;
    VARIANT show;
    ::VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = showCommand;
    // ShellExecute takes the arguments, folder, verb and show command as VARIANTs.
    return SUCCEEDED(shell->ShellExecute(fileText.get(), StringVariant(noArguments), StringVariant(directoryText),
                                         StringVariant(verb), show));
}

// Returns the SHFileOperationW result, zero when it succeeded. It has no owner window; the flags
// decide whether the shell asks, shows progress or uses the recycle bin.
int Win32Shell::DeleteWithShell(const Text& path, std::uint16_t flags) {
    WideString from = WideText(path);
    // The operation takes a list of names, each ending in NUL: "C:\x" is passed as "C:\x", NUL,
    // NUL.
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
    // The HINSTANCE is only a result code: a value above 32 means success, a lower one is the
    // error.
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
    // An empty name is refused before Save.
    if (wideFile.empty()) return false;
    // TRUE makes the saved file the link object's current file.
    return SUCCEEDED(persist->Save(wideFile.c_str(), TRUE));
}

}  // namespace platform::win32
