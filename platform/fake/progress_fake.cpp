/*
 * Plays the progress window's thread and its three windows in memory. StartProgressThread keeps
 * the shared state, and threadStart decides when the window-making body runs: at once, on a
 * counted pause of PauseBriefly, or never. The Create calls record each window under a fixed
 * handle; SetWindowTextW, SetWindowPos and SendMessageA log each call and then update that record,
 * so a test can read the window's text, bounds, visibility and bar range back from windows.
 */
#include "platform/fake/progress_fake.h"

namespace platform::fake {
namespace {

std::string MessageName(std::uint32_t message) {
    switch (message) {
        case PbmSetPos: return "PBM_SETPOS";
        case PbmSetRange32: return "PBM_SETRANGE32";
        case PbmGetRange: return "PBM_GETRANGE";
        // A message without a name is logged in hex.
        default: return Hex(message);
    }
}

}  // namespace

void FakeProgressWindowSystem::StartProgressThread(ProgressWindowState& state) {
    log_.Add("StartProgressThread(" + Marked(state.PendingCaption) + "," + Marked(state.PendingText) + ")");
    ++threadsStarted;
    // The state is kept so that a later pause can run the thread body; with Hangs, nothing ever
    // runs it.
    state_ = &state;
    if (threadStart == ThreadStart::AtOnce) RunThreadStart();
}

// The thread runs the shared body on these calls; with a window made, it would pump messages on.
void FakeProgressWindowSystem::RunThreadStart() {
    // When the shared body reports failure, the thread is marked ended.
    if (!MakeProgressWindow(*state_, *this)) state_->ThreadEnded = true;
}

WindowHandle FakeProgressWindowSystem::CreateFrame(const Text& caption, std::int32_t left, std::int32_t top,
                                                   std::int32_t width, std::int32_t height) {
    // ClassRefused makes no frame and gives a null handle.
    if (threadStart == ThreadStart::ClassRefused) return 0;
    // The frame is made topmost but hidden until ShowFrame.
    windows[FrameHandle] = Window{caption.Joined(), left, top, width, height, false, true};
    return FrameHandle;
}

WindowHandle FakeProgressWindowSystem::CreateTextLine(WindowHandle, const Text& text,
                                                      const ProgressWindowState::Bounds& bounds) {
    // The text line and the bar are made visible and not topmost.
    windows[TextLineHandle] = Window{text.Joined(), bounds.left, bounds.top, bounds.width, bounds.height, true};
    return TextLineHandle;
}

WindowHandle FakeProgressWindowSystem::CreateBar(WindowHandle, const ProgressWindowState::Bounds& bounds) {
    windows[BarHandle] = Window{"", bounds.left, bounds.top, bounds.width, bounds.height, true};
    return BarHandle;
}

void FakeProgressWindowSystem::PauseBriefly() {
    ++pauses;
    now += pauseMs;
    // Only the pause whose count equals pausesBeforeStart runs the body, so it runs at most once.
    // The count starts at 1, so a limit of 0 never starts it, and a matching pause taken before
    // StartProgressThread is lost.
    const bool startsNow = threadStart == ThreadStart::AfterPauses || threadStart == ThreadStart::ClassRefused;
    if (state_ && startsNow && pauses == pausesBeforeStart) RunThreadStart();
}

bool FakeProgressWindowSystem::SetWindowTextW(WindowHandle window, const Text& text) {
    log_.Add("SetWindowTextW(" + Hex(window) + "," + Marked(text) + ")");
    auto found = windows.find(window);
    if (found == windows.end()) return false;
    found->second.text = text.Joined();
    return true;
}

bool FakeProgressWindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t left,
                                            std::int32_t top, std::int32_t width, std::int32_t height,
                                            std::uint32_t flags) {
    log_.Add("SetWindowPos(" + Hex(window) + "," + (insertAfter == HwndTopmost ? "HWND_TOPMOST" : Hex(insertAfter)) +
             "," + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
             std::to_string(height) + "," + Hex(flags) + ")");
    auto found = windows.find(window);
    if (found == windows.end()) return false;
    Window& shown = found->second;
    shown.left = left;
    shown.top = top;
    shown.width = width;
    shown.height = height;
    // The topmost mark is set here but never cleared.
    if (insertAfter == HwndTopmost) shown.topmost = true;
    if (flags & SwpShowWindow) shown.visible = true;
    // With both flags given, hiding is applied last and wins.
    if (flags & SwpHideWindow) shown.visible = false;
    return true;
}

std::intptr_t FakeProgressWindowSystem::SendMessageA(WindowHandle window, std::uint32_t message,
                                                     std::uintptr_t wParam, std::intptr_t lParam) {
    log_.Add("SendMessageA(" + Hex(window) + "," + MessageName(message) + "," + std::to_string(wParam) + "," +
             std::to_string(lParam) + ")");
    // Only the bar answers messages, and only once it has been made; any other window gets 0.
    if (window != BarHandle || !windows.count(window)) return 0;
    Window& bar = windows[window];
    switch (message) {
        case PbmSetRange32:
            bar.rangeLow = static_cast<std::int32_t>(wParam);
            bar.rangeHigh = static_cast<std::int32_t>(lParam);
            return 0;
        case PbmGetRange:
            // A nonzero wParam asks for the low end, zero for the high end.
            return wParam ? bar.rangeLow : bar.rangeHigh;
        case PbmSetPos: {
            // Returns the previous position: from 0, setting 40 returns 0, then setting 70 returns
            // 40.
            const std::int32_t previous = bar.position;
            bar.position = static_cast<std::int32_t>(wParam);
            return previous;
        }
        default:
            return 0;
    }
}

}  // namespace platform::fake
