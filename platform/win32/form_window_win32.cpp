/*
 * Keeps a set of native windows in step with form components and carries their messages back to
 * those components. Sync compares each component with the Shown record of what its window last
 * displayed and writes only the differences; RescueFocus then moves the keyboard if the focused
 * control became hidden or unusable. Messages find this object through OwnerOf, and the form and
 * container procedures share OnChildMessage for commands, owner drawing, colours and cursors.
 * Clicks and key presses go through Dispatch, which runs the component's handler and then Sync, so
 * whatever the handler changed appears at once.
 */
#include "platform/win32/form_window_win32.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/form_paint_win32.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

// The object that made a window comes with WM_NCCREATE and stays in the window's user data.
Win32FormWindow* OwnerOf(HWND window, UINT message, LPARAM lParam) {
    // Storing the creation parameter here lets this message and every later one find the owner;
    // messages that arrive before WM_NCCREATE find none and go to DefWindowProcW in the procedures
    // below.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Win32FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_NCDESTROY is the window's last message: the owner is still returned for it, but the user
    // data is cleared so nothing later reaches an object that may be gone.
    if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return owner;
}

// The window's text in `codePage`, read as UTF-16 and converted exactly; when that cannot be
// done, the closest text with `exact` false (an ANSI read would give it without a word).
std::string WindowText(HWND window, unsigned codePage, bool& exact) {
    // One extra character holds the terminator; the resize below trims the string to the count
    // GetWindowTextW actually copied.
    WideString text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    const std::optional<std::string> converted = ExactNarrowText(text, codePage);
    exact = converted.has_value();
    return converted ? *converted : NarrowText(text, codePage);
}

// A text reaches its window as UTF-16 from its own code page: a fixed text reads the same on any
// system, and the system's own text (the folder) comes back exactly as it went.
void SetWindowTextIn(HWND window, const std::string& text, unsigned codePage) {
    ::SetWindowTextW(window, WideText(text, codePage).c_str());
}

// A control's text as its window shows it.
WideString ShownText(const forms::Control& control) {
    return WideText(control.text, forms::TextCodePage(control));
}

bool SameBounds(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// GetKeyState is negative while the key is down; with Ctrl or Alt held, HandleDialogKey leaves the
// key alone.
bool ModifierDown() { return ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0; }

}  // namespace

Win32FormWindow::~Win32FormWindow() {
    // The windows go first: their last messages still reach this object whole.
    window_.reset();
}

int Win32FormWindow::TextWidth(const std::string& text, const forms::Font& font) {
    return fonts_.Measure(text, font).cx;
}

// Creates the windows on first use and pushes the current component state before showing. Focus is
// placed only on the first showing: on the form's active control if it is showing and usable, else
// on the first tab stop.
void Win32FormWindow::Show() {
    if (!window_) Realise();
    // Realise can leave no window; then there is nothing to show.
    if (!window_) return;
    Sync();
    ::ShowWindow(window_.get(), SW_SHOW);
    ::SetForegroundWindow(window_.get());
    // Later showings keep whichever control had the focus.
    if (shownOnce_) return;
    shownOnce_ = true;
    const forms::Control* first = form_.activeControl;
    if (first == nullptr || !first->Showing() || !first->Usable()) first = forms::NextTabStop(form_, nullptr, false);
    if (first != nullptr) FocusControl(*first);
}

void Win32FormWindow::Hide() {
    if (window_) ::ShowWindow(window_.get(), SW_HIDE);
}

void Win32FormWindow::Close() {
    closed_ = true;
    Hide();
    // Only the main form ends the message loop; any other form is just hidden and marked closed.
    if (isMainForm_) ::PostQuitMessage(0);
}

// ---- keeping the windows in step with the components

