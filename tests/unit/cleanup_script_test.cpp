/*
 * Tests WriteCleanupScript and StartCleanupScript on the fake platform through UninstallTest. A
 * script is made in a new folder under the given parent, named from eight random bytes and given a
 * fixed descriptor; it holds five exact lines and is checked both as text and by running it in
 * FakeCommandInterpreter when the fake starts a process. The parametrised cases list inputs for
 * which no script may be written and no secured folder left behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/fake/command_interpreter_fake.h"
#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/cleanup_script.h"

namespace {

const std::string Ping = TestMachine::SystemFolder + "\\ping.exe";
// Waits by pinging the loopback address three times by full path; || runs the IPv6 ping only if
// the IPv4 one fails.
const std::string Delay = Ping + " 127.0.0.1 -n 3 > nul || " + Ping + " ::1 -n 3 > nul";
// Matches a first draw of bytes 00 to 07 written as hex.
const std::string ScriptFolderName = "mv-0001020304050607";
const std::string ScriptFolderPath = TestMachine::Temp + ScriptFolderName;
// The script deletes itself, then start /b runs a second cmd, with /d so no AutoRun command runs.
// That cmd pings for a pause and removes the folder by an unquoted path, where a space or & would
// split the command.
const std::string LastLine = "del \"" + ScriptFolderPath + "\\q's_unin.cmd\" & start \"\" /b " +
                             TestMachine::SystemFolder + "\\cmd.exe /d /c \"" +
                             Ping + " 127.0.0.1 -n 2 > nul & rd /s /q " + ScriptFolderPath + "\"";
// SDDL for a protected DACL that grants full access to built-in Administrators and SYSTEM,
// inherited by files and subfolders.
const std::string Security = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

class CleanupScriptTest : public UninstallTest {
protected:
    CleanupScriptTest() { fake.files.AddDirectory(Temp); }
    std::string Script() const {
        const std::string* script = ScriptContent();
        // A missing script gives a marker text, so a failed comparison still prints something
        // readable.
        return script ? *script : "(no script)";
    }
    static std::string Text(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
};

TEST_F(CleanupScriptTest, ScriptOfFiveLinesNamesOnlyItsOwnFolderAndTheSystemFolder) {
    const std::optional<CleanupScript> script = WriteCleanupScript(Temp);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->folder, ScriptFolder);
    EXPECT_EQ(script->file, ScriptFolder + "q's_unin.cmd");
    EXPECT_EQ(Script(), Text({"@echo off", Delay, "del \"" + ScriptFolder + "uninstall.exe\"", Delay, LastLine}));
    // The folder is made with its descriptor, never reused; the script is created new in it.
    EXPECT_EQ(CallsStarting({"RandomBytes", "CreateSecuredDirectory", "FindFiles", "WriteNewFile", "WriteFile",
                             "SetEnvironmentVariable"}),
              (std::vector<std::string>{"RandomBytes(8)",
                                        "CreateSecuredDirectory(" + Temp + ScriptFolderName + "," + Security + ")",
                                        "WriteNewFile(" + ScriptFolder + "q's_unin.cmd," +
                                            std::to_string(Script().size()) + ")"}));
    EXPECT_EQ(fake.files.Security(ScriptFolder), Security);
}

TEST_F(CleanupScriptTest, NameInUseIsNeverReusedButANewOneTried) {
    // Someone foresaw the first name: a folder of theirs and a file (or a link) of theirs.
    fake.files.AddFile(Temp + "mv-0001020304050607\\q's_unin.cmd", "planted");
    // Ten bytes are set. The draws expected are 00–07, 08–0f, 10–17 and 18–1f, so the fourth name
    // is the first free one.
    fake.system.randomBytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    fake.files.AddFile(Temp + "mv-08090a0b0c0d0e0f", "planted");
    fake.files.AddDirectory(Temp + "mv-1011121314151617");
    const std::optional<CleanupScript> script = WriteCleanupScript(Temp);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->folder, Temp + "mv-18191a1b1c1d1e1f\\");
    EXPECT_EQ(*fake.files.FileContent(Temp + "mv-0001020304050607\\q's_unin.cmd"), "planted");
    EXPECT_EQ(*fake.files.FileContent(Temp + "mv-08090a0b0c0d0e0f"), "planted");
    EXPECT_EQ(fake.files.Security(Temp + "mv-1011121314151617"), "");
    // A name in use is not even tried.
    EXPECT_EQ(fake.log.Starting("CreateSecuredDirectory").size(), 1u);
    // Four draws are made for four names, but only the free one reaches CreateSecuredDirectory.
    EXPECT_EQ(fake.log.Starting("RandomBytes").size(), 4u);
    EXPECT_TRUE(fake.log.Starting("WriteFile").empty());
}

TEST_F(CleanupScriptTest, ScriptDeletesTheWaitingUninstallerAndItsOwnFolderByFullPaths) {
    // What a user may plant where a program is looked for by its bare name.
    for (const std::string& folder : {Temp, UserTemp})
        for (const char* name : {"ping.bat", "ping.exe", "cmd.exe"}) fake.files.AddFile(folder + name, "planted");
    platform::fake::FakeCommandInterpreter interpreter(fake.files, fake.system, oemText);
    // Each process start runs the script in the fake interpreter, in the directory the process was
    // started from.
    fake.system.onStart = [&](const std::string&, const std::string&, const std::string& directory) {
        interpreter.RunScript(ScriptFolder + "q's_unin.cmd", directory);
    };
    const std::optional<CleanupScript> script = WriteCleanupScript(Temp);
    ASSERT_TRUE(script);
    fake.files.AddFile(ScriptFolder + "uninstall.exe", "MZ");
    StartCleanupScript(*script);
    ASSERT_EQ(fake.log.Starting("StartProcess"), std::vector<std::string>{ScriptStartCall()});
    // The || fallback never runs because the first ping succeeds; the last two entries are the
    // detached cmd and its ping.
    EXPECT_EQ(interpreter.programs,
              (std::vector<std::string>{Ping + " 127.0.0.1 -n 3", Ping + " 127.0.0.1 -n 3",
                                        SystemFolder + "\\cmd.exe /d /c \"" + Ping + " 127.0.0.1 -n 2 > nul & rd /s /q " +
                                            ScriptFolderPath + "\"",
                                        Ping + " 127.0.0.1 -n 2"}));
    EXPECT_TRUE(interpreter.failures.empty());
    EXPECT_TRUE(ScriptFolders().empty());
    EXPECT_TRUE(fake.files.FileExists(Temp + "ping.bat"));
    // No SetCurrentDirectory or ShellExecuteA call may stand in for the full paths.
    EXPECT_TRUE(fake.log.Starting("SetCurrentDirectory").empty());
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
}

struct UnusableCase {
    const char* name;
    std::string parent;
    std::function<void(platform::fake::FakePlatform&)> arrange;
};

class CleanupScriptUnusableTest : public CleanupScriptTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(CleanupScriptUnusableTest, NoScriptAndNothingLeftBehind) {
    GetParam().arrange(fake);
    EXPECT_FALSE(WriteCleanupScript(GetParam().parent));
    // A secured folder carries the descriptor, so an empty one on every subfolder of Temp means
    // none was left behind.
    for (const std::string& folder : fake.files.Subfolders(Temp)) EXPECT_EQ(fake.files.Security(folder), "") << folder;
    EXPECT_EQ(fake.files.FileContent(ScriptFolder + "q's_unin.cmd"), nullptr);
    EXPECT_TRUE(fake.log.Starting("WriteFile").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanupScriptUnusableTest,
    testing::Values(
        UnusableCase{"NoParent", "", [](auto&) {}},
        UnusableCase{"ParentMissing", TestMachine::Temp, [](auto& f) { f.files.RemoveTree(TestMachine::WindowsFolder); }},
        UnusableCase{"ParentNotPlain", "C:\\Temp & x\\", [](auto& f) { f.files.AddDirectory("C:\\Temp & x"); }},
        UnusableCase{"NoRandomNumbers", TestMachine::Temp, [](auto& f) { f.system.randomFails = true; }},
        UnusableCase{"EveryNameTaken", TestMachine::Temp,
                     [](auto& f) {
                         // Sixty-four zero bytes are appended, so each 8-byte draw from them names
                         // mv-0000000000000000, which is made just below.
                         for (int i = 0; i < 64; ++i) f.system.randomBytes.push_back(0);
                         f.files.AddDirectory(TestMachine::Temp + "mv-0000000000000000");
                     }},
        UnusableCase{"ScriptCannotBeCreated", TestMachine::Temp,
                     [](auto& f) {
                         // Only the script file is unwritable, so the folder is made first and
                         // must still be taken away.
                         f.files.unwritablePaths.insert(TestMachine::Temp + "mv-0001020304050607\\q's_unin.cmd");
                     }},
        UnusableCase{"SystemFolderNotPlain", TestMachine::Temp,
                     [](auto& f) { f.system.systemFolder = "C:\\Win dows & x\\system32"; }}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

TEST_F(CleanupScriptTest, ScriptThatCannotBeStartedIsRemovedWithItsFolder) {
    const std::optional<CleanupScript> script = WriteCleanupScript(Temp);
    ASSERT_TRUE(script);
    // Starting fails after the script exists, so the folder must go as well.
    fake.system.startFails = true;
    StartCleanupScript(*script);
    EXPECT_EQ(fake.log.Starting("StartProcess"), std::vector<std::string>{ScriptStartCall()});
    EXPECT_TRUE(ScriptFolders().empty());
}

}  // namespace
