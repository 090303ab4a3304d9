/*
 * Tests the progress window helpers against a fake window system installed as the
 * ProgressWindowSystem service. The first show starts one thread that makes a frame, a text line
 * and a bar. Later calls reuse that window, and the waits for it, in SetProgressMax or in a show
 * while it is being made, pause until the window exists, the thread ends without one, or
 * ProgressWindowWaitLimitMs passes. The fake's threadStart, pausesBeforeStart and pauseMs set how
 * late the window appears, and the global ProgressWindow state is reset around each test.
 */
#include <gtest/gtest.h>

#include "platform/fake/call_log.h"
#include "platform/fake/progress_fake.h"
#include "platform/service.h"
#include "progress/progress_window.h"

namespace {

using platform::fake::FakeProgressWindowSystem;
using ThreadStart = FakeProgressWindowSystem::ThreadStart;

class ProgressWindowTest : public testing::Test {
protected:
    // ProgressWindow is shared global state; resetting it at both ends keeps one test's window
    // from leaking into the next.
    ProgressWindowTest() { ProgressWindow.Reset(); }
    ~ProgressWindowTest() override { ProgressWindow.Reset(); }

    const FakeProgressWindowSystem::Window& Frame() { return windows.windows.at(FakeProgressWindowSystem::FrameHandle); }
    const FakeProgressWindowSystem::Window& TextLine() {
        return windows.windows.at(FakeProgressWindowSystem::TextLineHandle);
    }
    const FakeProgressWindowSystem::Window& Bar() { return windows.windows.at(FakeProgressWindowSystem::BarHandle); }