void Win32FormWindow::Sync() {
    if (!window_) return;
    // The caption is compared with the last text set, not read back from the window, so an
    // unchanged caption costs no call.
    if (form_.caption != shownCaption_) {
        SetWindowTextIn(window_.get(), form_.caption, forms::CaptionCodePage(form_));
        shownCaption_ = form_.caption;
    }
    for (ControlWindow& entry : controls_) SyncControl(entry);
    // Runs after every control is updated, since hiding or disabling is what can leave the focus
    // stranded.
    RescueFocus();
}

// Each property is compared with entry.shown and written only when it differs, and shown is
// updated in the same step so the next Sync finds nothing to do; text, bounds and enabled changes
// also ask for a repaint.
void Win32FormWindow::SyncControl(ControlWindow& entry) {
    forms::Control& control = *entry.control;
    Shown& shown = entry.shown;
    bool repaint = false;
    // Image controls are skipped for text and bounds.
    if (control.kind() != forms::Kind::Image && control.text != shown.text) {
        SetWindowTextIn(entry.window, control.text, forms::TextCodePage(control));
        shown.text = control.text;
        repaint = true;
    }
    if (control.font() != shown.font) {
        ::SendMessageA(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(control.font())), TRUE);
        shown.font = control.font();
    }
    // Components keep width and height, a RECT keeps right and bottom: left 10 with width 80 gives
    // right 90.
    const RECT bounds{control.left, control.top, control.left + control.width, control.top + control.height};
    if (control.kind() != forms::Kind::Image && !SameBounds(bounds, shown.bounds)) {
        ::SetWindowPos(entry.window, nullptr, control.left, control.top, control.width, control.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        shown.bounds = bounds;
        repaint = true;
    }
    if (control.enabled != shown.enabled) {
        ::EnableWindow(entry.window, control.enabled);
        if (entry.label) ::EnableWindow(entry.label, control.enabled);
        shown.enabled = control.enabled;
        repaint = true;
    }
    // SW_SHOWNA shows the window without activating it, so a control that appears does not take
    // the focus; the edit's label window follows both visibility and enabled state.
    if (control.visible != shown.visible) {
        ::ShowWindow(entry.window, control.visible ? SW_SHOWNA : SW_HIDE);
        if (entry.label) ::ShowWindow(entry.label, control.visible ? SW_SHOWNA : SW_HIDE);
        shown.visible = control.visible;
    }
    // Only check boxes carry a checked state; the dynamic_cast passes over every other kind.
    if (const auto* box = dynamic_cast<const forms::CheckBox*>(&control); box && box->checked != shown.checked) {
        ::SendMessageA(entry.window, BM_SETCHECK, box->checked ? BST_CHECKED : BST_UNCHECKED, 0);
        shown.checked = box->checked;
    }
    // A changed hint replaces the tooltip whole rather than editing it.
    if (control.hint != shown.hint) {
        RemoveTooltip(entry);
        AddTooltip(entry);
        shown.hint = control.hint;
    }
    if (const auto* edit = dynamic_cast<const forms::LabeledEdit*>(&control)) {
        if (edit->labelText != shown.labelText)
            SetWindowTextIn(entry.label, edit->labelText, forms::LabelCodePage(*edit));
        shown.labelText = edit->labelText;
        // The label is moved on every Sync, not only on a change, as there is no shown copy of its
        // bounds to compare with.
        const RECT label = LabelBounds(*edit);
        ::MoveWindow(entry.label, label.left, label.top, label.right - label.left, label.bottom - label.top, TRUE);
    }
    // Drawn controls and the children of a container show their state only when painted anew.
    if (repaint) ::RedrawWindow(entry.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Hiding or disabling the focused control leaves the keyboard with nothing; the next control takes it.
void Win32FormWindow::RescueFocus() {
    // Only when this form is visible and active; otherwise the focus lies outside it and is not
    // this form's to move.
    if (!::IsWindowVisible(window_.get()) || ::GetActiveWindow() != window_.get()) return;
    const HWND focus = ::GetFocus();
    const ControlWindow* entry = Find(focus);
    // Find also matches label windows, so focus on a label, or on a control that is hidden or
    // unusable, counts as lost.
    if (entry && entry->window == focus && entry->control->Showing() && entry->control->Usable()) return;
    // The search starts from the stranded control, or from nullptr when the focus is on no control
    // of this form.
    if (const forms::Control* next = forms::NextTabStop(form_, entry ? entry->control : nullptr, false))
        FocusControl(*next);
}

void Win32FormWindow::Dispatch(const forms::Control& control) {
    control.Click();
    Sync();
}

void Win32FormWindow::FocusControl(const forms::Control& control) {
    const ControlWindow* entry = Find(&control);
    // A control with no window of its own cannot take the focus and is skipped.
    if (entry == nullptr) return;
    ::SetFocus(entry->window);
    // An edit reached from the keyboard offers its whole text for replacing.
    if (control.kind() == forms::Kind::LabeledEdit) ::SendMessageA(entry->window, EM_SETSEL, 0, -1);
}

// Matches a control's own window or its label window, so callers that want the control itself
// check entry->window again.
Win32FormWindow::ControlWindow* Win32FormWindow::Find(HWND window) {
    if (window == nullptr) return nullptr;
    for (ControlWindow& entry : controls_)
        if (entry.window == window || entry.label == window) return &entry;
    return nullptr;
}

const Win32FormWindow::ControlWindow* Win32FormWindow::Find(const forms::Control* control) const {
    for (const ControlWindow& entry : controls_)
        if (entry.control == control) return &entry;
    return nullptr;
}

// ---- keys

bool Win32FormWindow::HandleDialogKey(const MSG& message) {
    // Only plain key-downs aimed at this form or one of its children are taken; false means the
    // key was not used.
    if (message.message != WM_KEYDOWN || !window_ || ModifierDown()) return false;
    if (message.hwnd != window_.get() && !::IsChild(window_.get(), message.hwnd)) return false;
    const ControlWindow* entry = Find(message.hwnd);
    const forms::Control* focused = entry ? entry->control : nullptr;
    const forms::GlyphButton* pressed = nullptr;
    switch (message.wParam) {
        case VK_TAB:
            // Shift reverses the direction; Tab is consumed even when there is no tab stop to move
            // to.
            if (const forms::Control* next = forms::NextTabStop(form_, focused, ::GetKeyState(VK_SHIFT) < 0))
                FocusControl(*next);
            return true;
        case VK_RETURN: pressed = forms::ButtonForEnter(form_, focused); break;
        case VK_ESCAPE: pressed = forms::ButtonForEscape(form_); break;
        default: return false;
    }
    // Enter or Escape with no button to press is left unconsumed.
    if (pressed == nullptr) return false;
    Dispatch(*pressed);
    return true;
}

// ---- messages

LRESULT CALLBACK Win32FormWindow::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32FormWindow* owner = OwnerOf(window, message, lParam);
    return owner ? owner->OnFormMessage(window, message, wParam, lParam)
                 : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32FormWindow::ContainerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32FormWindow* owner = OwnerOf(window, message, lParam);
    return owner ? owner->OnContainerMessage(window, message, wParam, lParam)
                 : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32FormWindow::OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
        // The close request is handed to the component and DefWindowProcW is not called, so the
        // window is not destroyed here.
        case WM_CLOSE:
            form_.Close();
            return 0;
        case WM_ACTIVATE:
            // When OnActivate has restored the focus itself, the default handler must not run and
            // set it again.
            if (OnActivate(LOWORD(wParam) != WA_INACTIVE)) return 0;
            break;
        case WM_GETMINMAXINFO:
            // An auto-sized form keeps the size of its contents.
            if (outerSize_.cx > 0) {
                auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                limits->ptMinTrackSize = POINT{outerSize_.cx, outerSize_.cy};
                limits->ptMaxTrackSize = limits->ptMinTrackSize;
            }
            return 0;
        case WM_NCHITTEST: {
            // Border hits from HTLEFT to HTBOTTOMRIGHT become HTBORDER, so the edges show no
            // sizing cursor and cannot be dragged.
            const LRESULT hit = ::DefWindowProcW(window, message, wParam, lParam);
            return (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) ? HTBORDER : hit;
        }
        default:
            if (OnChildMessage(message, wParam, lParam, result)) return result;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32FormWindow::OnContainerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole client area
        case WM_PAINT: {
            PaintScope paint(window);
            RECT client{};
            ::GetClientRect(window, &client);
            // A container that is a group box paints its frame and caption; any other, including a
            // window not found among the controls, paints as a panel.
            const ControlWindow* entry = Find(window);
            if (entry && entry->control->kind() == forms::Kind::GroupBox)
                PaintGroupBox(paint.get(), client, static_cast<const forms::GroupBox&>(*entry->control),
                              ShownText(*entry->control), fonts_.Get(entry->control->font()));
            else
                PaintPanel(paint.get(), client);
            return 0;
        }
        default:
            if (OnChildMessage(message, wParam, lParam, result)) return result;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Returns true when the message was handled, with the reply in result; false leaves it to
// DefWindowProcW.
bool Win32FormWindow::OnChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            // lParam carries the control's window; zero marks a menu or accelerator command, which
            // belongs to no control.
            if (lParam == 0) return false;
            OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            result = 0;
            return true;
        case WM_DRAWITEM:
            OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        case WM_CTLCOLORSTATIC:
            result = OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
            // A zero brush means the colours were not chosen here, so the default applies.
            return result != 0;
        case WM_SETCURSOR:
            // TRUE is set ahead and is used only when OnSetCursor takes the message.
            result = TRUE;
            return OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam));
        default: return false;
    }
}

