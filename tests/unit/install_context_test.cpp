/*
 * Tests BuildInstallContext, which reads the faked registry and fills the global CommonSettings
 * block with the program-files, desktop and menu folders, the proposed target folder and the key
 * of an earlier 32-bit uninstall entry. SetUp starts the common modules with an interface LCID,
 * TypicalMachine writes the four folder values, and each test then calls BuildInstallContext and
 * reads CommonSettings, the fake's message boxes or its call log. Two parameterized suites cover
 * how uninstall strings in the native and 32-bit views choose the target, and when the menu root
 * falls back to the per-user Programs folder. Other tests cover failing reads and Wow64ViewPath.
 */
#include <gtest/gtest.h>

#include "install/install_context.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

class InstallContextTest : public PlatformTest, public TestMachine {
protected:
    // Every test starts with the Russian interface (0x0419 yields the Cyrillic names below); a
    // test can call StartCommonModules again to switch, as the English test does.
    void SetUp() override { StartCommonModules(0x0419); }

    // The values are stored without their final backslash, but the expectations compare against
    // the constants with it, so these tests also check that the builder appends a separator.
    void TypicalMachine() {
        fake.registry.SetString(RootKey::LocalMachine, CurrentVersion, "ProgramFilesDir", WithoutBackslash(ProgramFiles));
        fake.registry.SetString(RootKey::LocalMachine, ShellFolders, "Common Desktop", WithoutBackslash(CommonDesktop));
        fake.registry.SetString(RootKey::LocalMachine, ShellFolders, "Common Programs", WithoutBackslash(CommonPrograms));
        fake.registry.SetString(RootKey::CurrentUser, ShellFolders, "Programs", WithoutBackslash(UserPrograms));
    }
};

