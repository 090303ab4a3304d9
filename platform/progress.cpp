/*
 * Makes the progress window on its own thread: centres a fixed-size frame, creates it hidden with
 * a text line and a bar, stores their handles in the shared state, and shows it unless a hide was
 * asked for.
 */
#include "platform/progress.h"

namespace platform {

bool MakeProgressWindow(ProgressWindowState& state, ProgressWindowMaking& making) {
    // On a 1024-pixel-wide screen: (1024 - 408) / 2 = 308.
    state.WindowLeft = CentredOrigin(making.ScreenWidth(), ProgressWindowState::WindowWidth);
    state.WindowTop = CentredOrigin(making.ScreenHeight(), ProgressWindowState::WindowHeight);
    const WindowHandle frame = making.CreateFrame(state.PendingCaption, state.WindowLeft, state.WindowTop,
                                                  ProgressWindowState::WindowWidth, ProgressWindowState::WindowHeight);
    if (frame == 0) return false;
    state.TextLine = making.CreateTextLine(frame, state.PendingText, ProgressWindowState::TextLineBounds);
    state.Bar = making.CreateBar(frame, ProgressWindowState::BarBounds);
    state.Window = frame;
    if (state.RecordWindowMade()) making.ShowFrame(frame);
    return true;
}

}  // namespace platform
