// Making the windows of a form: the top-level window, then a child window per component,
// parents before their children, each later one above the earlier ones.
#include "platform/win32/form_window_win32.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

// The form's top-level window uses this class when the form names no class of its own. The panel
// and group box classes below are registered on every Realise call.
constexpr wchar_t DefaultFormClass[] = L"MorvalenForm";
constexpr wchar_t PanelClass[] = L"MorvalenPanel";
constexpr wchar_t GroupBoxClass[] = L"MorvalenGroupBox";
// An ordinary control's id is this plus the control's index in form_.Components(). For example,
// the fourth component (index 3) gets id 103.
constexpr int FirstControlId = 100;

// Passing null gives the handle of the process's executable image. Classes, the icon and the
// bitmaps are all looked up in that image.
HINSTANCE Module() { return ::GetModuleHandleA(nullptr); }

// Holds the class and kind-specific styles for one control kind. StateStyle adds the child,
// visibility and enabled bits separately.
struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// A label is an owner-drawn static, so its parent receives WM_DRAWITEM to paint it. Memos and
// labeled edits are bordered edits. Panels and group boxes use the private container classes with
// WS_EX_CONTROLPARENT, so dialog-style tabbing goes into their children. Any kind not listed falls
// through to a plain static.
WindowKind KindOf(const forms::Control& control) {
    switch (control.kind()) {
        case forms::Kind::Label: return {L"STATIC", SS_OWNERDRAW, 0};
        case forms::Kind::Image: return {L"STATIC", SS_BITMAP, 0};
        case forms::Kind::Memo: {
            const auto& memo = static_cast<const forms::Memo&>(control);
            const DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | (memo.readOnly ? ES_READONLY : 0) |
                                (memo.verticalScrollBar ? WS_VSCROLL : 0);
            return {L"EDIT", style, WS_EX_CLIENTEDGE};
        }
        case forms::Kind::CheckBox: return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case forms::Kind::Panel: return {PanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case forms::Kind::GroupBox: return {GroupBoxClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case forms::Kind::GlyphButton: return {L"BUTTON", WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, 0};
        case forms::Kind::LabeledEdit: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    }
    return {L"STATIC", 0, 0};
}

// WS_CLIPSIBLINGS stops overlapping siblings from painting over one another. This matters because
// controls are stacked in creation order.
DWORD StateStyle(bool visible, bool enabled) {
    return WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0) | (enabled ? 0 : WS_DISABLED);
}

// Unicode classes: their windows keep the form's texts in UTF-16.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class is registered once per module. If the class already exists it is left as it was, so
    // a second form with the same class name keeps the first form's procedure and icon.
    if (::GetClassInfoExW(Module(), name, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Module();
    windowClass.hIcon = icon;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one serves as a class brush. Here it paints the background in the
    // button face colour, which the owner-drawn parts also fill with.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

// A button whose modal result is Cancel gets the id that dialogs give their Cancel button.
int ControlId(const forms::Control& control, std::size_t index) {
    // Any other control, and any button with a different modal result, gets FirstControlId plus
    // its index. More than one Cancel button would all share IDCANCEL.
    const auto* button = dynamic_cast<const forms::GlyphButton*>(&control);
    if (button && button->modalResult == forms::ModalResult::Cancel) return IDCANCEL;
    return FirstControlId + static_cast<int>(index);
}

// Every window is a Unicode one, given its text in UTF-16 from the text's code page. An edit
// must be one too: an ANSI edit keeps what the user types in the system's code page, so a
// character that the code page lacks would already be a look-alike when the program reads it.
HWND CreateChild(DWORD exStyle, const wchar_t* className, const std::string* text, unsigned codePage, DWORD style,
                 RECT bounds, HWND parent, int id, void* creationData) {
    // For a child window the menu parameter carries its control id, which WM_COMMAND reports back.
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // A null text (used for images) creates a window with no initial text. The wide copy lives in
    // this scope, so it outlives the CreateWindowExW call that reads it.
    const WideString wide = text ? WideText(*text, codePage) : WideString();
    return ::CreateWindowExW(exStyle, className, text ? wide.c_str() : nullptr, style, bounds.left, bounds.top, width,
                             height, parent, menu, Module(), creationData);
}

// Controls store position and size, while RECT wants right and bottom edges. For example, left 8
// and width 75 give right 83.
RECT BoundsOf(const forms::Control& control) {
    return RECT{control.left, control.top, control.left + control.width, control.top + control.height};
}

}  // namespace

void Win32FormWindow::Realise() {
    // An empty class name selects the default class. A non-empty name is converted from the system
    // code page.
    const WideString className =
        form_.className.empty() ? DefaultFormClass : WideText(form_.className, forms::SystemCodePage);
    // The icon is the executable's MAINICON resource. If that resource is missing, LoadIconA gives
    // null and the class has no icon.
    RegisterWindowClass(className.c_str(), FormProcedure, ::LoadIconA(Module(), "MAINICON"));
    RegisterWindowClass(PanelClass, ContainerProcedure, nullptr);
    RegisterWindowClass(GroupBoxClass, ContainerProcedure, nullptr);

    // A sizing frame, as the form was designed with, that the user cannot drag (see WM_NCHITTEST).
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN |
                        (form_.minimizeBox ? WS_MINIMIZEBOX : 0) | (form_.maximizeBox ? WS_MAXIMIZEBOX : 0);
    const DWORD exStyle = WS_EX_APPWINDOW | (form_.stayOnTop ? WS_EX_TOPMOST : 0);
    RECT outer{0, 0, form_.width, form_.height};
    // With autoSize, the client size is computed first and the top-level children are arranged in
    // it. AdjustWindowRectEx then grows that size by the caption and frame. Without autoSize, the
    // designed width and height are already the outer size.
    if (form_.autoSize) {
        const forms::Size client = forms::AutoSizedClient(form_);
        forms::ArrangeBottomAligned(form_, nullptr, client);
        outer = RECT{0, 0, client.width, client.height};
        ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    }
    // The size is taken as a difference because AdjustWindowRectEx moves left and top to negative
    // values.
    outerSize_ = SIZE{outer.right - outer.left, outer.bottom - outer.top};
    POINT at{CW_USEDEFAULT, CW_USEDEFAULT};
    // Centring uses the primary screen's size. For example, a 1024-wide screen and a 400-wide
    // window give x = 312. Otherwise the system picks the position.
    if (form_.screenCentre)
        at = POINT{(::GetSystemMetrics(SM_CXSCREEN) - outerSize_.cx) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - outerSize_.cy) / 2};

    // Passing this as the creation parameter hands the object to the window procedure in
    // WM_NCCREATE and WM_CREATE, which arrive before CreateWindowExW returns.
    window_.reset(::CreateWindowExW(exStyle, className.c_str(),
                                    WideText(form_.caption, forms::CaptionCodePage(form_)).c_str(), style, at.x, at.y,
                                    outerSize_.cx, outerSize_.cy, nullptr, nullptr, Module(), this));
    // Without a top-level window there is no parent, so no tooltip or child windows are made.
    if (!window_) return;
    shownCaption_ = form_.caption;
    // Without autoSize, children are arranged in the real client area. That area is only known
    // once the window exists and its frame has been subtracted.
    if (!form_.autoSize) {
        RECT client{};
        ::GetClientRect(window_.get(), &client);
        forms::ArrangeBottomAligned(form_, nullptr, forms::Size{client.right, client.bottom});
    }
    // The tooltip is owned by the form window, so it is destroyed along with it. If creation
    // fails, tooltip_ stays null and AddTooltip and RemoveTooltip do nothing.
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.get(), nullptr,
                                 Module(), nullptr);
    // Reserves room for every component up front; each created control adds exactly one entry.
    controls_.reserve(form_.Components().size());
    // A null parent stands for the form's top level. Containers are handled by recursion inside
    // CreateChildren.
    CreateChildren(nullptr, window_.get());
}