    platform::fake::CallLog log;
    FakeProgressWindowSystem windows{log};
    // The scope makes the fake the window system while the fixture lives; it is declared after
    // windows, so it is destroyed first.
    platform::ServiceScope<platform::ProgressWindowSystem> scope{windows};
};

struct CentringCase {
    std::int32_t screen, size, origin;
};

TEST(ProgressWindowPlace, IsCentredByIntegerHalving) {
    // The origin is (screen - size) / 2 by integer division: (1920 - 408) / 2 = 756, (409 - 408) /
    // 2 rounds down to 0, and a screen narrower than the window, (300 - 408) / 2, gives -54.
    for (const CentringCase& c : {CentringCase{1920, 408, 756}, CentringCase{1080, 76, 502},
                                  CentringCase{1280, 408, 436}, CentringCase{1024, 76, 474},
                                  CentringCase{409, 408, 0}, CentringCase{300, 408, -54}})
        EXPECT_EQ(platform::CentredOrigin(c.screen, c.size), c.origin) << c.screen << " " << c.size;
}

TEST_F(ProgressWindowTest, FirstShowMakesTheWindowCentredOnItsOwnThread) {
    ShowProgress("Caption", "Line");
    EXPECT_EQ(log.Calls(), std::vector<std::string>{"StartProgressThread(Caption,Line)"});
    EXPECT_EQ(windows.threadsStarted, 1);
    EXPECT_EQ(Frame().text, "Caption");
    EXPECT_EQ(TextLine().text, "Line");
    // 756 and 502 are the centred origin of the 408 by 76 frame, matching the 1920 and 1080 cases
    // above.
    EXPECT_EQ(Frame().left, 756);
    EXPECT_EQ(Frame().top, 502);
    EXPECT_EQ(Frame().width, 408);
    EXPECT_EQ(Frame().height, 76);
    EXPECT_TRUE(Frame().visible);
}

TEST_F(ProgressWindowTest, MaxRightAfterTheFirstShowWaitsForTheWindowAndSetsTheRange) {
    windows.threadStart = ThreadStart::AfterPauses;
    windows.pausesBeforeStart = 5;
    ShowProgress("Caption", "");
    EXPECT_FALSE(ProgressWindow.WindowExists);
    // The thread makes the window only after five pauses. SetProgressMax sends the range to handle
    // 0x0 each time before pausing, then reads the range back from the bar at 0x503 once the
    // window exists.
    SetProgressMax(3);
    EXPECT_TRUE(ProgressWindow.WindowExists);
    EXPECT_EQ(windows.pauses, 5);
    EXPECT_EQ(Bar().rangeLow, 0);
    EXPECT_EQ(Bar().rangeHigh, 3);
    // Until the bar existed every try went to no window at all.
    EXPECT_EQ(log.Starting("SendMessageA(0x0,PBM_SETRANGE32,0,3)").size(), 5u);
    EXPECT_EQ(log.Calls().back(), "SendMessageA(0x503,PBM_GETRANGE,0,0)");
}

TEST_F(ProgressWindowTest, SecondShowRetitlesTheSameWindowAndClearsItsLine) {
    ShowProgress("First", "Line");
    ShowProgress("Second", "");
    EXPECT_EQ(windows.threadsStarted, 1);
    EXPECT_EQ(windows.windows.size(), 3u);
    EXPECT_EQ(Frame().text, "Second");
    EXPECT_EQ(TextLine().text, "");
    // The second show reuses the three windows and ends by placing the frame topmost at the same
    // spot, with the flag 0x40 for showing.
    EXPECT_EQ(log.Calls().back(), "SetWindowPos(0x501,HWND_TOPMOST,756,502,408,76,0x40)");
}

TEST_F(ProgressWindowTest, HideThenShowBringsTheSameWindowBackAtItsPlace) {
    windows.screenWidth = 1280;
    windows.screenHeight = 1024;
    ShowProgress("Caption", "Line");
    HideProgress();
    EXPECT_FALSE(Frame().visible);
    // Hiding keeps the frame at its centred place on 1280 by 1024, (1280 - 408) / 2 = 436, and
    // changes only the flag, 0x80 in place of 0x40.
    EXPECT_EQ(log.Calls().back(), "SetWindowPos(0x501,HWND_TOPMOST,436,474,408,76,0x80)");
    // An empty caption and line replace the old ones rather than keeping them.
    ShowProgress("", "");
    EXPECT_TRUE(Frame().visible);
    EXPECT_TRUE(Frame().topmost);
    EXPECT_EQ(Frame().left, 436);
    EXPECT_EQ(Frame().top, 474);
    EXPECT_EQ(Frame().text, "");
    EXPECT_EQ(TextLine().text, "");
    EXPECT_EQ(windows.threadsStarted, 1);
}

TEST_F(ProgressWindowTest, TextAndPositionGoToTheirControls) {
    ShowProgress("Caption", "");
    SetProgressText("C:\\Program Files\\Morvalen\\uninstall.exe");
    SetProgressPosition(2);
    EXPECT_EQ(TextLine().text, "C:\\Program Files\\Morvalen\\uninstall.exe");
    EXPECT_EQ(Bar().position, 2);
    EXPECT_EQ(Frame().text, "Caption");
}

TEST_F(ProgressWindowTest, CallsBeforeTheWindowExistsChangeNothingAndDoNotWait) {
    windows.threadStart = ThreadStart::Hangs;
    ShowProgress("Caption", "");
    SetProgressPosition(1);
    SetProgressText("text");
    HideProgress();
    SetProgressMax(0);
    // With the thread hanging, none of the calls after the first show pause or make a window; the
    // position still goes out once, to handle 0x0.
    EXPECT_EQ(windows.pauses, 0);
    EXPECT_TRUE(windows.windows.empty());
    EXPECT_EQ(log.Starting("SendMessageA(0x0,PBM_SETPOS,1,0)").size(), 1u);
}

TEST_F(ProgressWindowTest, MaxGivesUpAtOnceWhenTheThreadEndsWithoutAWindow) {
    // The thread ends after four pauses without a window. SetProgressMax stops waiting there,
    // later shows start no second thread, and later waits add no pauses.
    windows.threadStart = ThreadStart::ClassRefused;
    windows.pausesBeforeStart = 4;
    ShowProgress("Caption", "");
    SetProgressMax(3);
    EXPECT_EQ(windows.pauses, 4);
    EXPECT_FALSE(ProgressWindow.WindowExists);
    // No second thread and no wait later on either: no window is ever shown.
    ShowProgress("Again", "");
    SetProgressMax(3);
    EXPECT_EQ(windows.threadsStarted, 1);
    EXPECT_EQ(windows.pauses, 4);
}

TEST_F(ProgressWindowTest, MaxGivesUpAfterTheLimitWhenTheThreadNeverMakesTheWindow) {
    windows.threadStart = ThreadStart::Hangs;
    windows.pauseMs = 7;
    ShowProgress("Caption", "");
    SetProgressMax(3);
    // With 7 ms pauses the wait stops at the first pause that reaches the limit, so the fake clock
    // ends less than one pause past it.
    EXPECT_GE(windows.now, ProgressWindowWaitLimitMs);
    EXPECT_LT(windows.now, ProgressWindowWaitLimitMs + windows.pauseMs);
}

TEST_F(ProgressWindowTest, WindowMadeOnlyAfterTheRunHidItStaysHidden) {
    // The wait for the window gives up, the run ends and hides the window that is not there yet;
    // the thread makes it only afterwards, while the report and the launch follow.
    windows.threadStart = ThreadStart::AfterPauses;
    windows.pauseMs = 100;
    // The window appears only after 150 pauses of 100 ms; the assertion below holds only while
    // ProgressWindowWaitLimitMs is under those 15000 ms.
    windows.pausesBeforeStart = 150;
    ShowProgress("Caption", "");
    SetProgressMax(3);
    ASSERT_FALSE(ProgressWindow.WindowExists);
    HideProgress();
    while (windows.pauses < windows.pausesBeforeStart) windows.PauseBriefly();
    ASSERT_TRUE(ProgressWindow.WindowExists);
    // The late window takes the hidden state: the frame is not visible and no SetWindowPos was
    // ever sent.
    EXPECT_FALSE(Frame().visible);
    EXPECT_TRUE(log.Starting("SetWindowPos").empty());

    // A later run shows the same window again.
    ShowProgress("Again", "");
    EXPECT_TRUE(Frame().visible);
    EXPECT_TRUE(Frame().topmost);
    EXPECT_EQ(Frame().text, "Again");
    EXPECT_EQ(windows.threadsStarted, 1);
}

TEST_F(ProgressWindowTest, ShowAfterAnEarlyHideShowsTheWindowWhenItComes) {
    windows.threadStart = ThreadStart::AfterPauses;
    windows.pausesBeforeStart = 3;
    ShowProgress("First", "");
    HideProgress();
    ShowProgress("Second", "Line");
    // By the end, the three pauses of the window's making have passed, and the window shows the
    // second call's caption and line despite the earlier hide.
    EXPECT_EQ(windows.pauses, 3);
    EXPECT_TRUE(Frame().visible);
    EXPECT_EQ(Frame().text, "Second");
    EXPECT_EQ(TextLine().text, "Line");
}

TEST_F(ProgressWindowTest, MaxWithoutAnyShowDoesNotWait) {
    // With no show there is no thread to wait for, so SetProgressMax neither pauses nor starts
    // one.
    SetProgressMax(3);
    EXPECT_EQ(windows.pauses, 0);
    EXPECT_EQ(windows.threadsStarted, 0);
}

TEST_F(ProgressWindowTest, SecondShowWhileTheWindowIsBeingMadeWaitsForItThenApplies) {
    windows.threadStart = ThreadStart::AfterPauses;
    windows.pausesBeforeStart = 3;
    ShowProgress("First", "Line");
    ShowProgress("Second", "");
    EXPECT_EQ(windows.threadsStarted, 1);
    // A show while the window is still being made waits the three pauses for it, so its caption
    // and empty line land on the window instead of being lost.
    EXPECT_EQ(windows.pauses, 3);
    EXPECT_EQ(Frame().text, "Second");
    EXPECT_EQ(TextLine().text, "");
}

}  // namespace