void Win32FormWindow::OnCommand(HWND window, WORD code) {
    ControlWindow* entry = Find(window);
    // Notifications from a label window are ignored.
    if (entry == nullptr || entry->window != window) return;
    forms::Control& control = *entry->control;
    switch (control.kind()) {
        case forms::Kind::CheckBox:
            if (code != BN_CLICKED) return;
            // The box has ticked itself; the component learns it before its handler runs.
            static_cast<forms::CheckBox&>(control).checked =
                ::SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
            // shown is updated as well so the next Sync does not send the same state back to the
            // box.
            entry->shown.checked = static_cast<forms::CheckBox&>(control).checked;
            Dispatch(control);
            return;
        case forms::Kind::GlyphButton:
            if (code == BN_CLICKED) Dispatch(control);
            // The heavy frame goes with the focus from button to button.
            if (code == BN_SETFOCUS || code == BN_KILLFOCUS) RepaintButtons();
            return;
        case forms::Kind::Memo:
        case forms::Kind::LabeledEdit:
            if (code != EN_CHANGE) return;
            // The text is read back on every change, with textExact recording whether the code
            // page held it exactly; shown.text is set so Sync does not write it back.
            control.text = WindowText(window, forms::TextCodePage(control), control.textExact);
            entry->shown.text = control.text;
            return;
        default: return;
    }
}