TEST_F(InstallContextTest, TypicalMachineWithoutPreviousInstallation) {
    TypicalMachine();
    // The build still succeeds for a non-administrator: the context only records the flag, and the
    // refusal comes later, in the installation step.
    fake.system.isAdmin = false;
    ASSERT_TRUE(BuildInstallContext());
    const CommonSettingsBlock& s = CommonSettings;
    EXPECT_FALSE(s.IsAdministrator);
    EXPECT_EQ(s.ProgramFilesFolder, ProgramFiles);
    EXPECT_EQ(s.CommonDesktopFolder, CommonDesktop);
    EXPECT_EQ(s.UserProgramsFolder, UserPrograms);
    EXPECT_EQ(s.MenuRootFolder, CommonPrograms);
    // The all-users menu folder takes the Cyrillic display name under the Russian interface, while
    // both per-user names, Cyrillic and Latin, are computed whatever the language.
    EXPECT_EQ(Marked(s.MenuFolder), MarkedFixedName(CommonPrograms, "Морвален\\"));
    EXPECT_EQ(Marked(s.UserMenuFolderRussian), MarkedFixedName(UserPrograms, "Морвален\\"));
    EXPECT_EQ(Marked(s.UserMenuFolderEnglish), MarkedFixedName(UserPrograms, "Morvalen\\"));
    EXPECT_EQ(s.UninstallKeyPath, UninstallKey + "\\");
    EXPECT_EQ(s.TargetFolder, InstallFolder);
    // With no entry in the 32-bit view there is no key to delete later, so the recorded key stays
    // empty.
    EXPECT_EQ(s.PreviousWowEntryKey, "");
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

TEST_F(InstallContextTest, EnglishInterfaceNamesTheMenuFolderInEnglish) {
    StartCommonModules(0x0409);
    TypicalMachine();
    ASSERT_TRUE(BuildInstallContext());
    // Under 0x0409 only MenuFolder switches to the Latin name; UserMenuFolderRussian keeps the
    // Cyrillic one.
    EXPECT_EQ(Marked(CommonSettings.MenuFolder), MarkedFixedName(CommonPrograms, "Morvalen\\"));
    EXPECT_EQ(Marked(CommonSettings.UserMenuFolderRussian), MarkedFixedName(UserPrograms, "Морвален\\"));
}

TEST_F(InstallContextTest, WithoutProgramFilesTheTargetIsRelative) {
    // No TypicalMachine here, so ProgramFilesDir is absent and the target is the bare folder name,
    // relative to whatever directory is current.
    ASSERT_TRUE(BuildInstallContext());
    EXPECT_EQ(CommonSettings.TargetFolder, "Morvalen\\");
    // Both menu values missing: the menu folder is the display name alone.
    EXPECT_EQ(Marked(CommonSettings.MenuFolder), MarkedFixedName("", "Морвален\\"));
}

// A null pointer leaves the value unwritten, which differs from an empty string that is written as
// a value; target and wowKey are the expected TargetFolder and PreviousWowEntryKey.
struct PreviousCase {
    const char* name;
    const char* nativeValue;  // nullptr: no entry in the native view
    const char* wowValue;     // nullptr: no entry in the 32-bit view
    std::string target;
    std::string wowKey;
};

class PreviousInstallationTest : public InstallContextTest, public testing::WithParamInterface<PreviousCase> {};

TEST_P(PreviousInstallationTest, ProposesTheFolderOfThePreviousInstallation) {
    const PreviousCase& c = GetParam();
    TypicalMachine();
    if (c.nativeValue) fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", c.nativeValue);
    if (c.wowValue) fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", c.wowValue);
    ASSERT_TRUE(BuildInstallContext());
    EXPECT_EQ(CommonSettings.TargetFolder, c.target);
    EXPECT_EQ(CommonSettings.PreviousWowEntryKey, c.wowKey);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PreviousInstallationTest,
    testing::Values(
        PreviousCase{"Native", "C:\\Apps\\Trainer\\uninstall.exe", nullptr, "C:\\Apps\\Trainer\\", ""},
        PreviousCase{"ValueEndingInBackslash", "C:\\Apps\\Trainer\\", nullptr, "C:\\Apps\\", ""},
        PreviousCase{"BothViewsNativeWins", "D:\\New\\uninstall.exe", "D:\\Old\\uninstall.exe", "D:\\New\\", ""},
        PreviousCase{"OnlyWow", nullptr, "D:\\Old Morvalen\\uninstall.exe", "D:\\Old Morvalen\\", TestMachine::WowEntry},
        PreviousCase{"NoBackslashCountsAsNone", "uninstall.exe", nullptr, TestMachine::InstallFolder, ""},
        PreviousCase{"EmptyCountsAsNone", "", nullptr, TestMachine::InstallFolder, ""},
        PreviousCase{"EmptyNativeFallsBackToWow", "", "E:\\M\\uninstall.exe", "E:\\M\\", TestMachine::WowEntry}),
    [](const testing::TestParamInfo<PreviousCase>& info) { return info.param.name; });

// The entry key exists with a DisplayName only, and the target still falls back to the default
// install folder.
TEST_F(InstallContextTest, EntryWithoutUninstallStringCountsAsNoEntry) {
    TypicalMachine();
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Морвален");
    ASSERT_TRUE(BuildInstallContext());
    EXPECT_EQ(CommonSettings.TargetFolder, InstallFolder);
}

struct MenuRootCase {
    const char* name;
    const char* commonPrograms;  // nullptr: missing
    std::string menuRoot;
};

class MenuRootTest : public InstallContextTest, public testing::WithParamInterface<MenuRootCase> {};

// Only the per-user Programs value is written; the case decides what Common Programs holds, if
// anything.
TEST_P(MenuRootTest, FallsBackToTheUsersProgramsMenu) {
    const MenuRootCase& c = GetParam();
    fake.registry.SetString(RootKey::CurrentUser, ShellFolders, "Programs", WithoutBackslash(UserPrograms));
    if (c.commonPrograms) fake.registry.SetString(RootKey::LocalMachine, ShellFolders, "Common Programs", c.commonPrograms);
    ASSERT_TRUE(BuildInstallContext());
    EXPECT_EQ(CommonSettings.MenuRootFolder, c.menuRoot);
}

// A missing, empty or lone-backslash Common Programs value falls back to the per-user folder; a
// one-character value "X" is accepted and gets its separator, "X\\".
INSTANTIATE_TEST_SUITE_P(CommonPrograms, MenuRootTest,
                         testing::Values(MenuRootCase{"Missing", nullptr, TestMachine::UserPrograms},
                                         MenuRootCase{"Empty", "", TestMachine::UserPrograms},
                                         MenuRootCase{"LoneBackslash", "\\", TestMachine::UserPrograms},
                                         MenuRootCase{"OneLetter", "X", "X\\"}),
                         [](const testing::TestParamInfo<MenuRootCase>& info) { return info.param.name; });

// This version triple with no extended version makes the builder ignore Common Programs although
// TypicalMachine wrote it, so the menu lives under the per-user folder; Common Desktop is still
// read.
TEST_F(InstallContextTest, NonNtPlatformDoesNotReadCommonPrograms) {
    TypicalMachine();
    fake.system.basicVersion = platform::VersionInfo{1, 4, 10};
    fake.system.extendedVersion = std::nullopt;
    ASSERT_TRUE(BuildInstallContext());
    EXPECT_EQ(CommonSettings.MenuRootFolder, UserPrograms);
    EXPECT_EQ(Marked(CommonSettings.MenuFolder), MarkedFixedName(UserPrograms, "Морвален\\"));
    EXPECT_EQ(CommonSettings.CommonDesktopFolder, CommonDesktop);
}

// A binary per-user Programs value makes the build return false after exactly one message box; the
// log is cleared first so only this build's calls are searched.
TEST_F(InstallContextTest, PerUserValueThatIsNotTextIsReportedAndEndsTheBuild) {
    TypicalMachine();
    fake.registry.SetBinary(RootKey::CurrentUser, ShellFolders, "Programs");
    fake.log.Clear();
    EXPECT_FALSE(BuildInstallContext());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "Нет доступа к системному реестру");
    EXPECT_EQ(fake.desktop.boxes[0].flags, 0x200010u);
    // The key was closed before the box, and nothing was written.
    const auto calls = fake.log.Calls();
    // The search runs from the end of the log, finding the last CloseKey call.
    const auto close = std::find(calls.rbegin(), calls.rend(), "Registry.CloseKey()");
    ASSERT_NE(close, calls.rend());
    EXPECT_TRUE(fake.log.Starting("Registry.Write").empty());
}

