/*
 * Forwards message boxes, window search, posting and showing to the Win32 functions of the same
 * names. Handles go through ToHwnd and FromHwnd, Text goes through WideText, and each BOOL becomes
 * a bool.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/desktop_win32.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

int Win32Desktop::MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) {
    // The wide strings are temporaries that live until the call returns, so their pointers stay
    // valid for the whole call.
    return ::MessageBoxW(ToHwnd(owner), WideText(text).c_str(), WideText(caption).c_str(), flags);
}

int Win32Desktop::MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                                std::uint16_t language) {
    return ::MessageBoxExW(ToHwnd(owner), WideText(text).c_str(), WideText(caption).c_str(), flags, language);
}

int Win32Desktop::MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption,
                                std::uint32_t flags, std::uint16_t language) {
    // The A variant passes the bytes unchanged, to be read in the system's ANSI code page.
    return ::MessageBoxExA(ToHwnd(owner), text.c_str(), caption.c_str(), flags, language);
}

WindowHandle Win32Desktop::FindWindowA(const std::string& className) {
    // A null window name matches any title, so only the class name is compared.
    return FromHwnd(::FindWindowA(className.c_str(), nullptr));
}

bool Win32Desktop::PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    return ::PostMessageA(ToHwnd(window), message, wParam, lParam) != FALSE;
}

bool Win32Desktop::ShowWindow(WindowHandle window, int command) { return ::ShowWindow(ToHwnd(window), command) != FALSE; }

bool Win32Desktop::SetForegroundWindow(WindowHandle window) { return ::SetForegroundWindow(ToHwnd(window)) != FALSE; }

}  // namespace platform::win32
