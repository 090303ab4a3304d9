#include "platform/win32/folder_picker_win32.h"

#include "platform/win32/windows_api.h"

#include <ole2.h>
#include <shlobj.h>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

// A block from the shell's allocator, given back to it on scope exit.
class ShellBlock {
public:
    ShellBlock(IMalloc& allocator, void* block) : allocator_(allocator), block_(block) {}
    ~ShellBlock() {
        if (block_) allocator_.Free(block_);
    }
    ShellBlock(const ShellBlock&) = delete;
    ShellBlock& operator=(const ShellBlock&) = delete;
    void* get() const { return block_; }
    explicit operator bool() const { return block_ != nullptr; }

private:
    IMalloc& allocator_;
    void* block_;
};

// The new-style picker needs OLE on the calling thread; it stays initialised for the process.
void InitialiseOleOnce() {
    static const HRESULT initialised = ::OleInitialize(nullptr);
    (void)initialised;
}

// Once the picker is up, it selects and scrolls to the folder given as the callback data.
int CALLBACK SelectWhenInitialised(HWND picker, UINT notification, LPARAM, LPARAM folder) {
    if (notification == BFFM_INITIALIZED && folder != 0) ::SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

}  // namespace

std::optional<PickedFolder> Win32FolderPicker::PickFolder(const std::string& title, unsigned titleCodePage,
                                                         const std::string& preselected) {
    ComPtr<IMalloc> allocator;
    if (FAILED(::SHGetMalloc(allocator.put())) || !allocator) return std::nullopt;
    ShellBlock path(*allocator.get(), allocator->Alloc(MAX_PATH * sizeof(wchar_t)));
    if (!path) return std::nullopt;
    InitialiseOleOnce();

    // The W picker shows the title in its own code page on any system. The picked path comes in
    // UTF-16 and goes to the system's code page only when it converts exactly: a look-alike
    // would name another folder than the one the user picked.
    const WideString wideTitle = WideText(title, titleCodePage);
    const WideString widePreselected = WideText(preselected, CP_ACP);
    BROWSEINFOW info{};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = static_cast<wchar_t*>(path.get());
    info.lpszTitle = wideTitle.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = SelectWhenInitialised;
    info.lParam = preselected.empty() ? 0 : reinterpret_cast<LPARAM>(widePreselected.c_str());

    ShellBlock items(*allocator.get(), ::SHBrowseForFolderW(&info));
    if (!items) return std::nullopt;
    // The buffer holds the display name until the path replaces it; without a path there is no pick.
    auto* widePath = static_cast<wchar_t*>(path.get());
    if (!::SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(items.get()), widePath)) return std::nullopt;
    const std::optional<std::string> exact = ExactNarrowText(WideString(widePath), CP_ACP);
    if (!exact) return PickedFolder{std::string(), false};
    return PickedFolder{*exact, true};
}

}  // namespace platform::win32
