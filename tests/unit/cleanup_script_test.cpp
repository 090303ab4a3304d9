#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/fake/command_interpreter_fake.h"
#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/cleanup_script.h"
#include "uninstaller/uninstall_context.h"

namespace {

const std::string Ping = "C:\\Windows\\system32\\ping.exe";
const std::string Delay = Ping + " 127.0.0.1 -n 3 > nul || " + Ping + " ::1 -n 3 > nul";
const std::string ScriptFolderName = "mv-0001020304050607";
const std::string ScriptFolderPath = "C:\\Windows\\Temp\\" + ScriptFolderName;
const std::string LastLine = "del \"" + ScriptFolderPath + "\\q's_unin.cmd\" & start \"\" /b C:\\Windows\\system32\\cmd.exe /d /c \"" +
                             Ping + " 127.0.0.1 -n 2 > nul & rd /s /q " + ScriptFolderPath + "\"";
const std::string Security = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

class CleanupScriptTest : public UninstallTest {
protected:
    // The context as BuildUninstallContext leaves it, for a folder and the system's Temp folder.
    void UseFolders(const std::string& installFolder) {
        UninstallContext.InstallFolder = installFolder;
        UninstallContext.TempFolder = Temp;
        fake.files.AddDirectory(Temp);
        fake.files.AddDirectory(installFolder);
    }
    std::string Script() const {
        const std::string* script = ScriptContent();
        return script ? *script : "(no script)";
    }
    static std::string Text(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
    // Runs what the uninstaller starts as Windows would.
    void RunStartedScript(platform::fake::FakeCommandInterpreter& interpreter) {
        fake.system.onStart = [&](const std::string&, const std::string&, const std::string& directory) {
            interpreter.RunScript(ScriptFolder + "q's_unin.cmd", directory);
        };
    }
};

TEST_F(CleanupScriptTest, FolderWithOnlyTheUninstallerGivesSixLinesInAFolderOfItsOwn) {
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    const std::optional<CleanupScript> script = WriteCleanupScript();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->folder, ScriptFolder);
    EXPECT_EQ(script->file, ScriptFolder + "q's_unin.cmd");
    EXPECT_EQ(Script(), Text({"@echo off", Delay, "del \"C:\\Program Files\\Morvalen\\uninstall.exe\"", Delay,
                              "rd \"C:\\Program Files\\Morvalen\"", LastLine}));
    // The folder is made with its descriptor, never reused; the script is created new in it.
    EXPECT_EQ(CallsStarting({"RandomBytes", "CreateSecuredDirectory", "FindFiles", "WriteNewFile", "WriteFile",
                             "SetEnvironmentVariable"}),
              (std::vector<std::string>{"RandomBytes(8)",
                                        "CreateSecuredDirectory(" + Temp + ScriptFolderName + "," + Security + ")",
                                        "FindFiles(" + Folder + "*.*,0x2F)",
                                        "WriteNewFile(" + ScriptFolder + "q's_unin.cmd," +
                                            std::to_string(Script().size()) + ")"}));
    EXPECT_EQ(fake.files.Security(ScriptFolder), Security);
}

TEST_F(CleanupScriptTest, NameInUseIsNeverReusedButANewOneTried) {
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    // Someone foresaw the first name: a folder of theirs and a file (or a link) of theirs.
    fake.files.AddFile(Temp + "mv-0001020304050607\\q's_unin.cmd", "planted");
    fake.system.randomBytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    fake.files.AddFile(Temp + "mv-08090a0b0c0d0e0f", "planted");
    fake.files.AddDirectory(Temp + "mv-1011121314151617");
    const std::optional<CleanupScript> script = WriteCleanupScript();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->folder, Temp + "mv-18191a1b1c1d1e1f\\");
    EXPECT_EQ(*fake.files.FileContent(Temp + "mv-0001020304050607\\q's_unin.cmd"), "planted");
    EXPECT_EQ(*fake.files.FileContent(Temp + "mv-08090a0b0c0d0e0f"), "planted");
    EXPECT_EQ(fake.files.Security(Temp + "mv-1011121314151617"), "");
    EXPECT_EQ(fake.log.Starting("CreateSecuredDirectory").size(), 4u);
    EXPECT_TRUE(fake.log.Starting("WriteFile").empty());
}

