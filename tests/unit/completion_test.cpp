/*
 * Exercises the end of the setup on InstallMachineTest's fake machine: CompleteSetup's guard, its
 * failure boxes and final report, LaunchProduct's folder checks with its two ways of starting the
 * product, and the polls after the launch. CompletionTest sets the global form results in its
 * constructor and sets them again in its destructor, so no test inherits another test's answers. A
 * box hook records how many sleeps came before the report, which lets the tests look only at the
 * waits after it. Results are read from the fake call log, boxes, files and shell links.
 */
#include <gtest/gtest.h>

#include "setup/completion.h"
#include "setup/wizard/setup_form_results.h"
#include "tests/unit/install_fixture.h"

namespace {

// The report always holds this line. The desktop lines follow only when a desktop icon was
// requested.
const std::string ReportFirstLine = "На Ваш компьютер установлена программа \"Морвален\" 1500 БЕЗ ЗВУКОВ.";
const std::string ReportDesktopLines =
    "\r\n\r\nНа \"Рабочий стол\" помещён ярлык программы,\r\nкоторый Вы можете без вреда удалить или переместить.";
// A handle placed in the fake window table, which appears as 0x777 in logged calls.
constexpr platform::WindowHandle ProductWindow = 0x777;

class CompletionTest : public InstallMachineTest {
protected:
    // Confirmed settings with a desktop icon and no run after install, so by default a test
    // installs and only reports.
    CompletionTest() { SetFormResults(true, true, false); }
    // Leaves the globals at (false, true, true) after each test.
    ~CompletionTest() override { SetFormResults(false, true, true); }

    static void SetFormResults(bool confirmed, bool desktop, bool runAfter) {
        SettingsConfirmed = confirmed;
        CreateDesktopIcon = desktop;
        RunAfterInstall = runAfter;
    }

    // The sleeps of the setup after the report box was closed.
    std::vector<std::uint32_t> SleepsAfterReport() const {
        // If no box was shown, sleepsBeforeReport stays 0 and every sleep is returned.
        return {fake.system.sleeps.begin() + static_cast<std::ptrdiff_t>(sleepsBeforeReport), fake.system.sleeps.end()};
    }
    // This must be set before CompleteSetup. The hook fires on every box, so with several boxes
    // the count reflects the last one.
    void NoteWhenTheReportIsShown() {
        fake.desktop.onBox = [this](const platform::fake::FakeDesktop::Box&) {
            sleepsBeforeReport = fake.system.sleeps.size();
            reportShown = true;
        };
    }

    std::size_t sleepsBeforeReport = 0;
    bool reportShown = false;
};

// The settings are unconfirmed after StartSetup, so CompleteSetup must make no fake call at all,
// leave the file list empty and write no uninstall entry.
TEST_F(CompletionTest, WithoutConfirmedSettingsNothingHappens) {
    StartSetup();
    SettingsConfirmed = false;
    fake.log.Clear();
    CompleteSetup();
    EXPECT_TRUE(fake.log.Calls().empty());
    EXPECT_EQ(InstallFileList, "");
    EXPECT_EQ(UninstallEntry(), nullptr);
}

// A key is left open, and its close must be the first call logged. The file list still names all
// three files, each followed by a semicolon, although the installation stopped.
TEST_F(CompletionTest, ClosesTheOpenKeyAndListsTheThreeFiles) {
    StartSetup(0x0419, Machine{true, true, false});  // the installation stops at the rights check
    CommonSettings.SetupRegistry->OpenKey("Software", false);
    fake.log.Clear();
    CompleteSetup();
    ASSERT_FALSE(fake.log.Calls().empty());
    EXPECT_EQ(fake.log.Calls().front(), "Registry.CloseKey()");
    EXPECT_EQ(InstallFileList, "Morvalen.exe;uninstall.exe;riched32.dll;");
}

// Registry writes fail, which gives exactly the rights box and the nothing-changed box. No start
// follows, even with RunAfterInstall set.
TEST_F(CompletionTest, AFailedInstallationIsNeitherReportedNorStarted) {
    StartSetup();
    RunAfterInstall = true;
    fake.registry.failWrites = true;
    CompleteSetup();
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);  // the rights message, then that nothing was changed
    EXPECT_EQ(fake.desktop.boxes[0].flags, 0x200010u);
    EXPECT_EQ(fake.desktop.boxes[1].text, "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено.");
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
}

