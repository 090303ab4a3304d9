/*
 * Checks how BuildUninstallContext fills UninstallContext from the fake registry, file system and
 * environment that the UninstallTest fixture lays out. Each test lays out the system, calls
 * StartUninstaller with a language id, builds the context and compares its folders, flags and
 * recorded identity with the fixture's values. Parameterised suites cover the uninstall entry's
 * UninstallString, the fallback for the menu root, and folder values stored as binary, which fail
 * the build with a no-access message box. StartUninstaller clears the call log, so log checks see
 * only the calls the build makes.
 */
#include <gtest/gtest.h>

#include "common/install_folder_identity.h"
#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/uninstall_context.h"

namespace {

// Without LayOutInstallation there is no uninstall entry, so InstallFolder stays the fixture's
// default. The Russian language id 0x0419 still yields both the English and the Russian user menu
// folder names.
TEST_F(UninstallTest, ContextWithoutUninstallEntryUsesTheDefaultFolder) {
    LayOutSystem();
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    const UninstallContextBlock& c = UninstallContext;
    EXPECT_EQ(c.ProgramFilesFolder, ProgramFiles);
    EXPECT_TRUE(c.UninstallAllowed);
    EXPECT_EQ(c.TempFolder, Temp);
    EXPECT_EQ(c.CommonDesktopFolder, CommonDesktop);
    EXPECT_EQ(c.MenuRootFolder, CommonPrograms);
    EXPECT_EQ(c.UserProgramsFolder, UserPrograms);
    EXPECT_EQ(c.UserDesktopFolder, UserDesktop);
    EXPECT_EQ(c.StartupFolder, Startup);
    // The uninstall key path gains a trailing backslash, as do the folder values that LayOutSystem
    // wrote without one.
    EXPECT_EQ(c.UninstallKeyPath, UninstallKey + "\\");
    EXPECT_EQ(Marked(c.UserMenuFolderEnglish), MarkedFixedName(UserPrograms, "Morvalen\\"));
    EXPECT_EQ(Marked(c.UserMenuFolderRussian), MarkedFixedName(UserPrograms, "Морвален\\"));
    EXPECT_EQ(c.InstallFolder, InstallFolder);
    // A successful build shows no message box.
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// One UninstallString case: the value's text, whether it is stored as text or as a DWORD, and the
// install folder the context should end with.
struct EntryCase {
    const char* name;
    const char* uninstallString;  // nullptr: an entry key without the value
    // false stores the DWORD 7 in place of the text, to check a value of the wrong type.
    bool textValue;
    std::string expectedFolder;
};

class UninstallEntryTest : public UninstallTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(UninstallEntryTest, InstallFolderComesFromTheUninstallString) {
    const EntryCase& e = GetParam();
    LayOutSystem();
    // DisplayName makes the entry key exist even when UninstallString is left out, as in the last
    // case.
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Morvalen");
    if (e.uninstallString && e.textValue)
        fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", e.uninstallString);
    else if (e.uninstallString)
        fake.registry.SetDword(RootKey::LocalMachine, Entry, "UninstallString", 7);
    // StartUninstaller clears the log, so the search below finds only the OpenKey calls made by
    // BuildUninstallContext.
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.InstallFolder, e.expectedFolder);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    // The entry's key is closed again whatever was found in it.
    const auto calls = fake.log.Calls();
    // The entry must have been opened without creating it, and the build's last logged call must
    // close a key.
    const auto open = std::find(calls.begin(), calls.end(), "Registry.OpenKey(" + Entry + ",no-create)");
    ASSERT_NE(open, calls.end());
    EXPECT_EQ(calls.back(), "Registry.CloseKey()");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UninstallEntryTest,
    testing::Values(
        EntryCase{"FolderOfTheUninstaller", "D:\\Apps\\Morvalen 2\\uninstall.exe", true, "D:\\Apps\\Morvalen 2\\"},
        EntryCase{"FinalBackslashGivesTheFolderAbove", "D:\\Apps\\Morvalen\\", true, "D:\\Apps\\"},
        EntryCase{"CyrillicFolder", "C:\\Программы\\Morvalen\\uninstall.exe", true, "C:\\Программы\\Morvalen\\"},
        EntryCase{"NoBackslashCountsAsNoEntry", "uninstall.exe", true, TestMachine::InstallFolder},
        EntryCase{"EmptyValueCountsAsNoEntry", "", true, TestMachine::InstallFolder},
        EntryCase{"ValueThatIsNotTextCountsAsNoEntry", "", false, TestMachine::InstallFolder},
        EntryCase{"EntryWithoutUninstallString", nullptr, true, TestMachine::InstallFolder}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// The identity the setup recorded is checked whatever the entry's folder value holds: it only
// narrows what is removed.
TEST_P(UninstallEntryTest, RecordedIdentityIsReadWhateverTheFolderValue) {
    // Each entry case is reused with an InstallFolderId value added, to show that the identity is
    // read even when the folder falls back to the default.
    const EntryCase& e = GetParam();
    LayOutSystem();
    if (e.uninstallString && e.textValue)
        fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", e.uninstallString);
    else if (e.uninstallString)
        fake.registry.SetDword(RootKey::LocalMachine, Entry, "UninstallString", 7);
    const platform::FileId recorded{0x63, 0xAA};
    // InstallFolderIdText writes the identity in the form the reader expects, so the build must
    // give back the same FileId.
    fake.registry.SetString(RootKey::LocalMachine, Entry, "InstallFolderId", InstallFolderIdText(recorded));
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.InstallFolder, e.expectedFolder);
    EXPECT_EQ(UninstallContext.InstallFolderId, recorded);
}

TEST_F(UninstallTest, RecordedIdentityThatIsNotTextOrOfAnotherFormIsNone) {
    LayOutSystem();
    fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", "D:\\Apps\\Morvalen\\uninstall.exe");
    // Neither a text of another form nor a DWORD may give an identity, while the folder from
    // UninstallString is still used.
    for (bool text : {true, false}) {
        if (text) fake.registry.SetString(RootKey::LocalMachine, Entry, "InstallFolderId", "63-aa");
        else fake.registry.SetDword(RootKey::LocalMachine, Entry, "InstallFolderId", 0x63);
        // Each pass restarts the uninstaller and rebuilds the context from the changed value.
        StartUninstaller(0x0409);
        ASSERT_TRUE(BuildUninstallContext());
        EXPECT_EQ(UninstallContext.InstallFolder, "D:\\Apps\\Morvalen\\") << text;
        // InstallFolderId converts to false when no identity was read.
        EXPECT_FALSE(UninstallContext.InstallFolderId) << text;
        EXPECT_TRUE(fake.desktop.boxes.empty()) << text;
    }
}

// Only Entry is read, so a value under WowEntry leaves the default InstallFolder.
TEST_F(UninstallTest, EntryInTheThirtyTwoBitViewIsNotLookedFor) {
    LayOutSystem();
    fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", "D:\\Old\\Morvalen\\uninstall.exe");
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.InstallFolder, InstallFolder);
}

// MenuFolder takes the name in the interface language and OtherMenuFolder the other name, both
// under CommonPrograms. The user menu names keep their English and Russian slots whatever the
// language.
TEST_F(UninstallTest, MenuFoldersAreNamedByTheInterfaceLanguage) {
    LayOutSystem();
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(Marked(UninstallContext.MenuFolder), MarkedFixedName(CommonPrograms, "Морвален\\"));
    EXPECT_EQ(Marked(UninstallContext.OtherMenuFolder), MarkedFixedName(CommonPrograms, "Morvalen\\"));

    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(Marked(UninstallContext.MenuFolder), MarkedFixedName(CommonPrograms, "Morvalen\\"));
    EXPECT_EQ(Marked(UninstallContext.OtherMenuFolder), MarkedFixedName(CommonPrograms, "Морвален\\"));
    EXPECT_EQ(Marked(UninstallContext.UserMenuFolderEnglish), MarkedFixedName(UserPrograms, "Morvalen\\"));
    EXPECT_EQ(Marked(UninstallContext.UserMenuFolderRussian), MarkedFixedName(UserPrograms, "Морвален\\"));
}

// One case for the all-users menu root: the Common Programs value, the platform id both version
// queries report, and the root expected.
struct MenuRootCase {
    const char* name;
    const char* commonPrograms;  // nullptr: value missing
    std::uint32_t platformId;
    std::string expectedRoot;
};

class UninstallMenuRootTest : public UninstallTest, public testing::WithParamInterface<MenuRootCase> {};

TEST_P(UninstallMenuRootTest, CommonProgramsFallsBackToTheUserMenu) {
    const MenuRootCase& m = GetParam();
    // LayOutSystem is not called, so only the two Programs values exist. The other folder values
    // being missing does not fail the build.
    fake.registry.SetString(RootKey::CurrentUser, ShellFolders, "Programs", WithoutBackslash(UserPrograms));
    if (m.commonPrograms) fake.registry.SetString(RootKey::LocalMachine, ShellFolders, "Common Programs", m.commonPrograms);
    // Both version queries report the same platform id, so the result does not depend on which of
    // them the build reads.
    fake.system.extendedVersion = fake.system.basicVersion = platform::VersionInfo{m.platformId, 4, 10};
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.MenuRootFolder, m.expectedRoot);
    EXPECT_EQ(Marked(UninstallContext.MenuFolder), MarkedFixedName(m.expectedRoot, "Morvalen\\"));
}