TEST_F(CleanupScriptTest, CyrillicPathIsWrittenInTheOemCodePage) {
    const std::string folder = "C:\\Программы\\Морвален\\";
    UseFolders(folder);
    fake.files.AddFile(folder + "Ёлка.txt", "x");
    ASSERT_TRUE(WriteCleanupScript());
    // "Программы" and "Морвален" in code page 866; "Ёлка" too.
    const std::string programs866 = "\x8F\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB";
    const std::string morvalen866 = "\x8C\xAE\xE0\xA2\xA0\xAB\xA5\xAD";
    const std::string yolka866 = "\xF0\xAB\xAA\xA0";
    EXPECT_EQ(Script(), Text({"@echo off", Delay, "del \"C:\\" + programs866 + "\\" + morvalen866 + "\\" + yolka866 +
                                                      ".txt\"",
                              Delay, "rd \"C:\\" + programs866 + "\\" + morvalen866 + "\"", LastLine}));
    EXPECT_TRUE(fake.log.Starting("SetEnvironmentVariable").empty());
}

TEST_F(CleanupScriptTest, PathsTheOemCodePageLacksAreNamedThroughTheEnvironment) {
    // The em dash and Ukrainian "І" are in code page 1251 but not in 866: CharToOemA would write
    // "-" and "I", naming other folders. The environment carries the exact ANSI text instead.
    for (const std::string folder : {"C:\\Игры — Morvalen\\", "C:\\Ігри\\Morvalen\\"}) {
        SCOPED_TRACE(folder);
        fake.log.Clear();
        fake.system.environment.clear();
        fake.files.RemoveTree(Temp);
        fake.system.randomBytes = {0};
        UseFolders(folder);
        fake.files.AddFile(folder + "uninstall.exe", "MZ");
        fake.files.AddFile(folder + "Данные.txt", "x");
        ASSERT_TRUE(WriteCleanupScript());
        const std::vector<std::string> expectedLines{"@echo off", Delay, "del \"%MorvalenPath1%\"",
                                                     "del \"%MorvalenPath2%\"", Delay, "rd \"%MorvalenPath3%\"",
                                                     LastLine};
        EXPECT_EQ(Script(), Text(expectedLines));
        EXPECT_EQ(fake.log.Starting("SetEnvironmentVariable"),
                  (std::vector<std::string>{"SetEnvironmentVariable(MorvalenPath1," + folder + "uninstall.exe)",
                                            "SetEnvironmentVariable(MorvalenPath2," + folder + "Данные.txt)",
                                            "SetEnvironmentVariable(MorvalenPath3," + WithoutBackslash(folder) + ")"}));
        // Run as Windows runs it, the script removes the folder, then itself and its own folder.
        platform::fake::FakeCommandInterpreter interpreter(fake.files, fake.system, oemText);
        interpreter.RunScript(ScriptFolder + "q's_unin.cmd", SystemFolder);
        EXPECT_FALSE(fake.files.DirectoryExists(folder));
        EXPECT_TRUE(ScriptFolders().empty());
        EXPECT_TRUE(interpreter.failures.empty()) << interpreter.failures.front();
    }
}

TEST_F(CleanupScriptTest, PercentSignsAreDoubledSoThatNothingIsExpanded) {
    const std::string folder = "C:\\Program Files\\Morvalen %TEMP%\\";
    UseFolders(folder);
    fake.files.AddFile(folder + "100%.txt", "x");
    ASSERT_TRUE(WriteCleanupScript());
    EXPECT_EQ(Script(), Text({"@echo off", Delay, "del \"C:\\Program Files\\Morvalen %%TEMP%%\\100%%.txt\"", Delay,
                              "rd \"C:\\Program Files\\Morvalen %%TEMP%%\"", LastLine}));
}

TEST_F(CleanupScriptTest, CharactersLiteralBetweenQuotesAreKept) {
    const std::string folder = "C:\\Program Files\\Morvalen & (old) ^ !x!\\";
    const CleanupScriptText script = CleanupScriptFor(folder, {"a&b^c(d)e!f.txt"}, SystemFolder, ScriptFolder);
    const std::vector<std::string> expected{"@echo off", Delay, "del \"" + folder + "a&b^c(d)e!f.txt\"", Delay,
                                            "rd \"C:\\Program Files\\Morvalen & (old) ^ !x!\"", LastLine};
    EXPECT_EQ(script.lines, expected);
    EXPECT_TRUE(script.variables.empty());
}

