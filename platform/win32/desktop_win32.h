/*
 * Declares the Win32 Desktop, where each override is a thin call to the Windows function it is
 * named after.
 */
#pragma once
#include "platform/desktop.h"

namespace platform::win32 {

class Win32Desktop : public Desktop {
public:
    // Text is converted from each piece's own code page, so a Russian caption reads the same on
    // any system.
    int MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) override;
    int MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    // Takes plain bytes in the system's ANSI code page, unlike the two W variants.
    int MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    WindowHandle FindWindowA(const std::string& className) override;
    bool PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override;
    bool ShowWindow(WindowHandle window, int command) override;
    bool SetForegroundWindow(WindowHandle window) override;
};

}  // namespace platform::win32
