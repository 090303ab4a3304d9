// windows, wait, wait-gone, info, children, msgbox, tooltips
#include "commands.h"
#include "failure.h"
#include "windows_query.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/handles.h"

namespace uidriver {
namespace {

// Poll interval for the wait loops. The default 10000 ms timeout allows about 200 checks.
constexpr DWORD kPollMs = 50;

// The default timeout is 10000 ms.
DWORD TimeoutOption(const Args& args) { return static_cast<DWORD>(args.NumberOr(L"timeout", 10000)); }

// Returns the first match in the order TopLevelWindows gives, or null.
HWND FindTopLevel(const WindowCriteria& criteria) {
    for (HWND window : TopLevelWindows())
        if (Matches(window, criteria)) return window;
    return nullptr;
}

// Memory in another process, for messages whose answer the other side writes through a pointer.
class RemoteBlock {
public:
    // Commits read/write pages in the target process, and failure ends the command. The process
    // handle is not owned, so it must stay open while the block exists. The destructor releases
    // the whole region.
    RemoteBlock(HANDLE process, SIZE_T size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (!address_) FailLastError(L"VirtualAllocEx");
    }
    ~RemoteBlock() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    // This address is valid only in the other process. It is used here only as a message parameter
    // or as a base for Read and Write, never dereferenced.
    char* get() const { return static_cast<char*>(address_); }
    void Write(SIZE_T offset, const void* data, SIZE_T size) const {
        if (!WriteProcessMemory(process_, get() + offset, data, size, nullptr)) FailLastError(L"WriteProcessMemory");
    }
    void Read(SIZE_T offset, void* data, SIZE_T size) const {
        if (!ReadProcessMemory(process_, get() + offset, data, size, nullptr)) FailLastError(L"ReadProcessMemory");
    }

private:
    HANDLE process_;
    void* address_;
};

// Used in timeout messages; criteria that were not given appear as "".
std::wstring Describe(const WindowCriteria& criteria) {
    return L"class \"" + criteria.className + L"\", title \"" + criteria.caption + L"\", title containing \"" +
           criteria.captionContains + L"\"";
}

}  // namespace

void ListWindows(const Args& args) {
    WindowCriteria criteria = CriteriaFromArgs(args);
    for (HWND window : TopLevelWindows())
        if (Matches(window, criteria)) DescribeTopLevel(window).Print();
}

// Searches at once and then every kPollMs. Unsigned subtraction of tick counts stays correct when
// GetTickCount wraps. A timeout of 0 gives exactly one search.
void WaitWindow(const Args& args) {
    WindowCriteria criteria = CriteriaFromArgs(args);
    DWORD timeout = TimeoutOption(args);
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindTopLevel(criteria)) {
            DescribeTopLevel(window).Print();
            return;
        }
        // Checked after a failed search, so at least one search always happens.
        if (GetTickCount() - start >= timeout) break;
        Sleep(kPollMs);
    }
    Fail(kNotFound, L"timed out after " + std::to_wstring(timeout) + L" ms waiting for a window: " + Describe(criteria));
}

// --hwnd is parsed as a number and used as a handle. Without --or-hidden only destruction ends the
// wait; with it, a hidden window does too, and "destroyed" tells which happened.
void WaitGone(const Args& args) {
    std::wstring text = args.Text(L"hwnd");
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(ParseNumber(text, L"--hwnd")));
    bool hiddenCounts = args.Flag(L"or-hidden");
    DWORD timeout = TimeoutOption(args);
    DWORD start = GetTickCount();
    for (;;) {
        bool destroyed = !IsWindow(window);
        if (destroyed || (hiddenCounts && !IsWindowVisible(window))) {
            JsonLine().AddHex("hwnd", reinterpret_cast<std::uintptr_t>(window)).Add("destroyed", destroyed).Print();
            return;
        }
        if (GetTickCount() - start >= timeout) break;
        Sleep(kPollMs);
    }
    Fail(kNotFound, L"window " + text + L" still there after " + std::to_wstring(timeout) + L" ms");
}

