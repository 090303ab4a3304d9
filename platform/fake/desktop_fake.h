#pragma once
// Message boxes and top-level windows played in memory: a test answers the boxes and reads them back.
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/desktop.h"
#include "platform/fake/call_log.h"

namespace platform::fake {

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(CallLog& log) : log_(log) {}
    int MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) override;
    int MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    int MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags,
                      std::uint16_t language) override;
    WindowHandle FindWindowA(const std::string& className) override;
    bool PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override;
    bool ShowWindow(WindowHandle window, int command) override;
    bool SetForegroundWindow(WindowHandle window) override;

    struct Box {
        std::string function;  // "MessageBoxW", "MessageBoxExW" or "MessageBoxExA"
        WindowHandle owner = 0;
        std::string text;      // the bytes, as a Windows-1251 system reads them
        std::string caption;
        std::uint32_t flags = 0;
        std::uint16_t language = 0;
        std::string markedText;  // a W box's texts with their code pages (Marked); empty for the A box
        std::string markedCaption;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;  // the next boxes' answers; IDOK when empty
    std::map<std::string, WindowHandle> windows;  // top-level windows by class
    // Called before every box returns, e.g. to look at the world while it is open.
    std::function<void(const Box&)> onBox;

private:
    int Answer(Box box);
    CallLog& log_;
};

}  // namespace platform::fake