TEST_F(CleanupScriptTest, EveryFileIsListedButNothingOfASubfolder) {
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    fake.files.AddFile(Folder + "hidden.dat", "h", 0x22);
    fake.files.AddFile(Folder + "readonly.dat", "r", 0x21);
    fake.files.AddFile(Folder + "system.dat", "s", 0x24);
    fake.files.AddFile(Folder + "Data\\inner.dat", "i");
    ASSERT_TRUE(WriteCleanupScript());
    const std::string script = Script();
    for (const char* name : {"uninstall.exe", "hidden.dat", "readonly.dat", "system.dat"})
        EXPECT_NE(script.find("del \"" + Folder + name + "\"\r\n"), std::string::npos) << name;
    EXPECT_EQ(script.find("Data"), std::string::npos);
    EXPECT_EQ(script.find("inner"), std::string::npos);
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 9);
}

TEST_F(CleanupScriptTest, WindowsPlainDelLeavesHiddenSystemAndReadOnlyFilesAndSoTheFolder) {
    // What the script achieves depends on the files being plain: Windows' del without
    // switches skips hidden and system files and refuses read-only ones (Wine's deletes hidden ones).
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    fake.files.AddFile(Folder + "Morvalen.exe", "MZ");
    fake.files.AddFile(Folder + "hidden.dat", "h", 0x22);
    fake.files.AddFile(Folder + "system.dat", "s", 0x24);
    fake.files.AddFile(Folder + "readonly.dat", "r", 0x21);
    fake.files.AddFile(Folder + "~replacing.tmp", "t");
    const std::optional<CleanupScript> script = WriteCleanupScript();
    ASSERT_TRUE(script);
    platform::fake::FakeCommandInterpreter interpreter(fake.files, fake.system, oemText);
    interpreter.RunScript(script->file, script->systemFolder);
    for (const char* gone : {"uninstall.exe", "Morvalen.exe", "~replacing.tmp"})
        EXPECT_FALSE(fake.files.FileExists(Folder + gone)) << gone;
    for (const char* kept : {"hidden.dat", "system.dat", "readonly.dat"})
        EXPECT_TRUE(fake.files.FileExists(Folder + kept)) << kept;
    EXPECT_TRUE(fake.files.DirectoryExists(Folder));
    EXPECT_EQ(interpreter.failures.size(), 4u);  // three del lines and the rd line
    EXPECT_TRUE(ScriptFolders().empty());        // the script's own folder goes all the same
}

TEST_F(CleanupScriptTest, EveryProgramIsNamedByItsFullPathInTheSystemFolder) {
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    // What a user may plant where a program is looked for by its bare name.
    for (const std::string& folder : {Temp, UserTemp})
        for (const char* name : {"ping.bat", "ping.exe", "cmd.exe"}) fake.files.AddFile(folder + name, "planted");
    platform::fake::FakeCommandInterpreter interpreter(fake.files, fake.system, oemText);
    RunStartedScript(interpreter);
    const std::optional<CleanupScript> script = WriteCleanupScript();
    ASSERT_TRUE(script);
    StartCleanupScript(*script);
    ASSERT_EQ(fake.log.Starting("StartProcess"), std::vector<std::string>{ScriptStartCall()});
    EXPECT_EQ(interpreter.programs,
              (std::vector<std::string>{Ping + " 127.0.0.1 -n 3", Ping + " 127.0.0.1 -n 3",
                                        SystemFolder + "\\cmd.exe /d /c \"" + Ping + " 127.0.0.1 -n 2 > nul & rd /s /q " +
                                            ScriptFolderPath + "\"",
                                        Ping + " 127.0.0.1 -n 2"}));
    EXPECT_FALSE(fake.files.DirectoryExists(Folder));
    EXPECT_TRUE(ScriptFolders().empty());
    EXPECT_TRUE(fake.files.FileExists(Temp + "ping.bat"));
    EXPECT_TRUE(fake.log.Starting("SetCurrentDirectory").empty());
    EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());
}

struct UnusableCase {
    const char* name;
    std::function<void(CleanupScriptTest&, platform::fake::FakePlatform&)> arrange;
};