// Every glyph button is invalidated, since the button losing the heavy frame and the one gaining
// it need not be the one whose focus changed.
void Win32FormWindow::RepaintButtons() {
    for (const ControlWindow& entry : controls_)
        if (entry.control->kind() == forms::Kind::GlyphButton) ::InvalidateRect(entry.window, nullptr, FALSE);
}

void Win32FormWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const ControlWindow* entry = Find(item.hwndItem);
    if (entry == nullptr) return;
    const forms::Control& control = *entry->control;
    const HFONT font = fonts_.Get(control.font());
    if (control.kind() == forms::Kind::Label) {
        DrawLabel(item.hDC, item.rcItem, static_cast<const forms::Label&>(control), ShownText(control), font);
        return;
    }
    if (control.kind() != forms::Kind::GlyphButton) return;
    const auto& button = static_cast<const forms::GlyphButton&>(control);
    ButtonState state;
    state.pushed = (item.itemState & ODS_SELECTED) != 0;
    state.focused = (item.itemState & ODS_FOCUS) != 0;
    state.enabled = (item.itemState & ODS_DISABLED) == 0;
    // The item's own state flags give pushed, focused and enabled; the heavy frame also depends on
    // where the focus is, as ShowsAsDefault works out.
    state.showsAsDefault = ShowsAsDefault(button, state.focused);
    DrawGlyphButton(item.hDC, item.rcItem, button, ShownText(button), font, GlyphFor(*entry, state.enabled), state);
}

