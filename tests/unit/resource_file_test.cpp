/*
 * Exercises InstallResourceFile and RemoveLeftPartialFiles against the fake platform. A resource's
 * bytes are written under a randomly drawn ~mv part name beside the target, the target is looked
 * up, the part file is moved over it, and the resource is freed. The fixture registers one
 * resource and an empty install folder, then clears the call log, so each expected log starts at
 * the lookup. Failures run through one parameterised test that checks for a single error box, an
 * untouched old file, no part file and the file calls made after the lookup. The closing tests pin
 * down the attributes a replacing create uses over hidden, system and read-only files.
 */
#include <gtest/gtest.h>

#include "common/messages.h"
#include "install/resource_file.h"
#include "platform/fake/resources_fake.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

// The length is given explicitly because the bytes hold embedded zeros; the 17 is the size the
// WriteNewFile calls below expect.
const std::string UninstallerBytes("MZ\x90\0\x03\0uninstaller\0\xFF", 17);
// Ends with a backslash, so names are appended straight to it.
const std::string Folder = TestMachine::InstallFolder;
const std::string Target = Folder + "uninstall.exe";
// The part file's name from the fake random source's first three bytes.
const std::string Partial = Folder + "~mv000102.tmp";
// The name a target that cannot be replaced in place is moved aside to.
const std::string Kept = Folder + "~mvkept1.tmp";

// The English interface (0x0409) is started here; the failure cases start their own locale again.
// The resource is held under upper-case names, so the lower-case lookups below also test case
// folding.
class ResourceFileTest : public PlatformTest {
protected:
    ResourceFileTest() {
        StartCommonModules(0x0409);
        resources.Add("UNINSTALL", "EXE", UninstallerBytes);
        fake.files.AddDirectory(Folder);
        fake.log.Clear();
    }
    std::string Written() {
        const std::string* content = fake.files.FileContent(Target);
        return content ? *content : "<none>";
    }

    // Declared after resources, resourcesScope is built from an already constructed fake and
    // destroyed before it.
    platform::fake::FakeResources resources{fake.log};
    platform::ServiceScope<platform::Resources> resourcesScope{resources};
};

// The log fixes the order: lookup, one draw of three random bytes, write of all 17 bytes under the
// part name, a look at the target, the move over it, then the resource's release.
TEST_F(ResourceFileTest, NewTargetIsWrittenBesideItThenMovedInPlaceAndTheResourceIsFreed) {
    EXPECT_TRUE(InstallResourceFile("uninstall", "exe", Target));
    EXPECT_EQ(Written(), UninstallerBytes);
    EXPECT_FALSE(fake.files.FileExists(Partial));
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_EQ(fake.log.Calls(), (std::vector<std::string>{"FindResourceA(uninstall,exe)", "RandomBytes(3)",
                                                           "WriteNewFile(" + Partial + ",17)",
                                                           "FindFiles(" + Target + ",0x7)",
                                                           "MoveReplacing(" + Partial + "," + Target + ")",
                                                           "FreeResource(UNINSTALL,EXE)"}));
    // No resource is still loaded once the call returns.
    EXPECT_EQ(resources.LoadedNow(), 0);
}

