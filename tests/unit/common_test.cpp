/*
 * Checks the common module against PlatformTest's fakes: the 64-bit Windows detection and the
 * registry access it leads to, the interface language taken from the user locale, the bilingual
 * message boxes, the path helpers and the install date text. Each test first sets fake state, then
 * calls the code and reads what reached the fakes. The parameterised suites keep their cases in
 * structs, and each struct's name field becomes the generated test name.
 */
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/path_helpers.h"
#include "tests/unit/test_support.h"

namespace {

using platform::VersionInfo;

// One detection scenario. A missing version record or native architecture stands for a query that
// failed, plain is what the ordinary architecture query reports, and expected is the
// Is64BitWindows value the case requires.
struct DetectionCase {
    const char* name;
    std::optional<VersionInfo> extended;
    std::optional<VersionInfo> basic;
    std::optional<std::uint16_t> native;
    std::uint16_t plain;
    bool expected;
};

class DetectionTest : public PlatformTest, public testing::WithParamInterface<DetectionCase> {};

// The fake state has to be set before CommonInitialization, because it reads the state there. The
// access of the setup registry is checked as a second effect of detection, with one value for each
// expected result.
TEST_P(DetectionTest, DecidesTheSixtyFourBitView) {
    const DetectionCase& c = GetParam();
    fake.system.extendedVersion = c.extended;
    fake.system.basicVersion = c.basic;
    fake.system.nativeArchitecture = c.native;
    fake.system.architecture = c.plain;
    CommonInitialization();
    EXPECT_EQ(Is64BitWindows, c.expected);
    EXPECT_EQ(CommonSettings.SetupRegistry->Access(), c.expected ? 0xF013Fu : 0xF003Fu);
}

const VersionInfo Win7{2, 6, 1};
const VersionInfo Win81{2, 6, 2};
const VersionInfo Win10{2, 10, 0};
const VersionInfo Xp64{2, 5, 2};
const VersionInfo Win98{1, 4, 10};

// In this table, true comes only from Win7 or Win81 records together with an Amd64 native
// architecture, or with a plain Amd64 when the native query is absent. Every other case gives
// false: major version 10, Xp64, Itanium, x86, the NonNt record, a missing extended record, or
// both records missing.
INSTANTIATE_TEST_SUITE_P(
    Versions, DetectionTest,
    testing::Values(DetectionCase{"Win7x64", Win7, Win7, platform::ProcessorAmd64, 0, true},
                    DetectionCase{"Win81x64", Win81, Win81, platform::ProcessorAmd64, 0, true},
                    DetectionCase{"Major10", Win10, Win10, platform::ProcessorAmd64, 0, false},
                    DetectionCase{"Xp64", Xp64, Xp64, platform::ProcessorAmd64, 0, false},
                    DetectionCase{"Itanium", Win7, Win7, platform::ProcessorItanium, 0, false},
                    DetectionCase{"Win7x86", Win7, Win7, platform::ProcessorX86, 0, false},
                    DetectionCase{"NonNt", Win98, Win98, platform::ProcessorAmd64, 0, false},
                    DetectionCase{"NoNativeQueryUsesPlain", Win7, Win7, std::nullopt, platform::ProcessorAmd64, true},
                    DetectionCase{"NoNativeQueryPlainX86", Win7, Win7, std::nullopt, platform::ProcessorX86, false},
                    DetectionCase{"OnlyBasicRecord", std::nullopt, Win7, platform::ProcessorAmd64, 0, false},
                    DetectionCase{"BothQueriesFail", std::nullopt, std::nullopt, platform::ProcessorAmd64, 0, false}),
    [](const testing::TestParamInfo<DetectionCase>& info) { return info.param.name; });

// Seven identifiers must be accepted. The rejected 0x1019 and 0x0019 share a primary language with
// the listed 0x0419, so a check that went only by primary language would fail here.
TEST_F(PlatformTest, RussianReadingLocalesAreExactlyTheSeven) {
    for (std::uint32_t lcid : {0x0402u, 0x0419u, 0x0422u, 0x0423u, 0x043Fu, 0x0444u, 0x0819u})
        EXPECT_TRUE(IsRussianReadingLocale(lcid)) << std::hex << lcid;
    // US English, Serbian Cyrillic, and a sublanguage of Russian that is not listed.
    for (std::uint32_t lcid : {0x0409u, 0x0C1Au, 0x1019u, 0x0019u}) EXPECT_FALSE(IsRussianReadingLocale(lcid)) << std::hex << lcid;
}

// StartCommonModules runs twice on one fixture, so the flag must be worked out again on each start
// and not kept from the first.
TEST_F(PlatformTest, CommonInitialisationSetsInterfaceLanguageFromTheUserLocale) {
    StartCommonModules(0x0422);
    EXPECT_TRUE(CommonSettings.InterfaceIsRussian);
    StartCommonModules(0x0409);
    EXPECT_FALSE(CommonSettings.InterfaceIsRussian);
}

// show is the function under test, so one body covers both error and warning boxes. flags is the
// style value that function must pass.
struct BoxCase {
    const char* name;
    bool russian;
    void (*show)(const std::string&, const std::string&);
    std::uint32_t flags;
};

class BilingualBoxTest : public PlatformTest, public testing::WithParamInterface<BoxCase> {};

// Russian boxes must go through MessageBoxExW with language 0x0019 and the fixed caption. English
// boxes go through MessageBoxW. In both cases owner is 0. The marked fields show which code page
// conversion the fake saw.
TEST_P(BilingualBoxTest, ShowsTheTextOfTheInterfaceLanguage) {
    const BoxCase& c = GetParam();
    StartCommonModules(c.russian ? 0x0419 : 0x0409);
    c.show("English text", "Русский текст");
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    const auto& box = fake.desktop.boxes[0];
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.flags, c.flags);
    if (c.russian) {
        EXPECT_EQ(box.function, "MessageBoxExW");
        EXPECT_EQ(box.text, "Русский текст");
        EXPECT_EQ(box.caption, "\xCC\xEE\xF0\xE2\xE0\xEB\xE5\xED");  // "Морвален" in Windows-1251
        EXPECT_EQ(box.language, 0x0019);
        // Both reach Windows converted from Windows-1251, whatever the system's code page.
        EXPECT_EQ(box.markedText, "{1251:Русский текст}");
        EXPECT_EQ(box.markedCaption, "{1251:Морвален}");
    } else {
        EXPECT_EQ(box.function, "MessageBoxW");
        EXPECT_EQ(box.text, "English text");
        EXPECT_EQ(box.caption, "Morvalen");
        // The English texts may hold the system's paths: they stay in its code page.
        EXPECT_EQ(box.markedText, "English text");
        EXPECT_EQ(box.markedCaption, "Morvalen");
    }
}