// The value is read only with platform id 2, the NT case by these names; id 1 skips it. An empty
// value or a lone backslash falls back to the user's Programs folder, while a single letter is
// kept and given a trailing backslash.
INSTANTIATE_TEST_SUITE_P(
    Roots, UninstallMenuRootTest,
    testing::Values(MenuRootCase{"AllUsersMenuOnNt", "C:\\All\\Programs", 2, "C:\\All\\Programs\\"},
                    MenuRootCase{"MissingValue", nullptr, 2, TestMachine::UserPrograms},
                    MenuRootCase{"EmptyValue", "", 2, TestMachine::UserPrograms},
                    MenuRootCase{"LoneBackslash", "\\", 2, TestMachine::UserPrograms},
                    MenuRootCase{"OneLetterStays", "X", 2, "X\\"},
                    MenuRootCase{"NotReadOutsideNt", "C:\\All\\Programs", 1, TestMachine::UserPrograms}),
    [](const testing::TestParamInfo<MenuRootCase>& info) { return info.param.name; });

// When the machine's CurrentVersion key cannot be opened, ProgramFilesFolder is empty and
// UninstallAllowed is false, but the build still succeeds. The default install folder is then the
// product's folder name alone.
TEST_F(UninstallTest, UserWhoCannotOpenTheMachineKeyIsNotAllowed) {
    LayOutSystem();
    fake.registry.unopenableKeys.insert("HKLM\\" + CurrentVersion);
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.ProgramFilesFolder, "");
    EXPECT_FALSE(UninstallContext.UninstallAllowed);
    EXPECT_EQ(UninstallContext.InstallFolder, "Morvalen\\");
}