// The WS_CHILD style decides whether the window is described as a control of its parent or as a
// top-level window.
void DescribeWindow(const Args& args) {
    HWND window = WindowOption(args);
    bool isChild = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
    (isChild ? DescribeControl(window, GetParent(window)) : DescribeTopLevel(window)).Print();
}

void ListChildren(const Args& args) {
    HWND parent = WindowOption(args);
    for (HWND child : Descendants(parent)) DescribeControl(child, GetParent(child)).Print();
}

// The tools of the tooltip windows that a window owns, each with its text as a screen reader gets
// it (TTM_ENUMTOOLSW). The tooltip writes the answer into memory of its own process.
void ListTooltips(const Args& args) {
    // The remote block is allocated once and reused: a TTTOOLINFOW at offset 0, followed by room
    // for kTextChars characters. lpszText points into that room, so the tooltip writes the text
    // there. Tools for which the message fails or returns false are skipped.
    HWND owner = WindowOption(args);
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    platform::win32::unique_handle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) FailLastError(L"OpenProcess");
    constexpr SIZE_T kTextChars = 4096;
    const RemoteBlock block(process.get(), sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t));
    const std::vector<wchar_t> empty(kTextChars, L'\0');
    for (HWND tooltip : TopLevelWindows()) {
        // Only top-level windows of the tooltip class owned by the given window are queried.
        if (ClassOf(tooltip) != TOOLTIPS_CLASSW || GetWindow(tooltip, GW_OWNER) != owner) continue;
        LRESULT count = 0;
        // A tooltip that does not answer in time fails the whole command.
        if (!SendWithTimeout(tooltip, TTM_GETTOOLCOUNT, 0, 0, &count)) Fail(kApiFailure, L"the tooltip does not answer");
        for (LRESULT index = 0; index < count; ++index) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.lpszText = reinterpret_cast<wchar_t*>(block.get() + sizeof tool);
            block.Write(0, &tool, sizeof tool);
            // The text area is cleared before each tool, so a tool without text cannot show the
            // previous tool's text.
            block.Write(sizeof tool, empty.data(), empty.size() * sizeof(wchar_t));
            LRESULT found = 0;
            if (!SendWithTimeout(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(block.get()), &found) || !found)
                continue;
            std::vector<wchar_t> text(kTextChars, L'\0');
            block.Read(0, &tool, sizeof tool);
            // Reads one character less than the buffer holds, so the last character stays NUL and
            // the wstring built from it ends inside the buffer.
            block.Read(sizeof tool, text.data(), (text.size() - 1) * sizeof(wchar_t));
            JsonLine()
                .AddHex("tooltip", reinterpret_cast<std::uintptr_t>(tooltip))
                .AddHex("tool", static_cast<std::uint64_t>(tool.uId))
                .Add("text", std::wstring(text.data()))
                .Print();
        }
    }
}

// Only #32770 dialogs are accepted. The text comes from the child whose dialog ID is 0xFFFF, or is
// empty when there is none. Visible Button descendants are gathered into a JSON array.
void ReadMessageBox(const Args& args) {
    HWND box = WindowOption(args);
    if (ClassOf(box) != L"#32770") Fail(kNotFound, L"not a dialog box (#32770): " + ClassOf(box));
    HWND textControl = GetDlgItem(box, 0xFFFF);
    std::string buttons = "[";
    for (HWND child : Descendants(box)) {
        if (ClassOf(child) != L"Button" || !IsWindowVisible(child)) continue;
        JsonLine button;
        button.Add("id", static_cast<long long>(GetDlgCtrlID(child))).Add("text", TextOf(child))
              .AddHex("hwnd", reinterpret_cast<std::uintptr_t>(child));
        // A size above 1 means an entry already follows "[", so a comma is needed before the next
        // one.
        buttons += (buttons.size() > 1 ? "," : "") + button.Text();
    }
    JsonLine()
        .AddHex("hwnd", reinterpret_cast<std::uintptr_t>(box))
        .Add("caption", TextOf(box))
        .Add("text", textControl ? TextOf(textControl) : std::wstring())
        .AddRaw("buttons", buttons + "]")
        .Print();
}

}  // namespace uidriver
