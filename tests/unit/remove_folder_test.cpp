#include <gtest/gtest.h>

#include "install/remove_folder.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

const std::string Programs = TestMachine::UserPrograms;
const std::string Menu = Programs + "Morvalen";

struct RemoveCase {
    const char* name;
    std::function<void(platform::fake::FakePlatform&)> layOut;
    bool removed;
    std::vector<std::string> staying;  // files that must still be there
};

// A menu folder lies where its user may put a link in its place or inside it: what a link names
// is never deleted, whatever the link stands for.
class RemoveFolderTest : public PlatformTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveFolderTest, DeletesWhatTheFolderHoldsAndNothingALinkNames) {
    fake.files.AddDirectory(Programs);
    fake.files.AddFile(Menu + "\\Morvalen.lnk", "link");
    fake.files.AddFile(Menu + "\\Help\\Guide.lnk", "guide");
    GetParam().layOut(fake);
    EXPECT_EQ(RemoveFolder(Menu + "\\"), GetParam().removed);
    EXPECT_EQ(fake.files.DirectoryExists(Menu), !GetParam().removed);
    for (const std::string& file : GetParam().staying) EXPECT_TRUE(fake.files.FileExists(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFolderTest,
    testing::Values(
        RemoveCase{"PlainFolderWithASubfolder", [](auto&) {}, true, {}},
        // The link's own entry stands for what it names: the files under it are the victim's.
        RemoveCase{"TheFolderIsALink", [](auto& f) { f.files.AddLink(Menu); }, false,
                   {Menu + "\\Morvalen.lnk", Menu + "\\Help\\Guide.lnk"}},
        RemoveCase{"AFolderAboveIsALink", [](auto& f) { f.files.AddLink(Programs); }, false,
                   {Menu + "\\Morvalen.lnk", Menu + "\\Help\\Guide.lnk"}},
        RemoveCase{"ASubfolderIsALink", [](auto& f) { f.files.AddLink(Menu + "\\Help"); }, false,
                   {Menu + "\\Help\\Guide.lnk"}},
        RemoveCase{"AReadOnlyFileStays",
                   [](auto& f) { f.files.SetFileAttributes(Menu + "\\Morvalen.lnk", platform::FileAttributeReadOnly); },
                   false, {Menu + "\\Morvalen.lnk"}},
        // Without held folders a Windows NT system would need the shell, which follows links.
        RemoveCase{"NtThatCannotHoldAFolder", [](auto& f) { f.files.foldersCanBeHeld = false; }, false,
                   {Menu + "\\Morvalen.lnk", Menu + "\\Help\\Guide.lnk"}},
        // Windows 95, 98 and Me have no links: the shell deletes the folder there.
        RemoveCase{"Windows9xUsesTheShell",
                   [](auto& f) {
                       f.files.foldersCanBeHeld = false;
                       f.system.extendedVersion = f.system.basicVersion = platform::VersionInfo{1, 4, 10};
                   },
                   true, {}}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST_F(RemoveFolderTest, AMissingFolderIsNotRemoved) {
    fake.files.AddDirectory(Programs);
    EXPECT_FALSE(RemoveFolder(Menu + "\\"));
}

}  // namespace