// The Temp folder is the Windows folder plus Temp\, whatever the Temp variable holds: a long path,
// the system's own Temp folder or nothing.
TEST_F(UninstallTest, TempFolderIsTheSystemsWhateverTheEnvironmentSays) {
    LayOutSystem();
    fake.system.windowsFolder = "D:\\Very long Windows folder name";
    for (const std::string& temp : {std::string("D:\\Very long temporary folder name\\t"), WithoutBackslash(Temp), std::string()}) {
        fake.system.environment["Temp"] = temp;
        StartUninstaller(0x0419);
        ASSERT_TRUE(BuildUninstallContext());
        EXPECT_EQ(UninstallContext.TempFolder, "D:\\Very long Windows folder name\\Temp\\") << temp;
    }
    // With an empty Windows folder the Temp folder is empty too, not a bare Temp\. The context is
    // rebuilt without restarting the uninstaller.
    fake.system.windowsFolder = "";
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.TempFolder, "");
}

// One registry value stored as binary where folder text is expected, and the language id that
// picks the message's language.
struct ReadFailureCase {
    const char* name;
    RootKey root;
    const char* key;
    const char* value;
    std::uint32_t lcid;
};

class UninstallReadFailureTest : public UninstallTest, public testing::WithParamInterface<ReadFailureCase> {};

TEST_P(UninstallReadFailureTest, ShowsNoAccessAndStops) {
    const ReadFailureCase& f = GetParam();
    fake.registry.SetBinary(f.root, f.key, f.value);
    StartUninstaller(f.lcid);
    EXPECT_FALSE(BuildUninstallContext());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    const auto& box = fake.desktop.boxes[0];
    // The box flags are the same for both languages.
    EXPECT_EQ(box.flags, 0x200010u);
    // Russian goes through MessageBoxExW and English through MessageBoxW, each with the text and
    // caption in its own language.
    if (f.lcid == 0x0419) {
        EXPECT_EQ(box.function, "MessageBoxExW");
        EXPECT_EQ(box.text, "Нет доступа к системному реестру");
        EXPECT_EQ(box.caption, "Морвален");
    } else {
        EXPECT_EQ(box.function, "MessageBoxW");
        EXPECT_EQ(box.text, "No access to system registry");
        EXPECT_EQ(box.caption, "Morvalen");
    }
    // The uninstall entry is not read after the failure, and no key is left open.
    EXPECT_TRUE(fake.log.Starting("Registry.OpenKey(" + Entry).empty());
    const auto& calls = fake.log.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "Registry.CloseKey()");
    EXPECT_EQ(calls.back().rfind("MessageBox", 0), 0u);
}

// Each folder value the build reads, under the machine or the user root, fails the same way when
// it is binary. The language ids alternate so that both message forms are covered.
INSTANTIATE_TEST_SUITE_P(
    Failures, UninstallReadFailureTest,
    testing::Values(
        ReadFailureCase{"ProgramFilesDir", RootKey::LocalMachine, TestMachine::CurrentVersion.c_str(), "ProgramFilesDir", 0x0419},
        ReadFailureCase{"CommonDesktop", RootKey::LocalMachine, TestMachine::ShellFolders.c_str(), "Common Desktop", 0x0409},
        ReadFailureCase{"CommonPrograms", RootKey::LocalMachine, TestMachine::ShellFolders.c_str(), "Common Programs", 0x0419},
        ReadFailureCase{"UserPrograms", RootKey::CurrentUser, TestMachine::ShellFolders.c_str(), "Programs", 0x0409},
        ReadFailureCase{"UserDesktop", RootKey::CurrentUser, TestMachine::ShellFolders.c_str(), "Desktop", 0x0419},
        ReadFailureCase{"Startup", RootKey::CurrentUser, TestMachine::ShellFolders.c_str(), "Startup", 0x0409}),
    [](const testing::TestParamInfo<ReadFailureCase>& info) { return info.param.name; });

}  // namespace