void Win32FormWindow::CreateChildren(const forms::Control* parent, HWND parentWindow) {
    // Creation is depth-first: a container's children are created right after it and before its
    // later siblings. So each child window sits above its container, and its parent window already
    // exists when it is made.
    for (forms::Control* control : form_.ChildrenOf(parent)) {
        CreateControl(*control, parentWindow);
        if (!forms::IsContainer(*control)) continue;
        // CreateControl has just pushed the container's entry, so back() holds the container's
        // window.
        const HWND containerWindow = controls_.back().window;
        // A container's children are arranged within the container's own size before their windows
        // are created at those positions.
        forms::ArrangeBottomAligned(form_, control, forms::Size{control->width, control->height});
        CreateChildren(control, containerWindow);
    }
}

void Win32FormWindow::CreateControl(forms::Control& control, HWND parentWindow) {
    const auto& components = form_.Components();
    // This is the index in the whole component list, not among siblings, and it gives the control
    // id. A control missing from the list would get the list's size as its index.
    const std::size_t index = static_cast<std::size_t>(
        std::find(components.begin(), components.end(), &control) - components.begin());
    ControlWindow entry;
    entry.control = &control;
    // The edit's label first, so that the edit lies above it.
    if (control.kind() == forms::Kind::LabeledEdit) CreateLabel(entry, parentWindow);

    const WindowKind kind = KindOf(control);
    const bool isImage = control.kind() == forms::Kind::Image;
    // An image gets no window text; its content comes from STM_SETIMAGE below. Each window is
    // moved to the top right after creation, so later controls lie above earlier ones.
    entry.window = CreateChild(kind.exStyle, kind.className, isImage ? nullptr : &control.text,
                               forms::TextCodePage(control), kind.style | StateStyle(control.visible, control.enabled),
                               BoundsOf(control), parentWindow, ControlId(control, index), this);
    ::SetWindowPos(entry.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(control.font())), FALSE);

    if (const auto* image = dynamic_cast<const forms::Image*>(&control)) {
        // The picture stays in the entry, because a static does not take ownership of a bitmap set
        // with STM_SETIMAGE.
        entry.picture = LoadPicture(image->picture, image->transparent);
        if (entry.picture)
            ::SendMessageA(entry.window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(entry.picture.get()));
        // An SS_BITMAP static resizes itself to its bitmap, so an image that is not autosized is
        // moved back to its designed bounds.
        if (!image->autoSize) ::MoveWindow(entry.window, image->left, image->top, image->width, image->height, FALSE);
    }
    // A glyph with fewer than two images has no disabled image of its own. A greyed copy made at
    // creation stands in for it.
    if (const auto* button = dynamic_cast<const forms::GlyphButton*>(&control); button && !button->glyph.empty()) {
        entry.picture = LoadPicture(button->glyph, true);
        if (entry.picture && button->glyphCount < 2)
            entry.greyedGlyph = GreyedCopy(static_cast<HBITMAP>(entry.picture.get()));
    }
    if (const auto* box = dynamic_cast<const forms::CheckBox*>(&control))
        ::SendMessageA(entry.window, BM_SETCHECK, box->checked ? BST_CHECKED : BST_UNCHECKED, 0);

    // Records what the window now displays, starting from the control's own values. The checked
    // state and label text are filled in below only for the kinds that have them.
    entry.shown = Shown{control.text, {}, BoundsOf(control), control.enabled, control.visible, false,
                        control.hint, control.font()};
    if (const auto* box = dynamic_cast<const forms::CheckBox*>(&control)) entry.shown.checked = box->checked;
    if (const auto* edit = dynamic_cast<const forms::LabeledEdit*>(&control)) entry.shown.labelText = edit->labelText;
    controls_.push_back(std::move(entry));
    // Called after the push so that it reads the stored entry. The control's window serves as the
    // tool id.
    AddTooltip(controls_.back());
}