class CleanupScriptUnusableTest : public CleanupScriptTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(CleanupScriptUnusableTest, NoScriptAndNothingLeftBehind) {
    UninstallContext.InstallFolder = Folder;
    UninstallContext.TempFolder = Temp;
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    fake.files.AddDirectory(Temp);
    GetParam().arrange(*this, fake);
    EXPECT_FALSE(WriteCleanupScript());
    for (const std::string& folder : fake.files.Subfolders(Temp)) EXPECT_EQ(fake.files.Security(folder), "") << folder;
    EXPECT_EQ(fake.files.FileContent(ScriptFolder + "q's_unin.cmd"), nullptr);
    EXPECT_TRUE(fake.log.Starting("WriteFile").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanupScriptUnusableTest,
    testing::Values(
        UnusableCase{"NoTempFolder", [](CleanupScriptTest&, auto&) { UninstallContext.TempFolder = ""; }},
        UnusableCase{"TempFolderMissing", [](CleanupScriptTest&, auto& f) { f.files.RemoveTree("C:\\Windows"); }},
        UnusableCase{"NoRandomNumbers", [](CleanupScriptTest&, auto& f) { f.system.randomFails = true; }},
        UnusableCase{"EveryNameTaken",
                     [](CleanupScriptTest&, auto& f) {
                         for (int i = 0; i < 64; ++i) f.system.randomBytes.push_back(0);
                         f.files.AddDirectory("C:\\Windows\\Temp\\mv-0000000000000000");
                     }},
        UnusableCase{"ScriptCannotBeCreated",
                     [](CleanupScriptTest&, auto& f) {
                         f.files.unwritablePaths.insert("C:\\Windows\\Temp\\mv-0001020304050607\\q's_unin.cmd");
                     }},
        UnusableCase{"SystemFolderNotPlain",
                     [](CleanupScriptTest&, auto& f) { f.system.systemFolder = "C:\\Win dows & x\\system32"; }}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

TEST_F(CleanupScriptTest, LineWhosePathNoFileNameCanHoldIsLeftOut) {
    // "?" would be a wildcard, '"' would end the quotes: such a file is left in place instead.
    const CleanupScriptText script =
        CleanupScriptFor(Folder, {"a?b.txt", "c\"d.txt", "ok.txt"}, SystemFolder, ScriptFolder);
    const std::vector<std::string> expected{"@echo off", Delay, "del \"" + Folder + "ok.txt\"", Delay,
                                            "rd \"C:\\Program Files\\Morvalen\"", LastLine};
    EXPECT_EQ(script.lines, expected);

    const CleanupScriptText foreignFolder =
        CleanupScriptFor("C:\\Morvalen ?\\", {"uninstall.exe"}, SystemFolder, ScriptFolder);
    const std::vector<std::string> fixedOnly{"@echo off", Delay, Delay, LastLine};
    EXPECT_EQ(foreignFolder.lines, fixedOnly);
    EXPECT_TRUE(foreignFolder.variables.empty());
}

TEST_F(CleanupScriptTest, LookAlikeInTheOemCodePageGoesThroughTheEnvironment) {
    // Ukrainian "і" is not in code page 866: CharToOemA writes Latin "i", and "del" would then
    // delete "info.txt" where "іnfo.txt" was meant. "Ї" and "є" are in 866 and are written so.
    const CleanupScriptText script =
        CleanupScriptFor(Folder, {"іnfo.txt", "info.txt", "Їжак є.txt"}, SystemFolder, ScriptFolder);
    const std::vector<std::string> expected{"@echo off",
                                            Delay,
                                            "del \"%MorvalenPath1%\"",
                                            "del \"" + Folder + "info.txt\"",
                                            "del \"" + Folder + "\xF4\xA6\xA0\xAA \xF3.txt\"",
                                            Delay,
                                            "rd \"C:\\Program Files\\Morvalen\"",
                                            LastLine};
    EXPECT_EQ(script.lines, expected);
    using Variables = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(script.variables, (Variables{{"MorvalenPath1", Folder + "іnfo.txt"}}));
}

TEST_F(CleanupScriptTest, ToOemTextConvertsEveryCharacterAndKeepsTheLength) {
    EXPECT_EQ(ToOemText("C:\\Морвален\\a.txt"), "C:\\\x8C\xAE\xE0\xA2\xA0\xAB\xA5\xAD\\a.txt");
    EXPECT_EQ(ToOemText("plain ASCII & 100%"), "plain ASCII & 100%");
    fake.log.Clear();
    EXPECT_EQ(ToOemText(""), "");
    EXPECT_TRUE(fake.log.Starting("CharToOemA").empty());
}

TEST_F(CleanupScriptTest, ScriptThatCannotBeStartedIsRemovedWithItsFolder) {
    UseFolders(Folder);
    fake.files.AddFile(Folder + "uninstall.exe", "MZ");
    const std::optional<CleanupScript> script = WriteCleanupScript();
    ASSERT_TRUE(script);
    fake.system.startFails = true;
    StartCleanupScript(*script);
    EXPECT_EQ(fake.log.Starting("StartProcess"), std::vector<std::string>{ScriptStartCall()});
    EXPECT_TRUE(ScriptFolders().empty());
    EXPECT_TRUE(fake.files.FileExists(Folder + "uninstall.exe"));
}

}  // namespace
