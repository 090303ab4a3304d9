#pragma once
// Message boxes and other programs' top-level windows.
#include <cstdint>
#include <string>

#include "platform/text.h"
#include "platform/types.h"

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // The program's boxes, in Unicode: each piece of the texts converted from its own code page.
    virtual int MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) = 0;
    virtual int MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                              std::uint16_t language) = 0;
    // The bytes as given, read in the system's code page: how a non-Unicode program looks here.
    virtual int MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption,
                              std::uint32_t flags, std::uint16_t language) = 0;
    // A top-level window of that class, any title; 0 when there is none.
    virtual WindowHandle FindWindowA(const std::string& className) = 0;
    virtual bool PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) = 0;
    virtual bool ShowWindow(WindowHandle window, int command) = 0;
    virtual bool SetForegroundWindow(WindowHandle window) = 0;
};

}  // namespace platform
