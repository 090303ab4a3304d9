/*
 * Runs the whole uninstaller through CommonInitialization and RunUninstallerProgram against the
 * fakes, checking the order of its platform calls and what it shows and removes. The tests cover
 * the morvalen_memfile marker made with CreateFileMapping and the running product's window being
 * posted a message, the answer to the confirmation box, the refusal for a user without rights, a
 * registry failure and the final start of the script. A second group runs the uninstaller twice on
 * one fake machine, to show that the second run finds nothing and changes nothing.
 */
#include <gtest/gtest.h>

#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/uninstaller_program.h"

namespace {

class UninstallProgramTest : public UninstallTest {
protected:
    // The uninstaller's start as main runs it: the common initialisation, then the program.
    int RunProgram(std::uint32_t lcid) {
        // The language id is set before CommonInitialization, so the initialisation picks the
        // interface language from it.
        fake.system.lcid = lcid;
        CommonInitialization();
        return RunUninstallerProgram();
    }
};

// The marker already exists as another holder's mapping, so the uninstaller finds the product's
// main window and posts it a message without closing the marker or sleeping. It then asks for
// confirmation, and the answer No ends the run with 0.
TEST_F(UninstallProgramTest, RunningProductIsAskedToQuitAndTheMarkerIsKept) {
    LayOutSystem();
    LayOutInstallation();
    fake.system.heldMappings.insert("morvalen_memfile");
    fake.desktop.windows["TMVMainForm"] = 0x4242;
    fake.desktop.answers = {platform::IdNo};
    EXPECT_EQ(RunProgram(0x0419), 0);
    // CallsStarting keeps only these prefixes, in order, so any CloseHandle or Sleep would appear
    // in this list.
    EXPECT_EQ(CallsStarting({"CreateFileMapping", "CloseHandle", "FindWindowA", "PostMessageA", "Sleep"}),
              (std::vector<std::string>{"CreateFileMapping(morvalen_memfile,64)", "FindWindowA(TMVMainForm)",
                                        "PostMessageA(0x4242,0x12,0,0)"}));
    // It goes on at once to the confirmation.
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Подумайте лучше");
}

// When the uninstaller makes the marker itself, no window is looked for and the handle is never
// closed, so the mapping stays held through the run.
TEST_F(UninstallProgramTest, MarkerMadeByTheUninstallerIsHeldUntilItEnds) {
    LayOutSystem();
    LayOutInstallation();
    fake.desktop.answers = {platform::IdNo};
    EXPECT_EQ(RunProgram(0x0409), 0);
    EXPECT_TRUE(fake.log.Starting("CloseHandle").empty());
    EXPECT_TRUE(fake.log.Starting("FindWindowA").empty());
    EXPECT_EQ(fake.system.heldMappings.count("morvalen_memfile"), 1u);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Think it over");
    // The English confirmation names the install folder the context found.
    EXPECT_NE(fake.desktop.boxes[0].text.find("and everything in " + InstallFolder + " are going"),
              std::string::npos);
}

// The message is posted before the rights check, so even a user without rights reaches the
// product's window. The only box is then the Russian refusal.
TEST_F(UninstallProgramTest, UserWithoutRightsStillMakesTheProductQuit) {
    LayOutSystem();
    LayOutInstallation();
    fake.registry.unopenableKeys.insert("HKLM\\" + CurrentVersion);
    fake.system.heldMappings.insert("morvalen_memfile");
    fake.desktop.windows["TMVMainForm"] = 0x77;
    EXPECT_EQ(RunProgram(0x0419), 0);
    EXPECT_EQ(fake.log.Starting("PostMessageA"), std::vector<std::string>{"PostMessageA(0x77,0x12,0,0)"});
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "У Вас нет права удалять программы!");
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Морвален");
}

// A binary Desktop value fails the context build. The program still returns 0 after the no-access
// box and leaves the uninstall entry in place.
TEST_F(UninstallProgramTest, RegistryFailureEndsTheProgramAfterTheNoAccessBox) {
    LayOutSystem();
    LayOutInstallation();
    fake.registry.SetBinary(RootKey::CurrentUser, ShellFolders, "Desktop");
    EXPECT_EQ(RunProgram(0x0409), 0);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "No access to system registry");
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
}

TEST_F(UninstallProgramTest, RedirectionTrustIsTurnedOnBeforeAnythingElseAndItsAbsenceChangesNothing) {
    for (bool available : {true, false}) {
        LayOutSystem();
        LayOutInstallation();
        fake.system.redirectionTrustAvailable = available;
        fake.desktop.answers = {platform::IdNo};
        fake.log.Clear();
        EXPECT_EQ(RunProgram(0x0419), 0);
        // The program's first call, right after the common initialisation, before the marker.
        EXPECT_EQ(CallsStarting({"EnforceRedirectionTrust", "CreateFileMapping"}),
                  (std::vector<std::string>{"EnforceRedirectionTrust()", "CreateFileMapping(morvalen_memfile,64)"}));
        // Answering No leaves only the confirmation box in either pass.
        EXPECT_EQ(fake.desktop.boxes.size(), 1u);
        // Finalising and resetting the context and boxes let the next pass start as a fresh run.
        CommonFinalization();
        UninstallContext = UninstallContextBlock{};
        fake.desktop.boxes.clear();
    }
}

