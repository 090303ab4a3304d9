/*
 * Logs each call, keeps every message box in boxes and answers it from the queued answers. Window
 * lookups come from windows; posting, showing and focusing only log the call and report success.
 */
#include "platform/fake/desktop_fake.h"

namespace platform::fake {

// The box is stored before onBox runs, so the callback sees it as the last entry in boxes; once
// answers runs out, every box gets IdOk.
int FakeDesktop::Answer(Box box) {
    boxes.push_back(box);
    if (onBox) onBox(boxes.back());
    if (answers.empty()) return IdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

int FakeDesktop::MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) {
    log_.Add("MessageBoxW(" + Marked(caption) + "," + Hex(flags) + ")");
    // Keeps both the joined text and the Marked text, so a test can check the bytes and the code
    // page each piece carried.
    return Answer(Box{"MessageBoxW", owner, text.Joined(), caption.Joined(), flags, 0, Marked(text), Marked(caption)});
}

int FakeDesktop::MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                               std::uint16_t language) {
    log_.Add("MessageBoxExW(" + Marked(caption) + "," + Hex(flags) + "," + Hex(language) + ")");
    return Answer(
        Box{"MessageBoxExW", owner, text.Joined(), caption.Joined(), flags, language, Marked(text), Marked(caption)});
}

int FakeDesktop::MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption,
                               std::uint32_t flags, std::uint16_t language) {
    log_.Add("MessageBoxExA(" + caption + "," + Hex(flags) + "," + Hex(language) + ")");
    // An A box has no pieces, so its marked fields stay empty and its text is kept as given.
    return Answer(Box{"MessageBoxExA", owner, text, caption, flags, language, {}, {}});
}

WindowHandle FakeDesktop::FindWindowA(const std::string& className) {
    log_.Add("FindWindowA(" + className + ")");
    auto found = windows.find(className);
    // An unknown class yields 0, as when no such window is open.
    return found == windows.end() ? 0 : found->second;
}

bool FakeDesktop::PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    log_.Add("PostMessageA(" + Hex(window) + "," + Hex(message) + "," + std::to_string(wParam) + "," +
             std::to_string(lParam) + ")");
    return true;
}

bool FakeDesktop::ShowWindow(WindowHandle window, int command) {
    log_.Add("ShowWindow(" + Hex(window) + "," + std::to_string(command) + ")");
    return true;
}

bool FakeDesktop::SetForegroundWindow(WindowHandle window) {
    log_.Add("SetForegroundWindow(" + Hex(window) + ")");
    return true;
}

}  // namespace platform::fake
