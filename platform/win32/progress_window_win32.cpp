#include "platform/win32/progress_window_win32.h"

#include "platform/win32/windows_api.h"
#include <commctrl.h>

#include "platform/win32/handles.h"
#include "platform/win32/thread_win32.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {
namespace {

// A Unicode window: its caption and text line show the Russian texts on any system.
constexpr wchar_t ClassName[] = L"PlainWindow";
constexpr DWORD FrameExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_STATICEDGE;

HINSTANCE Module() { return ::GetModuleHandleA(nullptr); }

HWND CreateChild(HWND parent, const wchar_t* className, const Text& text, DWORD style,
                 const ProgressWindowState::Bounds& bounds) {
    return ::CreateWindowExW(0, className, WideText(text).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                             bounds.top, bounds.width, bounds.height, parent, nullptr, Module(), nullptr);
}

LRESULT OnCreate(HWND window, const CREATESTRUCTW& creation) {
    auto& state = *static_cast<ProgressWindowState*>(creation.lpCreateParams);
    state.TextLine = FromHwnd(CreateChild(window, L"STATIC", state.PendingText, SS_LEFT, ProgressWindowState::TextLineBounds));
    state.Bar = FromHwnd(CreateChild(window, PROGRESS_CLASSW, Text(), WS_THICKFRAME, ProgressWindowState::BarBounds));
    return 0;
}

LRESULT CALLBACK ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterPlainWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE;
    windowClass.lpfnWndProc = ProgressWindowProcedure;
    windowClass.cbClsExtra = 4;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = Module();
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = ClassName;
    return ::RegisterClassExW(&windowClass) != 0;
}

// The window body: make the window once, then pump its messages for the rest of the process.
void RunProgressWindow(ProgressWindowState& state) {
    state.WindowLeft = CentredOrigin(::GetSystemMetrics(SM_CXSCREEN), ProgressWindowState::WindowWidth);
    state.WindowTop = CentredOrigin(::GetSystemMetrics(SM_CYSCREEN), ProgressWindowState::WindowHeight);
    ::InitCommonControls();
    if (!RegisterPlainWindowClass()) return;
    HWND window = ::CreateWindowExW(FrameExStyle, ClassName, WideText(state.PendingCaption).c_str(), WS_DLGFRAME,
                                    state.WindowLeft, state.WindowTop, ProgressWindowState::WindowWidth,
                                    ProgressWindowState::WindowHeight, nullptr, nullptr, Module(), &state);
    // Without a window there is nothing to pump; ending tells the waiting main thread so.
    if (!window) return;
    state.Window = FromHwnd(window);
    if (state.RecordWindowMade()) ::ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

class ProgressThread : public Thread {
public:
    explicit ProgressThread(ProgressWindowState& state) : state_(state) {}

protected:
    void Execute() override {
        FreeOnTerminate = true;
        RunProgressWindow(state_);
        state_.ThreadEnded = true;
    }

private:
    ProgressWindowState& state_;
};

}  // namespace

void Win32ProgressWindowSystem::StartProgressThread(ProgressWindowState& state) {
    auto* thread = new ProgressThread(state);
    if (thread->Start()) return;
    delete thread;
    state.ThreadEnded = true;
}

bool Win32ProgressWindowSystem::SetWindowTextW(WindowHandle window, const Text& text) {
    return ::SetWindowTextW(ToHwnd(window), WideText(text).c_str()) != FALSE;
}

bool Win32ProgressWindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t left,
                                             std::int32_t top, std::int32_t width, std::int32_t height,
                                             std::uint32_t flags) {
    return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), left, top, width, height, flags) != FALSE;
}

std::intptr_t Win32ProgressWindowSystem::SendMessageA(WindowHandle window, std::uint32_t message,
                                                      std::uintptr_t wParam, std::intptr_t lParam) {
    return ::SendMessageA(ToHwnd(window), message, wParam, lParam);
}

std::uint32_t Win32ProgressWindowSystem::TickCount() { return ::GetTickCount(); }

void Win32ProgressWindowSystem::PauseBriefly() { ::Sleep(1); }

}  // namespace platform::win32
