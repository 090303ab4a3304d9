/*
 * Finds, reads and describes windows of other processes. It collects top-level windows or a
 * parent's descendants into vectors and filters them by a WindowCriteria built from the command's
 * options. Each window becomes a JsonLine holding its handle, class, state, text and rectangles.
 * Text and control state come from messages sent with a three-second timeout that gives up on hung
 * windows. Handles typed on the command line are parsed as numbers and checked with IsWindow. A
 * control under a parent is found by dialog id, or by caption with or without its mnemonic
 * ampersands.
 */
#include "windows_query.h"

#include <commctrl.h>

#include "failure.h"

namespace uidriver {
namespace {

// Applies to each SendMessageTimeoutW call; TextOf may send two messages, so reading one window's
// text can take up to about six seconds.
constexpr UINT kSendTimeoutMs = 3000;

// The LPARAM carries the address of the caller's vector; returning TRUE keeps the enumeration
// going through every window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Compares without case, unlike Matches, which compares --class exactly.
bool SameClass(HWND window, const wchar_t* name) { return lstrcmpiW(ClassOf(window).c_str(), name) == 0; }

// Rect {10,20,110,70} becomes [10,20,110,70], added raw so that it is a JSON array and not a
// string.
JsonLine& AddRect(JsonLine& line, const char* key, const RECT& rect) {
    std::string json = "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                       std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
    return line.AddRaw(key, json);
}

JsonLine& AddCommon(JsonLine& line, HWND window) {
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(window, &processId);
    line.AddHex("hwnd", reinterpret_cast<std::uintptr_t>(window))
        .Add("class", ClassOf(window))
        .Add("visible", IsWindowVisible(window) != FALSE)
        .Add("enabled", IsWindowEnabled(window) != FALSE)
        .AddHex("style", static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)))
        .AddHex("exstyle", static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)))
        .Add("pid", processId)
        .Add("tid", threadId);
    return line;
}

// Only the low bits under BS_TYPEMASK choose the kind: for example, style 0x50010003 masked gives
// 3, BS_AUTOCHECKBOX, so the result is "checkbox".
const wchar_t* ButtonKind(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: return L"push";
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return L"checkbox";
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return L"radio";
        case BS_GROUPBOX: return L"groupbox";
        default: return L"other";
    }
}

// Gives -1 when the window did not answer in time, and that value goes into the JSON instead of a
// failure.
long long Answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (!SendWithTimeout(window, message, wparam, lparam, &result)) return -1;
    return static_cast<long long>(result);
}

// Only buttons and progress bars get extra fields; PBM_GETRANGE with wParam TRUE answers the low
// limit and with FALSE the high one.
void AddClassDetails(JsonLine& line, HWND control) {
    if (SameClass(control, L"Button")) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        line.Add("button_kind", ButtonKind(style)).Add("checked", Answer(control, BM_GETCHECK, 0, 0));
    } else if (SameClass(control, PROGRESS_CLASSW)) {
        line.Add("range_low", Answer(control, PBM_GETRANGE, TRUE, 0))
            .Add("range_high", Answer(control, PBM_GETRANGE, FALSE, 0))
            .Add("position", Answer(control, PBM_GETPOS, 0, 0));
    }
}

}  // namespace

// The number is cast straight to a handle; if it names no current window, this fails with
// kNotFound. The window may still vanish after the check.
HWND ParseWindow(const std::wstring& text, const std::wstring& what) {
    auto value = ParseNumber(text, what);
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
    if (!IsWindow(window)) Fail(kNotFound, what + L": no such window: " + text);
    return window;
}

// The name is given without dashes: "parent" reads --parent, and errors name it as "--parent".
HWND WindowOption(const Args& args, const wchar_t* name) {
    return ParseWindow(args.Text(name), std::wstring(L"--") + name);
}

// 256 characters is the longest class name; the buffer is zeroed, so a failed call yields an empty
// string.
std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// SMTO_ABORTIFHUNG returns at once for a hung window, and SMTO_BLOCK keeps this thread from
// handling other messages while it waits. The answer is written even on failure, and it is then 0.
bool SendWithTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    DWORD_PTR answer = 0;
    bool answered = SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                        kSendTimeoutMs, &answer) != 0;
    if (result) *result = static_cast<LRESULT>(answer);
    return answered;
}

