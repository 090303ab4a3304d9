/*
 * Tests UninstallEntryFolder, which reads UninstallString from the given entry key under HKLM and
 * returns its folder part, ending in a backslash, or empty text when there is none. Each call sets
 * the root, opens the key without creating it and closes it again, even when the read throws.
 */
#include <gtest/gtest.h>

#include "common/registry_folders.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

// The reader both programs use for the folder of the product's uninstall entry.
class UninstallEntryFolderTest : public PlatformTest, public TestMachine {
protected:
    void SetUp() override {
        // The log is cleared after the common modules start, so only the reader's own registry
        // calls are compared.
        StartCommonModules(0x0409);
        fake.log.Clear();
    }
};

struct EntryFolderCase {
    const char* name;
    const char* uninstallString;  // nullptr: an entry key without the value
    const char* folder;
};

class UninstallEntryFolderCaseTest : public UninstallEntryFolderTest,
                                     public testing::WithParamInterface<EntryFolderCase> {};

TEST_P(UninstallEntryFolderCaseTest, GivesTheFolderOfTheValueAndClosesTheKey) {
    const EntryFolderCase& c = GetParam();
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Morvalen");
    if (c.uninstallString) fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", c.uninstallString);
    EXPECT_EQ(UninstallEntryFolder(Entry), c.folder);
    // The same three calls are expected whether or not the value exists.
    EXPECT_EQ(fake.log.Calls(), (std::vector<std::string>{"Registry.SetRootKey(HKLM)",
                                                          "Registry.OpenKey(" + Entry + ",no-create)",
                                                          "Registry.CloseKey()"}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, UninstallEntryFolderCaseTest,
    testing::Values(EntryFolderCase{"FolderOfTheUninstaller", "D:\\Apps\\Morvalen 2\\uninstall.exe", "D:\\Apps\\Morvalen 2\\"},
                    EntryFolderCase{"FinalBackslashGivesTheFolderAbove", "D:\\Apps\\Morvalen\\", "D:\\Apps\\"},
                    EntryFolderCase{"CyrillicFolder", "C:\\Программы\\Morvalen\\uninstall.exe", "C:\\Программы\\Morvalen\\"},
                    EntryFolderCase{"NoBackslashNamesNone", "uninstall.exe", ""},
                    EntryFolderCase{"EmptyValueNamesNone", "", ""},
                    EntryFolderCase{"NoValue", nullptr, ""}),
    [](const testing::TestParamInfo<EntryFolderCase>& info) { return info.param.name; });

TEST_F(UninstallEntryFolderTest, ReadsOnlyTheMachinesEntryInTheRegistrysView) {
    fake.registry.SetString(RootKey::CurrentUser, Entry, "UninstallString", "D:\\User\\uninstall.exe");
    fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", "D:\\Old\\uninstall.exe");
    // A value under CurrentUser is not read, while WowEntry is read like any other path passed in.
    EXPECT_EQ(UninstallEntryFolder(Entry), "");
    EXPECT_EQ(UninstallEntryFolder(WowEntry), "D:\\Old\\");
}

TEST_F(UninstallEntryFolderTest, KeyThatCannotBeOpenedNamesNone) {
    fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", "D:\\Apps\\Morvalen\\uninstall.exe");
    fake.registry.unopenableKeys.insert("HKLM\\" + Entry);
    // When the key cannot be opened the result is empty and no key stays open.
    EXPECT_EQ(UninstallEntryFolder(Entry), "");
    EXPECT_FALSE(CommonSettings.SetupRegistry->KeyIsOpen());
}

TEST_F(UninstallEntryFolderTest, ValueThatIsNotTextThrowsWithTheKeyClosed) {
    fake.registry.SetDword(RootKey::LocalMachine, Entry, "UninstallString", 7);
    // A DWORD value makes the read throw RegistryError, yet CloseKey is still the last call.
    EXPECT_THROW(UninstallEntryFolder(Entry), platform::RegistryError);
    EXPECT_FALSE(CommonSettings.SetupRegistry->KeyIsOpen());
    EXPECT_EQ(fake.log.Calls().back(), "Registry.CloseKey()");
}

}  // namespace