// Answering Yes removes the entry, writes the clean-up script into its own Temp folder and ends
// with the script's start as the last call.
TEST_F(UninstallProgramTest, WholeRunWritesAndStartsTheScript) {
    LayOutSystem();
    LayOutInstallation();
    fake.desktop.answers = {platform::IdYes};
    EXPECT_EQ(RunProgram(0x0419), 0);
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
    EXPECT_NE(ScriptContent(), nullptr);
    EXPECT_EQ(fake.log.Calls().back(), ScriptStartCall());
}

// ---- a second run, after the first has removed the entry (and its script the folder)

class SecondUninstallTest : public UninstallProgramTest {
protected:
    // The first run answered Yes; `scriptRan` says whether its clean-up script has removed the folder.
    void UninstallOnce(const std::string& folder, bool scriptRan) {
        LayOutSystem();
        LayOutInstallation(folder);
        fake.desktop.answers = {platform::IdYes};
        ASSERT_EQ(RunProgram(0x0409), 0);
        ASSERT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
        // With scriptRan the folder's tree is removed, as the clean-up script would remove it
        // after the run ends.
        if (scriptRan) fake.files.RemoveTree(folder);
        // Finalising and the resets let the second RunProgram start as a fresh process on the same
        // fake machine.
        CommonFinalization();
        UninstallContext = UninstallContextBlock{};
        fake.desktop.boxes.clear();
        fake.log.Clear();
    }

    // Nothing the second run may remove or write: every such call is logged by the fakes.
    std::vector<std::string> Removals() const {
        // Prefixes of every call that deletes, writes or starts something, so an empty result
        // shows that the second run changed nothing.
        return CallsStarting({"Registry.DeleteKey", "Registry.DeleteValue", "DeleteFile", "SHFileOperationW",
                              "WriteFile", "ShellExecuteA", "CreateSecuredDirectory", "WriteNewFile",
                              "StartProcess"});
    }
};

class SecondUninstallAfterTheScriptTest : public SecondUninstallTest,
                                         public testing::WithParamInterface<const char*> {};

// With the entry gone, the second run looks in the default InstallFolder, which is absent in both
// cases. It shows only the can't-find box and leaves alone a shortcut made since, other Run values
// and other keys.
TEST_P(SecondUninstallAfterTheScriptTest, DefaultFolderIsNotFoundAndNothingIsRemoved) {
    UninstallOnce(GetParam(), true);
    fake.files.AddFile(CommonDesktop + "Morvalen.lnk", "a shortcut made since");
    fake.desktop.answers = {platform::IdYes};
    EXPECT_EQ(RunProgram(0x0409), 0);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    // Without an entry the uninstaller looks in the default folder, which is not there.
    EXPECT_EQ(fake.desktop.boxes[0].text, "Can't find " + InstallFolder + " folder\nof the Morvalen program.");
    EXPECT_EQ(Removals(), std::vector<std::string>{});
    EXPECT_TRUE(fake.files.FileExists(CommonDesktop + "Morvalen.lnk"));
    EXPECT_TRUE(KeyHasValue(RootKey::CurrentUser, RunKey, "Other"));
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::CurrentUser, MakerKey + "\\Another"));
}

// One case installs into the default folder and one elsewhere; either way the second run looks in
// the default folder.
INSTANTIATE_TEST_SUITE_P(Folders, SecondUninstallAfterTheScriptTest,
                         testing::Values(TestMachine::InstallFolder.c_str(), "D:\\Apps\\Morvalen\\"), FolderCaseName);

TEST_F(SecondUninstallTest, BeforeTheScriptTheFolderIsAlreadyGoneAndNothingIsRemoved) {
    // The first run removed the folder itself; only its own file waits for the script.
    UninstallOnce(InstallFolder, false);
    // The first run has already removed the install folder, while its own uninstall.exe waits in
    // the script folder.
    EXPECT_FALSE(fake.files.DirectoryExists(InstallFolder));
    EXPECT_TRUE(fake.files.FileExists(ScriptFolder + "uninstall.exe"));
    fake.desktop.answers = {platform::IdYes};
    EXPECT_EQ(RunProgram(0x0419), 0);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    // The box names the default folder, and the waiting uninstall.exe is left in place.
    EXPECT_NE(fake.desktop.boxes[0].text.find(InstallFolder), std::string::npos);
    EXPECT_EQ(Removals(), std::vector<std::string>{});
    EXPECT_TRUE(fake.files.FileExists(ScriptFolder + "uninstall.exe"));
}

}  // namespace