// A focused button is the one Enter presses; otherwise the default button, unless another has the focus.
bool Win32FormWindow::ShowsAsDefault(const forms::GlyphButton& button, bool focused) {
    if (focused) return true;
    if (!button.isDefault) return false;
    const ControlWindow* focus = Find(::GetFocus());
    // Focus in an edit leaves the heavy frame on the default button; focus on another glyph button
    // takes it away.
    return focus == nullptr || focus->control->kind() != forms::Kind::GlyphButton;
}

// The bitmap holds glyphCount images side by side: a 32 by 16 bitmap with a count of 2 gives two
// 16 by 16 images, the disabled one starting at 16. A disabled button with a single image uses the
// greyed copy if there is one, else its normal image.
GlyphImage Win32FormWindow::GlyphFor(const ControlWindow& entry, bool enabled) const {
    const auto& button = static_cast<const forms::GlyphButton&>(*entry.control);
    const auto bitmap = static_cast<HBITMAP>(entry.picture.get());
    if (bitmap == nullptr) return GlyphImage{};
    const SIZE whole = BitmapSize(bitmap);
    // std::max keeps a count of zero or less from dividing by zero.
    const int count = std::max(1, button.glyphCount);
    const SIZE one{whole.cx / count, whole.cy};
    if (enabled) return GlyphImage{bitmap, 0, one};
    if (count >= 2) return GlyphImage{bitmap, one.cx, one};
    if (entry.greyedGlyph) return GlyphImage{static_cast<HBITMAP>(entry.greyedGlyph.get()), 0, one};
    return GlyphImage{bitmap, 0, one};
}

bool Win32FormWindow::OnSetCursor(HWND target, WORD hitTest) {
    const ControlWindow* entry = Find(target);
    // Only the client area of a control's own window counts; false lets the default cursor apply
    // everywhere else.
    if (hitTest != HTCLIENT || entry == nullptr || entry->window != target) return false;
    if (entry->control->cursor != forms::Cursor::HandPoint) return false;
    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
    return true;
}

// A read-only memo keeps the white of a text field; other controls take the default.
LRESULT Win32FormWindow::OnControlColour(HDC dc, HWND control) {
    const ControlWindow* entry = Find(control);
    // Returning 0 means the memo was not matched and the default colours stay.
    if (entry == nullptr || entry->window != control || entry->control->kind() != forms::Kind::Memo) return 0;
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}

// The focus leaves with the window and comes back to the same control, e.g. after a message box.
bool Win32FormWindow::OnActivate(bool active) {
    if (!active) {
        const HWND focus = ::GetFocus();
        // Only a focus inside this form is remembered.
        if (focus && ::IsChild(window_.get(), focus)) focusWhileInactive_ = focus;
        return false;
    }
    // The remembered window may have been destroyed while the form was inactive.
    if (focusWhileInactive_ == nullptr || !::IsWindow(focusWhileInactive_)) return false;
    ::SetFocus(focusWhileInactive_);
    // true keeps DefWindowProcW from moving the focus to the form itself.
    return true;
}

}  // namespace platform::win32