// Error and warning each run in both languages with the same flag value, so only the call used and
// the text depend on the locale.
INSTANTIATE_TEST_SUITE_P(Boxes, BilingualBoxTest,
                         testing::Values(BoxCase{"ErrorRussian", true, ShowErrorMessage, 0x200010},
                                         BoxCase{"ErrorEnglish", false, ShowErrorMessage, 0x200010},
                                         BoxCase{"WarningRussian", true, ShowWarningMessage, 0x42030},
                                         BoxCase{"WarningEnglish", false, ShowWarningMessage, 0x42030}),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// An empty body still produces exactly one box, and its caption does not depend on the text.
TEST_F(PlatformTest, EmptyTextGivesAnEmptyBodyUnderTheNormalCaption) {
    StartCommonModules(0x0409);
    ShowErrorMessage("", "");
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "");
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Morvalen");
}

// Path helpers step through characters of the system's code page, which the fakes give.
class PathHelpers : public PlatformTest {};

// A backslash is added only when one is not already last. The empty string stays empty and does
// not become a lone backslash.
TEST_F(PathHelpers, AppendBackslash) {
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"C:\\Dir", "C:\\Dir\\"}, {"C:\\Dir\\", "C:\\Dir\\"}, {"", ""}, {"X", "X\\"}}) {
        std::string path = in;
        AppendBackslash(path);
        EXPECT_EQ(path, out) << in;
    }
}

// Only one trailing backslash is removed, so a doubled ending keeps its first backslash.
TEST_F(PathHelpers, WithoutTrailingBackslashRemovesOnlyOne) {
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Dir\\\\"), "C:\\Dir\\");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Dir\\"), "C:\\Dir");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Dir"), "C:\\Dir");
    EXPECT_EQ(WithoutTrailingBackslash(""), "");
}

// The search for the last backslash starts before the final character. "C:\Apps\Trainer\"
// therefore gives "C:\Apps\". "\x" finds the backslash at index 0 and returns "\". With no earlier
// backslash the result is empty.
TEST_F(PathHelpers, FolderOfUninstallStringNeverLooksAtTheLastCharacter) {
    EXPECT_EQ(FolderOfUninstallString("C:\\Apps\\Trainer\\uninstall.exe"), "C:\\Apps\\Trainer\\");
    EXPECT_EQ(FolderOfUninstallString("C:\\Apps\\Trainer\\"), "C:\\Apps\\");
    EXPECT_EQ(FolderOfUninstallString("uninstall.exe"), "");
    EXPECT_EQ(FolderOfUninstallString("\\"), "");
    EXPECT_EQ(FolderOfUninstallString(""), "");
    EXPECT_EQ(FolderOfUninstallString("\\x"), "\\");
}

// Month and day are padded to two digits, so 2027-03-05 gives "20270305".
TEST_F(PlatformTest, InstallDateTextPadsMonthAndDay) {
    fake.system.today = {2027, 3, 5};
    EXPECT_EQ(InstallDateText(), "20270305");
    fake.system.today = {2026, 12, 25};
    EXPECT_EQ(InstallDateText(), "20261225");
}

}  // namespace

namespace {

// Only a letter-colon-separator root (length 3, with either slash) or a UNC root with a server, a
// share and a separator after them counts. "\\server\share\" gives 2 + 6 + 1 + 5 + 1 = 15. A share
// with no separator after it, \\? and \\. prefixes, relative, drive-relative, digit-drive and
// empty texts all give 0.
TEST_F(PathHelpers, PathRootLengthKnowsOnlyFullPaths) {
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"C:\\Program Files\\Morvalen\\", 3}, {"d:/games", 3},          {"\\\\server\\share\\Morvalen\\", 15},
        {"\\\\server\\share", 0},             {"\\\\server\\", 0},      {"\\\\?\\C:\\Morvalen\\", 0},
        {"\\\\.\\pipe\\x", 0},                {"Morvalen\\", 0},        {"\\Morvalen\\", 0},
        {"C:Morvalen\\", 0},                  {"1:\\Morvalen", 0},      {"", 0}};
    for (const auto& [path, root] : cases) EXPECT_EQ(PathRootLength(path), root) << path;
}

}  // namespace