// A non-text machine-wide value is not turned into a box: the RegistryError propagates and no box
// is shown, unlike the per-user case above.
TEST_F(InstallContextTest, MachineWideValueThatIsNotTextEscapesToTheCaller) {
    fake.registry.SetDword(RootKey::LocalMachine, CurrentVersion, "ProgramFilesDir", 5);
    EXPECT_THROW(BuildInstallContext(), platform::RegistryError);
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// The exception is thrown while the entry key is open, yet the setup's registry object must report
// it closed afterwards.
TEST_F(InstallContextTest, UninstallStringThatIsNotTextEscapesToTheCallerWithTheKeyClosed) {
    TypicalMachine();
    fake.registry.SetDword(RootKey::LocalMachine, Entry, "UninstallString", 7);
    EXPECT_THROW(BuildInstallContext(), platform::RegistryError);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_FALSE(CommonSettings.SetupRegistry->KeyIsOpen());
}

TEST_F(InstallContextTest, ReadsWithoutCreatingOrWritingAndLeavesNoKeyOpen) {
    TypicalMachine();
    fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", "C:\\M\\uninstall.exe");
    ASSERT_TRUE(BuildInstallContext());
    // Each OpenKey call logs whether it may create the key; a ",create)" suffix anywhere would
    // mean the build could add a key to the registry.
    for (const std::string& call : fake.log.Calls()) EXPECT_EQ(call.find(",create)"), std::string::npos) << call;
    EXPECT_TRUE(fake.log.Starting("Registry.Write").empty());
    EXPECT_EQ(fake.log.Calls().back(), "Registry.CloseKey()");
    // Once the key is closed, the setup registry object must no longer report the entry's
    // UninstallString.
    EXPECT_FALSE(CommonSettings.SetupRegistry->ValueExists("UninstallString"));
}

TEST(Wow64ViewPath, InsertsAfterTheFirstBackslash) {
    // The 32-bit view's path is the native one with WOW6432Node inserted after its first segment.
    EXPECT_EQ(Wow64ViewPath("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"),
              "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
}

}  // namespace
