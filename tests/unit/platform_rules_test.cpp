// The rules the platform layer decides once, above its Windows calls: these run as they run on
// Windows, with only the raw operations faked.
#include <gtest/gtest.h>

#include "platform/forms.h"
#include "platform/registry.h"
#include "tests/rules/file_system_rules.h"
#include "tests/rules/registry_rules.h"
#include "tests/unit/test_support.h"

namespace {

// Each test adds the folders it needs, clears the call log, then checks exactly which
// CreateDirectory calls ForceDirectories made.
class ForceDirectoriesTest : public PlatformTest {};

TEST_F(ForceDirectoriesTest, MakesTheMissingParentsOneLevelAtATimeFromTheTop) {
    fake.files.AddDirectory("C:\\Apps");
    fake.log.Clear();
    // Only C:\Apps exists, so One, Two and Three are each created, outermost first, and the
    // trailing backslash adds no fourth call.
    EXPECT_TRUE(fake.files.ForceDirectories("C:\\Apps\\One\\Two\\Three\\"));
    const std::vector<std::string> expected{"CreateDirectory(C:\\Apps\\One)", "CreateDirectory(C:\\Apps\\One\\Two)",
                                            "CreateDirectory(C:\\Apps\\One\\Two\\Three)"};
    EXPECT_EQ(fake.log.Starting("CreateDirectory"), expected);
    EXPECT_TRUE(fake.files.DirectoryExists("C:\\Apps\\One\\Two\\Three"));
}

TEST_F(ForceDirectoriesTest, AnExistingFolderIsNotMadeAgain) {
    fake.files.AddDirectory("C:\\Apps\\One");
    fake.log.Clear();
    // The doubled trailing backslash leaves just C:\Apps\One, which exists, so no create is
    // attempted and the call still succeeds.
    EXPECT_TRUE(fake.files.ForceDirectories("C:\\Apps\\One\\\\"));
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
}

TEST_F(ForceDirectoriesTest, SlashesSeparateLikeBackslashes) {
    fake.files.AddDirectory("C:\\Apps");
    fake.log.Clear();
    // Each created path keeps its separators as written, so the expected calls contain the forward
    // slashes.
    EXPECT_TRUE(fake.files.ForceDirectories("C:\\Apps/One/Two"));
    const std::vector<std::string> expected{"CreateDirectory(C:\\Apps/One)", "CreateDirectory(C:\\Apps/One/Two)"};
    EXPECT_EQ(fake.log.Starting("CreateDirectory"), expected);
}

TEST_F(ForceDirectoriesTest, ADriveRootIsNeverMade) {
    fake.files.AddDirectory("C:\\");
    fake.log.Clear();
    EXPECT_FALSE(fake.files.ForceDirectories("D:\\Apps"));
    EXPECT_EQ(fake.log.Starting("CreateDirectory"), std::vector<std::string>{"CreateDirectory(D:\\Apps)"});
    EXPECT_FALSE(fake.files.ForceDirectories(""));
    EXPECT_FALSE(fake.files.ForceDirectories("\\\\"));
}

TEST_F(ForceDirectoriesTest, AFileInTheWayFails) {
    fake.files.AddFile("C:\\Apps\\One", "x");
    fake.log.Clear();
    // Creating C:\Apps\One fails because a file holds that name, and the walk stops there: Two is
    // never tried.
    EXPECT_FALSE(fake.files.ForceDirectories("C:\\Apps\\One\\Two"));
    EXPECT_EQ(fake.log.Starting("CreateDirectory"), std::vector<std::string>{"CreateDirectory(C:\\Apps\\One)"});
}

// On a double-byte code page the second byte of a character may be 0x5C: "\x95\x5C" is one
// character of code page 932, no folder "\x95" and no separator.
TEST_F(ForceDirectoriesTest, ASecondByte5CIsNoSeparator) {
    // With code page 932 the platform steps the path by double-byte characters rather than by
    // bytes.
    fake.system.ansiCodePage = 932;
    fake.files.AddDirectory("C:\\Apps");
    fake.log.Clear();
    EXPECT_TRUE(fake.files.ForceDirectories("C:\\Apps\\\x95\x5C\\Two\\\x95\x5C"));
    // Three creates, each ending after the two-byte character; splitting at its 5C byte would
    // instead have produced a call for a folder named by the lead byte alone.
    const std::vector<std::string> expected{"CreateDirectory(C:\\Apps\\\x95\x5C)",
                                            "CreateDirectory(C:\\Apps\\\x95\x5C\\Two)",
                                            "CreateDirectory(C:\\Apps\\\x95\x5C\\Two\\\x95\x5C)"};
    EXPECT_EQ(fake.log.Starting("CreateDirectory"), expected);
}

// The fixture folder C:\T holds four files that differ only in attributes, 0x20 alone or with
// 0x01, 0x02 or 0x04 added, plus one subfolder.
class FindFilesTest : public PlatformTest {
protected:
    FindFilesTest() {
        fake.files.AddFile("C:\\T\\plain.txt", "p", 0x20);
        fake.files.AddFile("C:\\T\\readonly.txt", "r", 0x21);
        fake.files.AddFile("C:\\T\\hidden.txt", "h", 0x22);
        fake.files.AddFile("C:\\T\\system.txt", "s", 0x24);
        fake.files.AddDirectory("C:\\T\\Sub");
    }
    // Returns the names in the order FindFiles yields them, so each expected list also fixes that
    // order.
    std::vector<std::string> Names(const std::string& pattern, std::uint32_t attributes) {
        std::vector<std::string> names;
        for (const platform::FoundFile& found : fake.files.FindFiles(pattern, attributes)) names.push_back(found.name);
        return names;
    }
};

TEST_F(FindFilesTest, HiddenSystemAndFolderEntriesCountOnlyWhenAskedFor) {
    const struct {
        std::uint32_t asked;
        std::vector<std::string> names;
    } cases[] = {
        {0x00, {"plain.txt", "readonly.txt"}},  // read-only files count whatever is asked
        {0x02, {"hidden.txt", "plain.txt", "readonly.txt"}},
        {0x04, {"plain.txt", "readonly.txt", "system.txt"}},
        {0x10, {".", "..", "Sub", "plain.txt", "readonly.txt"}},
        {0x2F, {"hidden.txt", "plain.txt", "readonly.txt", "system.txt"}},
        {0x3F, {".", "..", "Sub", "hidden.txt", "plain.txt", "readonly.txt", "system.txt"}},
    };
    // Bit 0x02 lets the hidden file in, 0x04 the system file and 0x10 the folder entries, with .
    // and .. alongside Sub. 0x2F holds the first two bits but not 0x10, so it lists no folder
    // entries.
    for (const auto& c : cases) EXPECT_EQ(Names("C:\\T\\*.*", c.asked), c.names) << c.asked;
}

TEST_F(FindFilesTest, ADriveRootHasNoSelfOrParentEntry) {
    // The drive root lists only T, with no . or .. entries, while the empty Sub still lists both;
    // a missing folder gives no names at all.
    EXPECT_EQ(Names("C:\\*.*", 0x3F), std::vector<std::string>{"T"});
    EXPECT_EQ(Names("C:\\T\\Sub\\*.*", 0x3F), (std::vector<std::string>{".", ".."}));
    EXPECT_TRUE(Names("C:\\Missing\\*.*", 0x3F).empty());
}

class WriteFileTest : public PlatformTest {};

// The attributes are chosen once, above the raw create, for whatever is there: a hidden or system
// file is replaced keeping those bits (Windows refuses a plain file in its place), a read-only one
// is refused, and the new file is otherwise plain.
TEST_F(WriteFileTest, ReplacesAsWindowsAllowsKeepingHiddenAndSystem) {
    const struct {
        std::uint32_t existing;
        bool written;
        std::uint32_t after;
    } cases[] = {
        {0x20, true, 0x20}, {0x22, true, 0x22}, {0x24, true, 0x24}, {0x26, true, 0x26}, {0x21, false, 0x21},
    };
    // Each case writes over a file made with the given attributes. Hidden, system or both survive
    // in the new file, while 0x21 refuses the write and the old content stays.
    for (const auto& c : cases) {
        fake.files.AddFile("C:\\Menu\\link.url", "old", c.existing);
        EXPECT_EQ(fake.files.WriteFile(platform::Text("C:\\Menu\\link.url"), "new", 3), c.written) << c.existing;
        EXPECT_EQ(fake.files.Attributes("C:\\Menu\\link.url"), c.after) << c.existing;
        EXPECT_EQ(*fake.files.FileContent("C:\\Menu\\link.url"), c.written ? "new" : "old") << c.existing;
    }
    // A file with nothing in its place comes out with 0x20 alone.
    EXPECT_TRUE(fake.files.WriteFile(platform::Text("C:\\Menu\\new.url"), "new", 3));
    EXPECT_EQ(fake.files.Attributes("C:\\Menu\\new.url"), 0x20u);
}

TEST(KeyPathTest, ALeadingBackslashStartsAtTheRootAnyOtherPathAtTheOpenKey) {
    const struct {
        std::string path;
        bool keyIsOpen;
        bool fromOpenKey;
        std::string subKey;
    } cases[] = {
        {"Software\\Morvalen", true, true, "Software\\Morvalen"},
        {"Software\\Morvalen", false, false, "Software\\Morvalen"},
        {"\\Software\\Morvalen", true, false, "Software\\Morvalen"},
        {"\\Software\\Morvalen", false, false, "Software\\Morvalen"},
        {"", true, true, ""},
        {"", false, false, ""},
    };
    // Without a leading backslash the path is taken from the open key only when one is open. With
    // it, the path always starts at the root and subKey loses the backslash. An empty path follows
    // the same rule.
    for (const auto& c : cases) {
        const platform::KeyPath key = platform::ResolveKeyPath(c.path, c.keyIsOpen);
        EXPECT_EQ(key.fromOpenKey, c.fromOpenKey) << c.path << " " << c.keyIsOpen;
        EXPECT_EQ(key.subKey, c.subKey) << c.path << " " << c.keyIsOpen;
    }
}

class RegistryRulesTest : public PlatformTest {
protected:
    // Each test gets its own full-access registry from the fake.
    std::unique_ptr<platform::Registry> registry = fake.registry.CreateRegistry(platform::KeyAllAccess);
};

// The same checks rules_probe.exe runs on Windows' registry (test_platform_rules.py).
TEST_F(RegistryRulesTest, HoldOnTheFake) {
    EXPECT_EQ(rules::CheckRegistryRules(*registry, "Software\\MorvalenRegistryRules"), std::vector<std::string>{});
}

// A key that exists but cannot be opened (access denied) closes the open key as a missing one does.
TEST_F(RegistryRulesTest, AKeyThatCannotBeOpenedLeavesNoKeyOpen) {
    fake.registry.SetString(platform::RootKey::LocalMachine, "Software\\Old", "Value", "old");
    fake.registry.CreateKey(platform::RootKey::LocalMachine, "Software\\Locked");
    // Keys in unopenableKeys are written as the root's abbreviation followed by the subkey path.
    fake.registry.unopenableKeys.insert("HKLM\\Software\\Locked");
    registry->SetRootKey(platform::RootKey::LocalMachine);
    // Software\Old is opened first so that a key is open when the locked one fails to open; the
    // failure must leave nothing open, and reads then give empty text.
    ASSERT_TRUE(registry->OpenKey("Software\\Old", false));
    EXPECT_FALSE(registry->OpenKey("\\Software\\Locked", false));
    EXPECT_FALSE(registry->KeyIsOpen());
    EXPECT_EQ(registry->ReadString("Value"), "");
    // The close was the open's own: the logic closed nothing.
    EXPECT_TRUE(fake.log.Starting("Registry.CloseKey").empty());
}

class FileSystemRulesTest : public PlatformTest {
protected:
    // Sets up code page 932 and an existing drive root, so the shared file-system checks run on
    // double-byte paths.
    FileSystemRulesTest() {
        fake.system.ansiCodePage = 932;
        fake.files.AddDirectory("C:\\");
    }
};

// The same checks rules_probe.exe runs on Windows' file system in code page 932 (test_platform_rules.py).
TEST_F(FileSystemRulesTest, HoldOnTheFake) {
    // The expected empty vector means no rule reported a failure.
    EXPECT_EQ(rules::CheckFileSystemRules(fake.files, "C:\\MorvalenFileRules"), std::vector<std::string>{});
}

TEST(ContainerTest, OnlyPanelsAndGroupBoxesHoldControls) {
    forms::Form form;
    const forms::Panel panel(form);
    const forms::GroupBox groupBox(form);
    const forms::Label label(form);
    const forms::Image image(form);
    const forms::Memo memo(form);
    const forms::CheckBox checkBox(form);
    const forms::GlyphButton button(form);
    const forms::LabeledEdit edit(form);
    EXPECT_TRUE(forms::IsContainer(panel));
    EXPECT_TRUE(forms::IsContainer(groupBox));
    // Every control is built on the same form. Only Panel and GroupBox count as containers, and a
    // failure prints the control's kind as a number.
    for (const forms::Control* control : std::vector<const forms::Control*>{&label, &image, &memo, &checkBox, &button, &edit})
        EXPECT_FALSE(forms::IsContainer(*control)) << static_cast<int>(control->kind());
}

}  // namespace