TEST_F(ResourceFileTest, ExistingTargetIsReplacedWhateverItsSize) {
    // Each pass plants a fresh target, including an empty one, so a zero-byte old file is also
    // replaced.
    for (const std::string& old : {std::string(4096, 'o'), std::string("tiny"), std::string()}) {
        fake.files.AddFile(Target, old);
        EXPECT_TRUE(InstallResourceFile("uninstall", "exe", Target));
        EXPECT_EQ(Written(), UninstallerBytes) << "old size " << old.size();
    }
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// Planted or left behind, nothing under the part file's name is written through, opened or
// followed: the file is written under a name nothing has, and no box is shown.
TEST_F(ResourceFileTest, PartNamesInUseAreSkippedWhateverHoldsThem) {
    fake.files.AddFile(Target, "old uninstaller");
    fake.files.AddDirectory(Folder + "~mvpart.tmp");
    fake.files.AddFile(Folder + "~mvpart.tmp\\inside", "kept");
    // The fake's random bytes run 00, 01, 02…, so successive draws give 000102, 030405, 060708 and
    // then 090a0b, the first name that nothing holds.
    fake.files.AddDirectory(Partial);                              // the first name drawn
    fake.files.AddFile(Folder + "~mv030405.tmp", "planted", 0x21);  // the second, read-only
    fake.files.AddFile(Folder + "~mv060708.tmp", "a link", 0x420);  // the third, a link
    EXPECT_TRUE(InstallResourceFile("uninstall", "exe", Target));
    EXPECT_EQ(Written(), UninstallerBytes);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_EQ(*fake.files.FileContent(Folder + "~mvpart.tmp\\inside"), "kept");
    EXPECT_EQ(*fake.files.FileContent(Folder + "~mv030405.tmp"), "planted");
    EXPECT_EQ(*fake.files.FileContent(Folder + "~mv060708.tmp"), "a link");
    // The folder under the first name drawn is left where it was.
    EXPECT_TRUE(fake.files.DirectoryExists(Partial));
    EXPECT_EQ(fake.log.Starting("WriteNewFile"), (std::vector<std::string>{"WriteNewFile(" + Folder + "~mv090a0b.tmp,17)"}));
    // After the move, the fourth name no longer exists; its content is now the target.
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mv090a0b.tmp"));
}

// Taken names and a failing random source end the same way, with no write at all.
TEST_F(ResourceFileTest, EveryNameDrawnTakenOrNoRandomSourceFailsWithOneBox) {
    for (const bool randomFails : {false, true}) {
        fake.desktop.boxes.clear();
        fake.system.randomFails = randomFails;
        // Every draw from these zero bytes gives ~mv000000.tmp, the folder planted below.
        fake.system.randomBytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        fake.files.AddDirectory(Folder + "~mv000000.tmp");
        EXPECT_FALSE(InstallResourceFile("uninstall", "exe", Target));
        EXPECT_EQ(fake.desktop.boxes.size(), 1u);
        EXPECT_TRUE(fake.log.Starting("WriteNewFile").empty());
    }
}

// What a setup ended while writing left, this version's or an earlier one's, goes before the
// first file is written; a link and a folder with something in it stay.
TEST_F(ResourceFileTest, LeftPartFilesAreRemovedButNoLinkAndNoFullFolder) {
    // A read-only file (0x21) under the earlier part name ~mvpart.tmp.
    fake.files.AddFile(Folder + "~mvpart.tmp", "half of an old uninst", 0x21);
    fake.files.AddFile(Folder + "~mv0a1b2c.tmp", "half of a new uninst");
    fake.files.AddDirectory(Folder + "~mvabcdef.tmp");
    fake.files.AddFile(Folder + "~mv123456.tmp\\inside", "kept");
    fake.files.AddFile(Folder + "~mvfedcba.tmp", "a link", 0x420);
    // Only ~mvpart.tmp and names of six lower-case hex digits count as part files. ~mvnotes.tmp,
    // or a name that goes on past .tmp, is left alone.
    fake.files.AddFile(Folder + "~mvnotes.tmp", "the user's");
    fake.files.AddFile(Folder + "~mv0A1B2C.tmp.bak", "the user's");
    fake.log.Clear();
    RemoveLeftPartialFiles(Folder);
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvpart.tmp"));
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mv0a1b2c.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(Folder + "~mvabcdef.tmp"));
    EXPECT_TRUE(fake.files.FileExists(Folder + "~mv123456.tmp\\inside"));
    EXPECT_TRUE(fake.files.FileExists(Folder + "~mvfedcba.tmp"));
    EXPECT_TRUE(fake.files.FileExists(Folder + "~mvnotes.tmp"));
    EXPECT_TRUE(fake.files.FileExists(Folder + "~mv0A1B2C.tmp.bak"));
    // One search covers every candidate in the folder.
    EXPECT_EQ(fake.log.Starting("FindFiles"), (std::vector<std::string>{"FindFiles(" + Folder + "~mv*.tmp,0x16)"}));
    // Only the read-only file has its attributes reset, to plain 0x20, before it is deleted.
    EXPECT_EQ(fake.log.Starting("SetFileAttributes"), (std::vector<std::string>{"SetFileAttributes(" + Folder + "~mvpart.tmp,0x20)"}));
    EXPECT_TRUE(fake.log.Starting("DeleteFile(" + Folder + "~mvfedcba").empty());
    // The folder with a file in it gets one RemoveDirectory attempt; it still exists afterwards.
    EXPECT_EQ(fake.log.Starting("RemoveDirectory(" + Folder + "~mv123456").size(), 1u);
}

