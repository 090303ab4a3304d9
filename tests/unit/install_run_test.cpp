/*
 * Tests the run that installs each entry of the semicolon-terminated file list from the same-named
 * resource into the target folder, through fake platform services that record every call in one
 * ordered log. Each file is written under a temporary part name and then moved over its target,
 * and the progress bar advances one step per file. The frame is hidden at the end, even when a
 * step throws. A file that cannot be installed gets a message with its full path, then a wait of
 * up to 64 sleep-and-check rounds, then a second message with only its name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "install/installation_run.h"
#include "platform/fake/progress_fake.h"
#include "platform/fake/resources_fake.h"
#include "progress/progress_window.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

using platform::fake::FakeProgressWindowSystem;

// All expected paths are built by plain concatenation, so the folder string must already end with
// its separator.
const std::string Folder = TestMachine::InstallFolder;
// The length is given explicitly so the embedded zero byte is kept; the 16 is also the size
// expected in the WriteNewFile step and in the full-disk arithmetic.
const std::string ProductBytes("MZ product\0image", 16);
const std::string UninstallerBytes("MZ uninstaller", 14);
const std::string LibraryBytes("MZ rich edit\0\1", 14);

// Every test starts from a Russian run over the three registered resources, with the list already
// set and the log emptied.
class InstallRunTest : public PlatformTest {
protected:
    InstallRunTest() {
        // The progress window and the file list are shared globals, so they are reset on both
        // construction and destruction to keep one test from seeing another's state.
        ProgressWindow.Reset();
        resources.Add("MORVALEN", "EXE", ProductBytes);
        resources.Add("UNINSTALL", "EXE", UninstallerBytes);
        resources.Add("RICHED32", "DLL", LibraryBytes);
        // Tests that need another language call Start again, which re-registers the folder and
        // clears the log.
        Start(0x0419);
    }
    ~InstallRunTest() override {
        ProgressWindow.Reset();
        InstallFileList.clear();
    }

    // The list exactly as the completion step sets it, into an existing target folder.
    void Start(std::uint32_t lcid) {
        StartCommonModules(lcid);
        CommonSettings.TargetFolder = Folder;
        fake.files.AddDirectory(Folder);
        InstallFileList = "Morvalen.exe;uninstall.exe;riched32.dll;";
        // Clearing the log here means the expected calls begin with the run itself, not with
        // module start-up or folder setup.
        fake.log.Clear();
    }
    // Uses at(), so asking for a window the fake never created throws instead of inserting an
    // empty one.
    const FakeProgressWindowSystem::Window& Window(platform::WindowHandle handle) { return windows.windows.at(handle); }
    // Counts only sleeps of exactly 128, so together with the total sleep count a test can show
    // that no other sleep length occurred.
    std::size_t SleepsOf128() const { return std::count(fake.system.sleeps.begin(), fake.system.sleeps.end(), 128u); }

    // These members are declared in this order so each scope is built after the fake it installs;
    // both fakes write to the shared log, which keeps one ordering across resources, windows and
    // files.
    platform::fake::FakeResources resources{fake.log};
    FakeProgressWindowSystem windows{fake.log};
    platform::ServiceScope<platform::Resources> resourcesScope{resources};
    platform::ServiceScope<platform::ProgressWindowSystem> windowsScope{windows};
};

// Returns the nine logged calls for one successfully installed entry: show its path, look up the
// resource by stem and extension, draw three random bytes for the part name, write the part, look
// for the target, move the part over it, free the resource, then set the bar to k and sleep.
std::vector<std::string> FileSteps(const std::string& file, const std::string& name, const std::string& type,
                                   const std::string& upper, std::size_t size, int k, const std::string& part) {
    return {"SetWindowTextW(0x502," + Folder + file + ")",
            "FindResourceA(" + name + "," + type + ")",
            "RandomBytes(3)",
            "WriteNewFile(" + Folder + part + "," + std::to_string(size) + ")",
            "FindFiles(" + Folder + file + ",0x7)",
            "MoveReplacing(" + Folder + part + "," + Folder + file + ")",
            "FreeResource(" + upper + ")",
            "SendMessageA(0x503,PBM_SETPOS," + std::to_string(k) + ",0)",
            "Sleep(128)"};
}

struct CaptionCase {
    const char* name;
    std::uint32_t lcid;
    const char* caption;
    const char* givenCaption;  // as the window gets it: the Russian one converted from Windows-1251
};

class InstallRunSequenceTest : public InstallRunTest, public testing::WithParamInterface<CaptionCase> {};

TEST_P(InstallRunSequenceTest, WritesTheThreeFilesUnderTheProgressWindow) {
    Start(GetParam().lcid);
    EXPECT_TRUE(RunInstallation());

    // The bar is zeroed and its range set to the number of list entries before any file is
    // touched, and leftover part files are searched for once per run.
    std::vector<std::string> expected{
        std::string("StartProgressThread(") + GetParam().givenCaption + ",)",
        "SendMessageA(0x503,PBM_SETPOS,0,0)",
        "SendMessageA(0x503,PBM_SETRANGE32,0,3)",
        "SendMessageA(0x503,PBM_GETRANGE,0,0)",
        "FindFiles(" + Folder + "~mv*.tmp,0x16)",
    };
    // Each file under a part name of its own, drawn from the fake's random bytes.
    for (const auto& steps : {FileSteps("Morvalen.exe", "Morvalen", "exe", "MORVALEN,EXE", 16, 1, "~mv000102.tmp"),
                              FileSteps("uninstall.exe", "uninstall", "exe", "UNINSTALL,EXE", 14, 2, "~mv030405.tmp"),
                              FileSteps("riched32.dll", "riched32", "dll", "RICHED32,DLL", 14, 3, "~mv060708.tmp")})
        expected.insert(expected.end(), steps.begin(), steps.end());
    // This final call is the one that hides the frame; it comes after the last file's sleep.
    expected.push_back("SetWindowPos(0x501,HWND_TOPMOST,756,502,408,76,0x80)");
    EXPECT_EQ(fake.log.Calls(), expected);

    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), ProductBytes);
    EXPECT_EQ(*fake.files.FileContent(Folder + "uninstall.exe"), UninstallerBytes);
    EXPECT_EQ(*fake.files.FileContent(Folder + "riched32.dll"), LibraryBytes);
    // The frame reads back the caption in its readable form although it was handed the
    // Windows-1251 form.
    EXPECT_EQ(Window(FakeProgressWindowSystem::FrameHandle).text, GetParam().caption);
    EXPECT_FALSE(Window(FakeProgressWindowSystem::FrameHandle).visible);
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).rangeHigh, 3);
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).position, 3);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    // A completed run empties the list.
    EXPECT_EQ(InstallFileList, "");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, InstallRunSequenceTest,
    testing::Values(CaptionCase{"Russian", 0x0419, "Установка файлов Морвален 1500",
                                "{1251:Установка файлов Морвален 1500}"},
                    CaptionCase{"English", 0x0409, "Morvalen 1500 files copying...", "Morvalen 1500 files copying..."}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST_F(InstallRunTest, ListWithoutEntriesReturnsFalseAndShowsNoWindow) {
    // The second list has no terminating semicolon, so it counts as having no entries, just like
    // the empty one.
    for (const char* list : {"", "Morvalen.exe"}) {
        InstallFileList = list;
        EXPECT_FALSE(RunInstallation()) << list;
    }
    EXPECT_EQ(windows.threadsStarted, 0);
    // Nothing is logged at all, not even the progress thread start, so the entry check happens
    // before any window work.
    EXPECT_TRUE(fake.log.Calls().empty());
}

struct LateFileCase {
    const char* name;
    int appearsAtCheck;   // 0: never
    std::size_t sleeps;   // for the uninstaller's entry
    bool runMessage;
};

class InstallRunLateFileTest : public InstallRunTest, public testing::WithParamInterface<LateFileCase> {};

// The uninstaller cannot be written; the file may turn up during the wait (another writer).
TEST_P(InstallRunLateFileTest, WaitsUpToSixtyFourChecksThenOneMoreSleepAndTheMessage) {
    const LateFileCase& c = GetParam();
    fake.files.unwritablePaths.insert(Folder + "uninstall.exe");
    std::size_t sleepsBeforeEntry = 0;
    // Records how many sleeps had happened when the full-path message for the uninstaller
    // appeared; that is 1, from the first file's sleep.
    fake.desktop.onBox = [&](const platform::fake::FakeDesktop::Box& box) {
        if (box.text.find(Folder + "uninstall.exe") != std::string::npos) sleepsBeforeEntry = fake.system.sleeps.size();
    };
    fake.system.onSleep = [&](std::size_t count) {
        // The file is added during the appearsAtCheck-th sleep after that message. For example,
        // AtFirstCheck adds it at sleep 2, so the next check finds it and the wait ends after one
        // sleep, with no second message.
        if (c.appearsAtCheck && sleepsBeforeEntry && count == sleepsBeforeEntry + c.appearsAtCheck)
            fake.files.AddFile(Folder + "uninstall.exe", "appeared");
    };
    // Whatever turns up, this run did not write the file.
    EXPECT_FALSE(RunInstallation());

    // One sleep for the product file, the uninstaller entry's own count, and one for the library.
    // In the Never case that is 1 + 65 + 1, with 64 checks and one more sleep.
    EXPECT_EQ(SleepsOf128(), 1 + c.sleeps + 1);
    // Every sleep in the run is a 128 one.
    EXPECT_EQ(fake.system.sleeps.size(), SleepsOf128());
    std::vector<std::string> texts;
    for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
    std::vector<std::string> expected{"Не удается установить файл " + Folder + "uninstall.exe"};
    if (c.runMessage) expected.push_back("Не удается установить файл uninstall.exe");
    EXPECT_EQ(texts, expected);
    // The run goes on to the next file.
    EXPECT_EQ(*fake.files.FileContent(Folder + "riched32.dll"), LibraryBytes);
    // A failed entry still advances the bar, so it ends at 3.
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).position, 3);
    EXPECT_FALSE(Window(FakeProgressWindowSystem::FrameHandle).visible);
}

INSTANTIATE_TEST_SUITE_P(Checks, InstallRunLateFileTest,
                         testing::Values(LateFileCase{"AtFirstCheck", 1, 1, false},
                                         LateFileCase{"AtCheck63", 63, 63, false},
                                         LateFileCase{"AtLastCheck", 64, 64, false},
                                         LateFileCase{"Never", 0, 65, true}),
                         [](const testing::TestParamInfo<LateFileCase>& info) { return info.param.name; });

TEST_F(InstallRunTest, MessageAfterTheWaitNamesTheFileByResourceNameAndTypeInEnglish) {
    Start(0x0409);
    // With the folder gone, no file can be written or found, so every entry runs the full wait and
    // shows both messages.
    fake.files.RemoveTree(Folder);
    EXPECT_FALSE(RunInstallation());
    std::vector<std::string> texts;
    for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Can't install file " + Folder + "Morvalen.exe", "Can't install file Morvalen.exe",
                         "Can't install file " + Folder + "uninstall.exe", "Can't install file uninstall.exe",
                         "Can't install file " + Folder + "riched32.dll", "Can't install file riched32.dll"}));
    // Each of the three entries sleeps 65 times, and there are no separate per-file sleeps on top:
    // 195 in all.
    EXPECT_EQ(SleepsOf128(), 3u * 65u);
}

TEST_F(InstallRunTest, ExistingTargetThatCannotBeReplacedPassesTheWaitAtOnce) {
    // Because the target already exists, the check after the failed move succeeds at once: there
    // is only the per-file sleep, no second message, and the old bytes are kept.
    fake.files.AddFile(Folder + "uninstall.exe", "old", 0x01);
    EXPECT_FALSE(RunInstallation());
    EXPECT_EQ(SleepsOf128(), 3u);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "Не удается установить файл " + Folder + "uninstall.exe");
    EXPECT_EQ(*fake.files.FileContent(Folder + "uninstall.exe"), "old");
}

TEST_F(InstallRunTest, MissingResourceIsReportedAsNotInstalled) {
    // readme.txt has no registered resource; it still counts toward the range, so the range is 2.
    InstallFileList = "Morvalen.exe;readme.txt;";
    EXPECT_FALSE(RunInstallation());
    EXPECT_FALSE(fake.files.FileExists(Folder + "readme.txt"));
    std::vector<std::string> texts;
    for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Не удается установить файл " + Folder + "readme.txt",
                                               "Не удается установить файл readme.txt"}));
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).rangeHigh, 2);
}

struct FullDiskCase {
    const char* name;
    bool earlierVersion;  // smaller files of an earlier version in the folder
};

class InstallRunFullDiskTest : public InstallRunTest, public testing::WithParamInterface<FullDiskCase> {};

// Room for the product's program and part of the uninstaller: each file is the earlier one or the
// new one, whole, or absent; every failed file is reported, and the run's result is false.
TEST_P(InstallRunFullDiskTest, EveryFileIsWholeOrAbsentAndTheRunFails) {
    const std::map<std::string, std::string> earlier{
        {"Morvalen.exe", "MZ old"}, {"uninstall.exe", "MZ old un"}, {"riched32.dll", "MZ old re"}};
    if (GetParam().earlierVersion)
        for (const auto& [name, bytes] : earlier) fake.files.AddFile(Folder + name, bytes);
    // 21 bytes free: the 16-byte program fits, leaving 5, which is less than either 14-byte file
    // needs.
    fake.files.freeSpace = ProductBytes.size() + 5;
    EXPECT_FALSE(RunInstallation());

    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), ProductBytes);
    for (const char* name : {"uninstall.exe", "riched32.dll"}) {
        const std::string* content = fake.files.FileContent(Folder + name);
        if (GetParam().earlierVersion)
            EXPECT_EQ(content ? *content : "<none>", earlier.at(name)) << name;
        else
            EXPECT_EQ(content, nullptr) << name;
    }
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvpart.tmp"));
    // The failed writes gave their space back; the new program took 16 bytes. The earlier one is
    // kept aside until the run has ended, and still takes its 6.
    EXPECT_EQ(fake.files.freeSpace, 5u);
    // The earlier program is found under this kept name, not under a random part name.
    if (GetParam().earlierVersion) EXPECT_EQ(*fake.files.FileContent(Folder + "~mvkept1.tmp"), "MZ old");

    std::vector<std::string> texts;
    for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
    std::vector<std::string> expected{"Не удается установить файл " + Folder + "uninstall.exe"};
    // With an earlier version present, the target exists, so the wait ends at once and only the
    // full-path message appears.
    if (!GetParam().earlierVersion) expected.push_back("Не удается установить файл uninstall.exe");
    expected.push_back("Не удается установить файл " + Folder + "riched32.dll");
    if (!GetParam().earlierVersion) expected.push_back("Не удается установить файл riched32.dll");
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).position, 3);
    EXPECT_FALSE(Window(FakeProgressWindowSystem::FrameHandle).visible);
    EXPECT_EQ(InstallFileList, "");
}

INSTANTIATE_TEST_SUITE_P(Installations, InstallRunFullDiskTest,
                         testing::Values(FullDiskCase{"Fresh", false}, FullDiskCase{"OverAnEarlierVersion", true}),
                         [](const testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

TEST_F(InstallRunTest, FailureEscapingAStepStillHidesTheWindow) {
    fake.system.onSleep = [](std::size_t count) {
        // The second sleep is the uninstaller's per-file sleep, so the exception leaves the run
        // midway.
        if (count == 2) throw std::runtime_error("disk gone");
    };
    EXPECT_THROW(RunInstallation(), std::runtime_error);
    EXPECT_FALSE(Window(FakeProgressWindowSystem::FrameHandle).visible);
    // The hiding call is still the last one logged after the throw.
    EXPECT_EQ(fake.log.Calls().back(), "SetWindowPos(0x501,HWND_TOPMOST,756,502,408,76,0x80)");
}

TEST_F(InstallRunTest, ShownAgainOnASecondRunInTheSameWindow) {
    EXPECT_TRUE(RunInstallation());
    InstallFileList = "riched32.dll;";
    EXPECT_TRUE(RunInstallation());
    // The second run reuses the progress thread and window rather than starting another.
    EXPECT_EQ(windows.threadsStarted, 1);
    // The range is reset to the new list's single entry, and the text line keeps the last path
    // shown.
    EXPECT_EQ(Window(FakeProgressWindowSystem::BarHandle).rangeHigh, 1);
    EXPECT_EQ(Window(FakeProgressWindowSystem::TextLineHandle).text, Folder + "riched32.dll");
    EXPECT_FALSE(Window(FakeProgressWindowSystem::FrameHandle).visible);
}

}  // namespace
