#include <gtest/gtest.h>

#include "common/messages.h"
#include "install/resource_file.h"
#include "platform/fake/resources_fake.h"
#include "tests/unit/test_support.h"

namespace {

const std::string UninstallerBytes("MZ\x90\0\x03\0uninstaller\0\xFF", 17);
const std::string Target = "C:\\Program Files\\Morvalen\\uninstall.exe";

class ResourceFileTest : public PlatformTest {
protected:
    ResourceFileTest() {
        StartCommonModules(0x0409);
        resources.Add("UNINSTALL", "EXE", UninstallerBytes);
        fake.files.AddDirectory("C:\\Program Files\\Morvalen");
        fake.log.Clear();
    }
    std::string Written() {
        const std::string* content = fake.files.FileContent(Target);
        return content ? *content : "<none>";
    }

    platform::fake::FakeResources resources{fake.log};
    platform::ServiceScope<platform::Resources> resourcesScope{resources};
};

TEST_F(ResourceFileTest, NewTargetGetsExactlyTheResourceBytesAndTheResourceIsFreed) {
    InstallResourceFile("uninstall", "exe", Target);
    EXPECT_EQ(Written(), UninstallerBytes);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_EQ(fake.log.Calls(), (std::vector<std::string>{"FindResourceA(uninstall,exe)",
                                                           "WriteFile(" + Target + ",17)",
                                                           "FreeResource(UNINSTALL,EXE)"}));
    EXPECT_EQ(resources.LoadedNow(), 0);
}

TEST_F(ResourceFileTest, ExistingTargetIsReplacedWhateverItsSize) {
    for (const std::string& old : {std::string(4096, 'o'), std::string("tiny"), std::string()}) {
        fake.files.AddFile(Target, old);
        InstallResourceFile("uninstall", "exe", Target);
        EXPECT_EQ(Written(), UninstallerBytes) << "old size " << old.size();
    }
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

TEST_F(ResourceFileTest, LookupPassesNameAndTypeAsWrittenAndFindsThemInAnyCase) {
    for (const auto& [name, type] : {std::pair{"Uninstall", "EXE"}, std::pair{"uninstall", "exe"},
                                     std::pair{"UNINSTALL", "Exe"}}) {
        fake.files.DeleteFile(Target);
        fake.log.Clear();
        InstallResourceFile(name, type, Target);
        EXPECT_EQ(fake.log.Calls().front(), std::string("FindResourceA(") + name + "," + type + ")");
        EXPECT_EQ(Written(), UninstallerBytes) << name << "/" << type;
    }
}

struct FailureCase {
    const char* name;
    std::uint32_t interfaceLcid;
    void (*arrange)(platform::fake::FakePlatform&);
    const char* resourceName;
    const char* expectedText;
};

class ResourceFileFailureTest : public ResourceFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ResourceFileFailureTest, ShowsOneErrorBoxNamingTheTargetAndLeavesTheOldFile) {
    const FailureCase& c = GetParam();
    StartCommonModules(c.interfaceLcid);
    fake.files.AddFile(Target, "old uninstaller", 0x20);
    c.arrange(fake);
    const std::string before = Written();
    InstallResourceFile(c.resourceName, "exe", Target);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, std::string(c.expectedText) + Target);
    EXPECT_EQ(fake.desktop.boxes[0].flags, ErrorBoxFlags);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(resources.LoadedNow(), 0);
}

void ReadOnlyTarget(platform::fake::FakePlatform& f) { f.files.AddFile(Target, "old uninstaller", 0x01); }
void ReadOnlyHiddenTarget(platform::fake::FakePlatform& f) { f.files.AddFile(Target, "old uninstaller", 0x03); }
void TargetInUse(platform::fake::FakePlatform& f) { f.files.unwritablePaths.insert(Target); }
void FolderMissing(platform::fake::FakePlatform& f) { f.files.RemoveTree("C:\\Program Files\\Morvalen"); }
void NothingElse(platform::fake::FakePlatform&) {}

INSTANTIATE_TEST_SUITE_P(
    Failures, ResourceFileFailureTest,
    testing::Values(FailureCase{"ReadOnly", 0x0409, ReadOnlyTarget, "uninstall", "Can't install file "},
                    FailureCase{"ReadOnlyRussian", 0x0419, ReadOnlyTarget, "uninstall", "Не удается установить файл "},
                    FailureCase{"ReadOnlyHidden", 0x0409, ReadOnlyHiddenTarget, "uninstall", "Can't install file "},
                    FailureCase{"InUse", 0x0409, TargetInUse, "uninstall", "Can't install file "},
                    FailureCase{"FolderMissing", 0x0419, FolderMissing, "uninstall", "Не удается установить файл "},
                    FailureCase{"NoSuchResource", 0x0409, NothingElse, "uninstaller", "Can't install file "}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ResourceFileTest, HiddenAndSystemTargetsAreReplacedAndKeepThoseAttributes) {
    struct Case {
        std::uint32_t before, after;
    };
    for (const Case& c : {Case{0x02, 0x22}, Case{0x04, 0x24}, Case{0x06, 0x26}, Case{0x22, 0x22}, Case{0x26, 0x26},
                          Case{0x00, 0x20}, Case{0x20, 0x20}}) {
        fake.files.AddFile(Target, "old uninstaller", c.before);
        InstallResourceFile("uninstall", "exe", Target);
        EXPECT_EQ(Written(), UninstallerBytes) << std::hex << c.before;
        EXPECT_EQ(fake.files.Attributes(Target), c.after) << std::hex << c.before;
    }
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// The attributes the Win32 layer creates a target with, against CreateFileA's documented answer
// for CREATE_ALWAYS over an existing file.
TEST(AttributesForReplacing, WindowsReplacesEveryExistingFileButAReadOnlyOne) {
    struct Case {
        std::uint32_t existing;
        bool replaced;
    };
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
    InstallResourceFile("Morvalen", "exe", "C:\\Program Files\\Morvalen\\Morvalen.exe");
    EXPECT_FALSE(fake.files.FileExists("C:\\Program Files\\Morvalen\\Morvalen.exe"));
    EXPECT_TRUE(fake.log.Starting("WriteFile").empty());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "Can't install file C:\\Program Files\\Morvalen\\Morvalen.exe");
}

}  // namespace