TEST_F(ResourceFileTest, LookupPassesNameAndTypeAsWrittenAndFindsThemInAnyCase) {
    for (const auto& [name, type] : {std::pair{"Uninstall", "EXE"}, std::pair{"uninstall", "exe"},
                                     std::pair{"UNINSTALL", "Exe"}}) {
        // The target is deleted first, so each pass shows a fresh write.
        fake.files.DeleteFile(Target);
        fake.log.Clear();
        InstallResourceFile(name, type, Target);
        // The first call passes the name and type exactly as the caller spelled them.
        EXPECT_EQ(fake.log.Calls().front(), std::string("FindResourceA(") + name + "," + type + ")");
        EXPECT_EQ(Written(), UninstallerBytes) << name << "/" << type;
    }
}

// One failure: interfaceLcid picks the box's language, arrange changes the fake machine, and
// resourceName is looked up with type "exe".
struct FailureCase {
    const char* name;
    std::uint32_t interfaceLcid;
    void (*arrange)(platform::fake::FakePlatform&);
    const char* resourceName;
    const char* expectedText;
    // Compared with the log stripped of Find*, FreeResource and MessageBox calls.
    std::vector<std::string> fileCalls;  // after the lookup
};

class ResourceFileFailureTest : public ResourceFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ResourceFileFailureTest, ShowsOneErrorBoxNamingTheTargetLeavesTheOldFileAndNoPartialOne) {
    const FailureCase& c = GetParam();
    // Restarts the common modules in the case's language, after the fixture's English start.
    StartCommonModules(c.interfaceLcid);
    // A plain old target; arrange may put a different one in its place.
    fake.files.AddFile(Target, "old uninstaller", 0x20);
    c.arrange(fake);
    const std::string before = Written();
    fake.log.Clear();
    EXPECT_FALSE(InstallResourceFile(c.resourceName, "exe", Target));
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, std::string(c.expectedText) + Target);
    EXPECT_EQ(fake.desktop.boxes[0].flags, ErrorBoxFlags);
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(fake.files.FileExists(Partial));
    EXPECT_EQ(resources.LoadedNow(), 0);
    std::vector<std::string> fileCalls;
    for (const std::string& call : fake.log.Calls())
        if (call.rfind("Find", 0) != 0 && call.rfind("FreeResource", 0) != 0 && call.rfind("MessageBox", 0) != 0)
            fileCalls.push_back(call);
    EXPECT_EQ(fileCalls, c.fileCalls);
}

void ReadOnlyTarget(platform::fake::FakePlatform& f) { f.files.AddFile(Target, "old uninstaller", 0x01); }
void ReadOnlyHiddenTarget(platform::fake::FakePlatform& f) { f.files.AddFile(Target, "old uninstaller", 0x03); }
// The target refuses being written over, so the code tries to move it aside, and that is refused
// too.
void TargetInUse(platform::fake::FakePlatform& f) { f.files.unwritablePaths.insert(Target); }
void FolderMissing(platform::fake::FakePlatform& f) { f.files.RemoveTree(TestMachine::WithoutBackslash(Folder)); }
// Five bytes free, fewer than the 17 to be written.
void DiskFull(platform::fake::FakePlatform& f) { f.files.freeSpace = 5; }
void NothingElse(platform::fake::FakePlatform&) {}

// A read-only file is not moved aside: it stays refused, as when it was overwritten in place.
const std::vector<std::string> KeepingRefused{"RandomBytes(3)", "WriteNewFile(" + Partial + ",17)",
                                              "DeleteFile(" + Partial + ")"};
// An in-use target is tried once under the kept-aside name before the part file is deleted.
const std::vector<std::string> MoveAsideRefused{"RandomBytes(3)", "WriteNewFile(" + Partial + ",17)",
                                                "MoveAside(" + Target + "," + Kept + ")",
                                                "DeleteFile(" + Partial + ")"};
// The write itself fails, so no target step follows and the part file is deleted.
const std::vector<std::string> WriteFailed{"RandomBytes(3)", "WriteNewFile(" + Partial + ",17)", "DeleteFile(" + Partial + ")"};

