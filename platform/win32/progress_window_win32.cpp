/*
 * Runs the progress window on its own thread and carries the main thread's calls over to it.
 * StartProgressThread starts a thread that builds the frame, text line and bar through
 * MakeProgressWindow with the Win32 making below, then pumps messages until the frame is
 * destroyed. The thread and the main thread share one ProgressWindowState: the thread sets
 * ThreadEnded when it returns, and StartProgressThread sets it itself when no thread starts, so a
 * waiting main thread always learns of the end. The main thread then changes the window by
 * SetWindowTextW, SetWindowPos and SendMessageA, which reach the window through its thread's pump.
 */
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
// A topmost frame with a modal-dialog border, so it stays above other windows while the work runs.
constexpr DWORD FrameExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_STATICEDGE;

// The module of the running program, which registers the class and owns every window made here.
HINSTANCE Module() { return ::GetModuleHandleA(nullptr); }

// Every child is visible at once and placed by the computed bounds; it has no menu or control id.
HWND CreateChild(HWND parent, const wchar_t* className, const Text& text, DWORD style,
                 const ProgressWindowState::Bounds& bounds) {
    return ::CreateWindowExW(0, className, WideText(text).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                             bounds.top, bounds.width, bounds.height, parent, nullptr, Module(), nullptr);
}

// Destroying the frame posts WM_QUIT, which makes GetMessageW return 0 and ends the pump in
// RunProgressWindow.
LRESULT CALLBACK ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// The class has no close command on its window menu, and it redraws on any resize. It returns
// false when registration fails; CreateFrame then makes no frame.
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

class Win32ProgressWindowMaking : public ProgressWindowMaking {
public:
    std::int32_t ScreenWidth() override { return ::GetSystemMetrics(SM_CXSCREEN); }
    std::int32_t ScreenHeight() override { return ::GetSystemMetrics(SM_CYSCREEN); }
    WindowHandle CreateFrame(const Text& caption, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height) override {
        ::InitCommonControls();
        // InitCommonControls above registers the progress-bar class that CreateBar needs. A zero
        // handle tells MakeProgressWindow that no frame exists.
        if (!RegisterPlainWindowClass()) return 0;
        return FromHwnd(::CreateWindowExW(FrameExStyle, ClassName, WideText(caption).c_str(), WS_DLGFRAME, left, top,
                                          width, height, nullptr, nullptr, Module(), nullptr));
    }
    WindowHandle CreateTextLine(WindowHandle frame, const Text& text,
                                const ProgressWindowState::Bounds& bounds) override {
        // A static control with left-aligned text, used for the line that describes the current
        // step.
        return FromHwnd(CreateChild(ToHwnd(frame), L"STATIC", text, SS_LEFT, bounds));
    }
    WindowHandle CreateBar(WindowHandle frame, const ProgressWindowState::Bounds& bounds) override {
        return FromHwnd(CreateChild(ToHwnd(frame), PROGRESS_CLASSW, Text(), WS_THICKFRAME, bounds));
    }
    void ShowFrame(WindowHandle frame) override { ::ShowWindow(ToHwnd(frame), SW_SHOWNORMAL); }
};

// Make the window once, then pump its messages for the rest of the process. Without a window
// there is nothing to pump; ending tells the waiting main thread so.
void RunProgressWindow(ProgressWindowState& state) {
    Win32ProgressWindowMaking making;
    // When the window cannot be made the thread returns at once, and the caller still sets
    // ThreadEnded.
    if (!MakeProgressWindow(state, making)) return;
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on an error; both end the loop.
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
        // Set before the work so that the thread object frees itself when Execute returns;
        // StartProgressThread keeps no pointer to it.
        FreeOnTerminate = true;
        RunProgressWindow(state_);
        // Set last, after the pump has ended, so the main thread sees it only once the window is
        // gone.
        state_.ThreadEnded = true;
    }

private:
    ProgressWindowState& state_;
};

}  // namespace

// When Start fails no thread will ever set ThreadEnded, so the object is freed here and the flag
// set here.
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
    // A message sent from the main thread waits until the window's thread takes it in its pump and
    // returns that thread's result.
    return ::SendMessageA(ToHwnd(window), message, wParam, lParam);
}

std::uint32_t Win32ProgressWindowSystem::TickCount() { return ::GetTickCount(); }

// Sleeping one millisecond gives up the rest of the time slice while the main thread waits on the
// window thread.
void Win32ProgressWindowSystem::PauseBriefly() { ::Sleep(1); }

}  // namespace platform::win32