// 1536 + 100 bytes is enough for the program but not the uninstaller. Each failed file gives two
// boxes, first with the full path and then with the bare name. riched32.dll is still tried before
// the closing box. Nothing is entered, started or linked.
TEST_F(CompletionTest, AFileThatCouldNotBeWrittenEndsTheSetupAfterItsBoxes) {
    StartSetup();
    RunAfterInstall = true;
    fake.files.freeSpace = 1536 + 100;  // the program fits, the uninstaller does not
    CompleteSetup();
    std::vector<std::string> texts;
    for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Не удается установить файл " + InstallFolder + "uninstall.exe",
                         "Не удается установить файл uninstall.exe",
                         "Не удается установить файл " + InstallFolder + "riched32.dll",
                         "Не удается установить файл riched32.dll",
                         "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено.",
                     }));
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
    EXPECT_TRUE(fake.log.Starting("SetCurrentDirectory").empty());
    EXPECT_TRUE(fake.shell.links.empty());
}

struct ReportCase {
    const char* name;
    std::uint32_t lcid;
    bool desktop;
    std::string text;
};

class ReportTest : public CompletionTest, public testing::WithParamInterface<ReportCase> {};

// The report is Russian and uses MessageBoxExW with flags 0x42040 under either locale. The program
// exists before the report, the link exists only when requested, and since RunAfterInstall is
// false no start or sleep follows the report.
TEST_P(ReportTest, ReportIsRussianInBothInterfacesAndEndsTheSetupWithoutRunAfter) {
    const ReportCase& c = GetParam();
    StartSetup(c.lcid);
    CreateDesktopIcon = c.desktop;
    NoteWhenTheReportIsShown();
    CompleteSetup();
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    const auto& box = fake.desktop.boxes[0];
    EXPECT_EQ(box.function, "MessageBoxExW");
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Морвален");
    EXPECT_EQ(box.markedText, "{1251:" + std::string(c.text) + "}");
    EXPECT_EQ(box.markedCaption, "{1251:Морвален}");
    EXPECT_EQ(box.flags, 0x42040u);
    EXPECT_EQ(box.language, 0x0019);
    // Installed before the report; nothing started or waited for after it.
    EXPECT_TRUE(fake.files.FileExists(InstallFolder + "Morvalen.exe"));
    EXPECT_EQ(fake.shell.links.count(CommonDesktop + CommonSettings.DisplayName() + ".lnk"), c.desktop ? 1u : 0u);
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
    EXPECT_TRUE(SleepsAfterReport().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportTest,
                         testing::Values(ReportCase{"RussianWithDesktop", 0x0419, true, ReportFirstLine + ReportDesktopLines},
                                         ReportCase{"RussianWithoutDesktop", 0x0419, false, ReportFirstLine},
                                         ReportCase{"EnglishWithDesktop", 0x0409, true, ReportFirstLine + ReportDesktopLines},
                                         ReportCase{"EnglishWithoutDesktop", 0x0409, false, ReportFirstLine}),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Without the desktop's shell (none running, as in some test set-ups) the setup starts it itself.
TEST_F(CompletionTest, LaunchStartsTheProductFromTheTargetFolder) {
    // With no desktop shell, both folders are examined without their trailing backslash, the
    // folder is entered and the desktop start is tried. ShellExecuteA then starts the program, in
    // exactly this order.
    StartSetup();
    fake.files.AddDirectory(InstallFolder);
    fake.log.Clear();
    LaunchProduct();
    const std::vector<std::string> expected{
        "Examine(" + WithoutBackslash(ProgramFiles) + ")",
        "Examine(" + WithoutBackslash(InstallFolder) + ")",
        "SetCurrentDirectory(" + InstallFolder + ")",
        "StartFromDesktop(" + InstallFolder + "Morvalen.exe," + InstallFolder + ",1)",
        "ShellExecuteA(0x0,open," + InstallFolder + "Morvalen.exe,,,1)",
    };
    EXPECT_EQ(fake.log.Calls(), expected);
    EXPECT_EQ(fake.files.currentDirectory, InstallFolder);
}

// The desktop's shell starts it, unelevated, as the user who logged on; the setup does not start
// it a second time.
TEST_F(CompletionTest, LaunchGoesThroughTheDesktopsShellWhereOneRuns) {
    // The desktop shell starts the program through onExecute exactly once, and ShellExecuteA is
    // never logged.
    StartSetup();
    fake.files.AddDirectory(InstallFolder);
    fake.shell.desktopShellRuns = true;
    std::vector<std::string> started;
    fake.shell.onExecute = [&](const std::string& file) { started.push_back(file); };
    fake.log.Clear();
    LaunchProduct();
    EXPECT_EQ(fake.log.Starting("StartFromDesktop"),
              std::vector<std::string>{"StartFromDesktop(" + InstallFolder + "Morvalen.exe," + InstallFolder + ",1)"});
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
    EXPECT_EQ(started, std::vector<std::string>{InstallFolder + "Morvalen.exe"});
}

// A folder that has become a link since the files were written would start another program.
TEST_F(CompletionTest, LaunchStartsNothingThroughALink) {
    // Both shell states are run in one loop. StartSetup runs again for each pass, so the fakes
    // from the first pass are not reused.
    for (const bool desktopShell : {false, true}) {
        StartSetup();
        fake.files.AddDirectory(InstallFolder);
        fake.files.AddLink(WithoutBackslash(InstallFolder));
        fake.shell.desktopShellRuns = desktopShell;
        fake.log.Clear();
        LaunchProduct();
        EXPECT_TRUE(fake.log.Starting("StartFromDesktop").empty());
        EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
        EXPECT_TRUE(fake.log.Starting("SetCurrentDirectory").empty());
    }
}

// Entering a missing folder fails, but ShellExecuteA is still called with the path inside it.
TEST_F(CompletionTest, LaunchGoesOnWhenTheFolderCannotBeEntered) {
    StartSetup();
    CommonSettings.TargetFolder = "C:\\Gone\\Morvalen\\";
    LaunchProduct();
    EXPECT_EQ(fake.log.Starting("ShellExecuteA"),
              std::vector<std::string>{"ShellExecuteA(0x0,open,C:\\Gone\\Morvalen\\Morvalen.exe,,,1)"});
}

// ---- the waits after the launch

constexpr int Never = -1;
// Poll counters start at 1, so Never (-1) never matches one, while 0 causes the marker to be
// placed before the setup runs.
constexpr int HeldFromTheStart = 0;  // a copy was running when the setup started: the setup holds the marker

struct WaitCase {
    const char* name;
    // A poll counted among sleeps of 512 ms only.
    int markerFromPoll;  // the poll of 512 ms in which the started product holds its marker
    // A poll counted among sleeps of 1024 ms only.
    int windowFromPoll;  // the poll of 1024 ms in which its main window exists
    // The number of 512 ms sleeps expected after the report.
    std::size_t markerPolls;
    // The number of 1024 ms sleeps expected after the report.
    std::size_t windowPolls;
    // Whether the found window must be shown and made the foreground window, as the last two
    // calls.
    bool broughtToFront;
};

class LaunchWaitTest : public CompletionTest, public testing::WithParamInterface<WaitCase> {};

// Polls are counted only after the report, telling marker polls from window polls by sleep length.
// The expected sleeps are markerPolls of 512 followed by windowPolls of 1024, with one FindWindowA
// per window poll.
TEST_P(LaunchWaitTest, WaitsForTheMarkerThenForTheWindow) {
    const WaitCase& c = GetParam();
    StartSetup();
    RunAfterInstall = true;
    NoteWhenTheReportIsShown();
    if (c.markerFromPoll == HeldFromTheStart) fake.system.heldMappings.insert("morvalen_memfile");
    int markerPoll = 0;
    int windowPoll = 0;
    fake.system.onSleep = [&](std::size_t) {
        if (!reportShown) return;
        const std::uint32_t slept = fake.system.sleeps.back();
        if (slept == 512 && ++markerPoll == c.markerFromPoll) fake.system.heldMappings.insert("morvalen_memfile");
        if (slept == 1024 && ++windowPoll == c.windowFromPoll) fake.desktop.windows["TMVMainForm"] = ProductWindow;
    };
    CompleteSetup();

    std::vector<std::uint32_t> expected(c.markerPolls, 512);
    expected.insert(expected.end(), c.windowPolls, 1024);
    EXPECT_EQ(SleepsAfterReport(), expected);
    EXPECT_EQ(fake.log.Starting("FindWindowA(TMVMainForm)").size(), c.windowPolls);
    std::vector<std::string> front;
    if (c.broughtToFront) front = {"ShowWindow(0x777,1)", "SetForegroundWindow(0x777)"};
    std::vector<std::string> shown = fake.log.Starting("ShowWindow");
    for (const std::string& call : fake.log.Starting("SetForegroundWindow")) shown.push_back(call);
    EXPECT_EQ(shown, front);
    if (c.broughtToFront) {
        EXPECT_EQ(fake.log.Calls().back(), "SetForegroundWindow(0x777)");
    }
}

// The marker is polled at most 8 times and the window at most 11. For MarkerInEighthPoll that
// gives 8 sleeps of 512 ms, then the window appears in poll 2, giving 2 sleeps of 1024 ms. A
// marker held from the start still costs one marker poll. A marker that never appears skips the
// window polls.
INSTANTIATE_TEST_SUITE_P(
    Polls, LaunchWaitTest,
    testing::Values(WaitCase{"MarkerHeldFromTheStart", HeldFromTheStart, 1, 1, 1, true},
                    WaitCase{"MarkerInFirstPoll", 1, 3, 1, 3, true},
                    WaitCase{"MarkerInEighthPoll", 8, 2, 8, 2, true},
                    WaitCase{"WindowInEleventhPoll", 2, 11, 2, 11, true},
                    WaitCase{"MarkerNever", Never, 1, 8, 0, false},
                    WaitCase{"WindowNever", 1, Never, 1, 11, false},
                    // 8 x 512 + 11 x 1024 = 15 360 ms: the longest the setup lingers.
                    WaitCase{"LongestWait", 8, Never, 8, 11, false}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// The marker and window are present from the start, so the order seen is the report box, then the
// folder change, then the start.
TEST_F(CompletionTest, TheProductIsStartedAfterTheReportBoxIsClosed) {
    StartSetup();
    RunAfterInstall = true;
    fake.system.heldMappings.insert("morvalen_memfile");
    fake.desktop.windows["TMVMainForm"] = ProductWindow;
    CompleteSetup();
    std::vector<std::string> order;
    for (const std::string& call : fake.log.Calls())
        if (call.rfind("MessageBoxExW", 0) == 0 || call.rfind("SetCurrentDirectory", 0) == 0 ||
            call.rfind("ShellExecuteA", 0) == 0)
            order.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(order, (std::vector<std::string>{"MessageBoxExW", "SetCurrentDirectory", "ShellExecuteA"}));
}

}  // namespace