RECT Win32FormWindow::LabelBounds(const forms::LabeledEdit& edit) {
    // The label ends labelSpacing pixels above the edit and is exactly as large as its text. For
    // example, edit top 40, spacing 3 and text 50 by 13 give a label spanning 24 to 37, from left
    // to left+50.
    const SIZE size = fonts_.Measure(edit.labelText, edit.LabelFont());
    const int bottom = edit.top - edit.labelSpacing;
    return RECT{edit.left, bottom - size.cy, edit.left + size.cx, bottom};
}

void Win32FormWindow::CreateLabel(ControlWindow& entry, HWND parentWindow) {
    const auto& edit = static_cast<const forms::LabeledEdit&>(*entry.control);
    const RECT bounds = LabelBounds(edit);
    // The label shares the edit's visibility and enabled state. It has id 0 and no creation data.
    // SS_NOPREFIX shows ampersands as typed.
    entry.label = CreateChild(0, L"STATIC", &edit.labelText, forms::LabelCodePage(edit),
                              SS_LEFT | SS_NOPREFIX | StateStyle(edit.visible, edit.enabled), bounds, parentWindow, 0,
                              nullptr);
    ::SetWindowPos(entry.label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(entry.label, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(edit.LabelFont())), FALSE);
}

void Win32FormWindow::AddTooltip(const ControlWindow& entry) {
    const forms::Control& control = *entry.control;
    // No tool is added when the hint is switched off or empty, or when the tooltip window could
    // not be made.
    if (tooltip_ == nullptr || !control.showHint || control.hint.empty()) return;
    WideString hint = WideText(control.hint, forms::HintCodePage(control));
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the control's window. TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages itself, so no relaying is needed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_.get();
    tool.uId = reinterpret_cast<UINT_PTR>(entry.window);
    // The tooltip copies the text during TTM_ADDTOOLW, so the local string may go once the call
    // returns.
    tool.lpszText = &hint[0];
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32FormWindow::RemoveTooltip(const ControlWindow& entry) {
    if (tooltip_ == nullptr) return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_.get();
    // Tools are matched by hwnd and uId, so these must equal the values AddTooltip gave.
    tool.uId = reinterpret_cast<UINT_PTR>(entry.window);
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace platform::win32