std::wstring TextOf(HWND window) {
    LRESULT length = 0;
    // When the length cannot be had, GetWindowTextW gives the stored caption, up to 1023
    // characters.
    if (!SendWithTimeout(window, WM_GETTEXTLENGTH, 0, 0, &length) || length < 0) {
        wchar_t caption[1024] = {};
        GetWindowTextW(window, caption, 1024);  // the stored caption, no message needed
        return caption;
    }
    // One extra slot for the terminator, since WM_GETTEXT's size includes it; the count copied
    // excludes it, so the resize drops it, and it also drops any tail if the text shrank in
    // between.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    SendWithTimeout(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), &copied);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// Each & is dropped and the character after it is kept: "&Save && Exit" gives "Save & Exit"; a
// lone trailing & is dropped.
std::wstring WithoutMnemonic(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        else if (text[i] == L'&') continue;
        plain += text[i];
    }
    return plain;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// EnumChildWindows reaches every descendant, not only direct children.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> windows;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

WindowCriteria CriteriaFromArgs(const Args& args) {
    WindowCriteria criteria;
    criteria.className = args.TextOr(L"class", L"");
    criteria.caption = args.TextOr(L"title", L"");
    criteria.captionContains = args.TextOr(L"title-contains", L"");
    criteria.includeHidden = args.Flag(L"hidden");
    // 0 means any process, so --pid 0 does not filter.
    criteria.processId = static_cast<DWORD>(args.NumberOr(L"pid", 0));
    // The window to pass over may be gone already (a box closed by the answer to it): a handle
    // that no longer names a window matches nothing anyway.
    if (args.Has(L"not-hwnd")) {
        criteria.excluded = reinterpret_cast<HWND>(
            static_cast<std::uintptr_t>(ParseNumber(args.Text(L"not-hwnd"), L"--not-hwnd")));
    }
    return criteria;
}

// The cheap checks come first; the caption, which costs messages, is read only when a title filter
// is set. An empty captionContains is found at position 0, so --title alone then decides.
bool Matches(HWND window, const WindowCriteria& criteria) {
    if (window == criteria.excluded) return false;
    if (!criteria.includeHidden && !IsWindowVisible(window)) return false;
    if (!criteria.className.empty() && ClassOf(window) != criteria.className) return false;
    if (criteria.processId) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId != criteria.processId) return false;
    }
    if (criteria.caption.empty() && criteria.captionContains.empty()) return true;
    std::wstring caption = TextOf(window);
    if (!criteria.caption.empty() && caption != criteria.caption) return false;
    return caption.find(criteria.captionContains) != std::wstring::npos;
}

// The owner is 0 for a window that has none.
JsonLine DescribeTopLevel(HWND window) {
    JsonLine line;
    AddCommon(line, window).Add("text", TextOf(window));
    RECT rect{}, client{};
    GetWindowRect(window, &rect);
    GetClientRect(window, &client);
    AddRect(line, "rect", rect);
    AddRect(line, "client_rect", client);
    line.AddHex("owner", reinterpret_cast<std::uintptr_t>(GetWindow(window, GW_OWNER)));
    return line;
}

JsonLine DescribeControl(HWND control, HWND parent) {
    JsonLine line;
    AddCommon(line, control)
        .Add("id", static_cast<long long>(GetDlgCtrlID(control)))
        .AddHex("parent", reinterpret_cast<std::uintptr_t>(GetParent(control)))
        .Add("text", TextOf(control));
    RECT screen{};
    GetWindowRect(control, &screen);
    RECT relative = screen;
    // Converts both corners to the client coordinates of the given parent: if the parent's client
    // origin is at screen (100,200) and the control is at (110,230), the result is (10,30).
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&relative), 2);
    AddRect(line, "rect", relative);
    AddRect(line, "screen_rect", screen);
    AddClassDetails(line, control);
    return line;
}

// --hwnd wins over --parent, and --id wins over --text. The first descendant in enumeration order
// that matches is taken, and text matches either raw or without mnemonics, so "Next" finds
// "&Next".
HWND ControlFromArgs(const Args& args) {
    if (args.Has(L"hwnd")) return WindowOption(args);
    HWND parent = WindowOption(args, L"parent");
    bool byId = args.Has(L"id");
    if (!byId && !args.Has(L"text")) Fail(kUsage, L"name the control with --hwnd, or --parent with --id or --text");
    int id = byId ? static_cast<int>(args.Number(L"id")) : 0;
    std::wstring text = args.TextOr(L"text", L"");
    for (HWND child : Descendants(parent)) {
        if (byId ? GetDlgCtrlID(child) == id
                 : (TextOf(child) == text || WithoutMnemonic(TextOf(child)) == text))
            return child;
    }
    Fail(kNotFound, byId ? L"no control with id " + std::to_wstring(id) : L"no control with text " + text);
}

}  // namespace uidriver