INSTANTIATE_TEST_SUITE_P(
    Failures, ResourceFileFailureTest,
    testing::Values(
        FailureCase{"ReadOnly", 0x0409, ReadOnlyTarget, "uninstall", "Can't install file ", KeepingRefused},
        FailureCase{"ReadOnlyRussian", 0x0419, ReadOnlyTarget, "uninstall", "Не удается установить файл ", KeepingRefused},
        FailureCase{"ReadOnlyHidden", 0x0409, ReadOnlyHiddenTarget, "uninstall", "Can't install file ", KeepingRefused},
        FailureCase{"InUse", 0x0409, TargetInUse, "uninstall", "Can't install file ", MoveAsideRefused},
        FailureCase{"DiskFull", 0x0419, DiskFull, "uninstall", "Не удается установить файл ", WriteFailed},
        FailureCase{"FolderMissing", 0x0419, FolderMissing, "uninstall", "Не удается установить файл ", WriteFailed},
        FailureCase{"NoSuchResource", 0x0409, NothingElse, "uninstaller", "Can't install file ", {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ResourceFileTest, DiskThatFillsUpGetsItsSpaceBackAfterTheFailedWrite) {
    fake.files.AddFile(Target, "old uninstaller");
    // Sixteen bytes is one short of the 17 needed; the failed write gives them back.
    fake.files.freeSpace = 16;
    EXPECT_FALSE(InstallResourceFile("uninstall", "exe", Target));
    EXPECT_EQ(fake.files.freeSpace, 16u);
    fake.files.freeSpace = 17;
    // With exactly 17 free, the write leaves 0. The old file's 15 bytes are still held under its
    // kept-aside name.
    EXPECT_TRUE(InstallResourceFile("uninstall", "exe", Target));
    EXPECT_EQ(Written(), UninstallerBytes);
    // The old file's space is free again once the run has succeeded and no longer keeps it.
    EXPECT_EQ(fake.files.freeSpace, 0u);
    // Discarding the process-wide journal deletes what was kept aside, so the 15 bytes of "old
    // uninstaller" are free again.
    InstallJournal.Discard();
    EXPECT_EQ(fake.files.freeSpace, std::string("old uninstaller").size());
}

// Moved into place, the new file has the attributes it was written with: a target the user hid or
// marked as a system file becomes a plain file again, as after a fresh installation.
TEST_F(ResourceFileTest, HiddenAndSystemTargetsAreReplacedByPlainFiles) {
    // The values cover hidden, system, both, each with the archive bit, and plain; every one must
    // end as 0x20.
    for (const std::uint32_t before : {0x02u, 0x04u, 0x06u, 0x22u, 0x26u, 0x00u, 0x20u}) {
        fake.files.AddFile(Target, "old uninstaller", before);
        EXPECT_TRUE(InstallResourceFile("uninstall", "exe", Target));
        EXPECT_EQ(Written(), UninstallerBytes) << std::hex << before;
        EXPECT_EQ(fake.files.Attributes(Target), 0x20u) << std::hex << before;
    }
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// The attributes the Win32 layer creates a target with, against CreateFileA's documented answer
// for CREATE_ALWAYS over an existing file.
TEST(AttributesForReplacing, WindowsReplacesEveryExistingFileButAReadOnlyOne) {
    // existing is the target's attributes; replaced is whether the fake's model of CreateFileA
    // accepts the create.
    struct Case {
        std::uint32_t existing;
        bool replaced;
    };
    // Every value with the read-only bit (0x01) is refused, 0x27 included; hidden 0x02 and system
    // 0x04 without it are replaced.
    for (const Case& c : {Case{0x00, true}, Case{0x20, true}, Case{0x80, true}, Case{0x02, true}, Case{0x04, true},
                          Case{0x06, true}, Case{0x27, false}, Case{0x01, false}, Case{0x03, false}, Case{0x21, false}})
        EXPECT_EQ(platform::fake::WindowsReplacesFile(c.existing, platform::AttributesForReplacing(c.existing)),
                  c.replaced)
            << std::hex << c.existing;
    // A plain create, as before, is what Windows refuses over a hidden or system file.
    EXPECT_FALSE(platform::fake::WindowsReplacesFile(0x02, platform::FileAttributeNormal));
    EXPECT_FALSE(platform::fake::WindowsReplacesFile(0x04, platform::FileAttributeNormal));
    // No file yet, or a plain one: created plain.
    EXPECT_EQ(platform::AttributesForReplacing(std::nullopt), platform::FileAttributeNormal);
    EXPECT_EQ(platform::AttributesForReplacing(0x20), platform::FileAttributeNormal);
}

TEST_F(ResourceFileTest, MissingResourceWritesNoEmptyFile) {
    // No resource named Morvalen exists, so the named file must not appear even as an empty file.
    InstallResourceFile("Morvalen", "exe", Folder + "Morvalen.exe");
    EXPECT_FALSE(fake.files.FileExists(Folder + "Morvalen.exe"));
    EXPECT_TRUE(fake.log.Starting("Write").empty());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    // The box names the full target path after the fixed text.
    EXPECT_EQ(fake.desktop.boxes[0].text, "Can't install file " + Folder + "Morvalen.exe");
}

}  // namespace
