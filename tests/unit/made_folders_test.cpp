/*
 * Tests how the folders a setup made above its target are recorded and removed. MadeFoldersAbove
 * parses bar-ended text and keeps only the folders strictly above the installation folder,
 * innermost first. MadeFoldersText writes such a list back as text. The install tests check that
 * InstallProduct records the wizard's folders in the uninstall entry's MadeFolders value and keeps
 * an earlier value when this run made none. The uninstall fixture checks that
 * BuildUninstallContext has read that value into UninstallContext.MadeParentFolders before
 * RunUninstall removes the recorded folders.
 */
#include <gtest/gtest.h>

#include "common/made_folders.h"
#include "install/install_product.h"
#include "tests/unit/install_fixture.h"
#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/uninstall_context.h"
#include "uninstaller/uninstall_run.h"

namespace {

// One parameter set: the recorded MadeFolders text, the installation folder, and the folders
// expected back, innermost first; the name becomes the test's suffix.
struct AboveCase {
    const char* name;
    std::string value;
    std::string installFolder;
    std::vector<std::string> above;
};

// Paths are stepped by the system's characters: the platform's fakes stand in.
class MadeFoldersAboveTest : public PlatformTest, public testing::WithParamInterface<AboveCase> {};

TEST_P(MadeFoldersAboveTest, KeepsOnlyFoldersAboveTheInstallationInnermostFirst) {
    EXPECT_EQ(MadeFoldersAbove(GetParam().value, GetParam().installFolder), GetParam().above);
}

// In TwoInAnyOrder the outer folder is written first yet comes back last, since the innermost
// leads. LetterCaseIgnored returns the entry in its own spelling, not the installation folder's.
// NotCutShort drops the last entry because no bar ends it.
INSTANTIATE_TEST_SUITE_P(
    Values, MadeFoldersAboveTest,
    testing::Values(
        AboveCase{"OneParent", "C:\\Games|", "C:\\Games\\Morvalen\\", {"C:\\Games"}},
        AboveCase{"TwoInAnyOrder", "C:\\Games|C:\\Games\\Studio|", "C:\\Games\\Studio\\Morvalen\\",
                  {"C:\\Games\\Studio", "C:\\Games"}},
        AboveCase{"LetterCaseIgnored", "c:\\GAMES|", "C:\\Games\\Morvalen", {"c:\\GAMES"}},
        // Never the installation folder itself, a sibling, a name that merely starts alike, a
        // relative path, a drive root or an unfinished entry.
        AboveCase{"NotTheFolderItself", "C:\\Games\\Morvalen|", "C:\\Games\\Morvalen\\", {}},
        AboveCase{"NotASibling", "C:\\Other|", "C:\\Games\\Morvalen\\", {}},
        AboveCase{"NotAPrefixOfAName", "C:\\Gam|", "C:\\Games\\Morvalen\\", {}},
        AboveCase{"NotRelative", "Games|", "Games\\Morvalen\\", {}},
        AboveCase{"NotCutShort", "C:\\Games", "C:\\Games\\Morvalen\\", {}},
        AboveCase{"Empty", "", "C:\\Games\\Morvalen\\", {}}),
    [](const testing::TestParamInfo<AboveCase>& info) { return info.param.name; });

class MadeFoldersTextTest : public PlatformTest {};

TEST_F(MadeFoldersTextTest, EndsEveryFolderWithABarAndNoBackslash) {
    EXPECT_EQ(MadeFoldersText({std::string("C:\\Games\\"), std::string("C:\\Games\\Studio")}), "C:\\Games|C:\\Games\\Studio|");
    EXPECT_EQ(MadeFoldersText({}), "");
}

class MadeFoldersInstallTest : public InstallMachineTest {};

TEST_F(MadeFoldersInstallTest, TheFoldersTheWizardMadeAboveTheTargetAreRecordedInTheEntry) {
    StartSetup();
    fake.files.AddDirectory("C:\\Games\\Morvalen");
    CommonSettings.TargetFolder = "C:\\Games\\Morvalen\\";
    // The list includes the target itself, yet only C:\Games is expected in the value, so the same
    // above-the-target filter applies when writing.
    CommonSettings.FoldersMadeForTarget = {"C:\\Games", "C:\\Games\\Morvalen"};
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    const auto* value = UninstallEntry()->Find("MadeFolders");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "C:\\Games|");
}

TEST_F(MadeFoldersInstallTest, ARunThatMadeNoneKeepsWhatAnEarlierOneRecorded) {
    // An entry left by an earlier run; this run records no folders of its own, so the value must
    // come through unchanged.
    fake.registry.SetString(RootKey::LocalMachine, Entry, "MadeFolders", WithoutBackslash(ProgramFiles) + "|");
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    EXPECT_EQ(UninstallEntry()->Find("MadeFolders")->text, WithoutBackslash(ProgramFiles) + "|");
}

class MadeFoldersUninstallTest : public UninstallTest {
protected:
    // Installed in C:\Games\Morvalen, with C:\Games recorded as made by the setup.
    void Uninstall() {
        const std::string folder = "C:\\Games\\Morvalen\\";
        LayOutSystem();
        LayOutInstallation(folder);
        fake.registry.SetString(RootKey::LocalMachine, Entry, "MadeFolders", "C:\\Games|");
        StartUninstaller(0x0419);
        ASSERT_TRUE(BuildUninstallContext());
        // The checks after RunUninstall rely on this list having been parsed from the value
        // written just above.
        EXPECT_EQ(UninstallContext.MadeParentFolders, std::vector<std::string>{"C:\\Games"});
        // Answers the uninstaller's confirmation box with yes so the removal goes ahead.
        fake.desktop.answers = {platform::IdYes};
        ASSERT_TRUE(RunUninstall());
    }
};

TEST_F(MadeFoldersUninstallTest, AFolderTheSetupMadeGoesWhenEmpty) {
    Uninstall();
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Games\\Morvalen"));
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Games"));
}

// C:\Games is recorded as made by the setup, but it holds a file the setup never put there, so
// only the installation folder goes.
TEST_F(MadeFoldersUninstallTest, AFolderTheSetupMadeStaysWithAFileOfTheUsers) {
    fake.files.AddFile("C:\\Games\\save.dat", "the user's");
    Uninstall();
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Games\\Morvalen"));
    EXPECT_EQ(*fake.files.FileContent("C:\\Games\\save.dat"), "the user's");
}

}  // namespace
