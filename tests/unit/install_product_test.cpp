/*
 * Tests InstallProduct, the step that writes the uninstall entry, puts the carried files into the
 * target folder, makes the menu folders and shortcuts, and deletes an earlier 32-bit entry, on the
 * InstallMachineTest fixture. A test calls StartSetup to seed the registry and folders and build
 * the install context, ListTheCarriedFiles to fill InstallFileList, optionally arms a fake to fail
 * (freeSpace, unwritablePaths, failWrites, onSleep, onBox), then calls InstallProduct with the
 * desktop-shortcut choice and inspects the fake registry, files, shell links, message boxes and
 * call log. Failures must leave nothing of the run: disk and registry are compared with snapshots
 * taken before it. Helpers for the folder identity text, CreateShellLink and ProductWebAddress are
 * tested on their own.
 */
#include <gtest/gtest.h>

#include "common/install_folder_identity.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "install/install_folder.h"
#include "install/install_product.h"
#include "install/shell_link.h"
#include "install/web_address.h"
#include "tests/unit/install_fixture.h"

namespace {

using platform::fake::RegistryValue;
using platform::fake::ValueType;

// The message texts are compared verbatim, CRLF included; 0x0419 selects the Russian texts and
// 0x0409 the English ones.
const std::string RussianText = "У Вас нет права устанавливать программы!\r\nОбратитесь к системному администратору.";
// The all-users menu folder under the Russian interface, which most failure tests expect to be
// absent afterwards.
const std::string RussianMenu = TestMachine::CommonPrograms + "Морвален\\";
const std::string NothingChangedRussian = "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено.";
const std::string NothingChangedEnglish = "The installation was not completed.\r\nNothing has been changed on your computer.";
const std::string EnglishText = "You have no right to add/remove programs!\r\nPlease contact your system administrator.";

// text is compared only for String values and number only for the others, so the unused field of
// each entry is left empty or zero.
struct ExpectedValue {
    std::string name;
    ValueType type;
    std::string text;
    std::int32_t number;
};

// Compares count first, then each position in turn, so the order in which the values were written
// matters; a name mismatch is reported by its 1-based position.
void ExpectValues(const platform::fake::RegistryKeyData* key, const std::vector<ExpectedValue>& expected) {
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RegistryValue& actual = key->values[i];
        EXPECT_EQ(actual.name, expected[i].name) << "value " << i + 1;
        EXPECT_EQ(actual.type, expected[i].type) << expected[i].name;
        if (expected[i].type == ValueType::String)
            EXPECT_EQ(actual.text, expected[i].text) << expected[i].name;
        else
            EXPECT_EQ(actual.number, expected[i].number) << expected[i].name;
    }
}

// The fourteen values written before the files, then EstimatedSize: 2560 carried bytes are 2 whole
// kilobytes, the half dropped. InstallLocation is the target without its final backslash, and
// InstallDate is the fake's today as year, month and day digits, matching what the test using this
// list sets.
std::vector<ExpectedValue> FifteenValues(const std::string& displayName, const std::string& publisher) {
    const std::string& target = TestMachine::InstallFolder;
    const std::string help = std::string(ProductWebAddress) + "/Morvalen.htm";
    return {
        {"DisplayName", ValueType::String, displayName, 0},
        {"UninstallString", ValueType::String, target + "uninstall.exe", 0},
        {"DisplayIcon", ValueType::String, target + "Morvalen.exe", 0},
        {"DisplayVersion", ValueType::String, "1500", 0},
        {"VersionMajor", ValueType::Dword, "", 1500},
        {"VersionMinor", ValueType::Dword, "", 0},
        {"InstallLocation", ValueType::String, TestMachine::WithoutBackslash(target), 0},
        {"InstallDate", ValueType::String, "20270309", 0},
        {"Publisher", ValueType::String, publisher, 0},
        {"URLInfoAbout", ValueType::String, ProductWebAddress, 0},
        {"HelpLink", ValueType::String, help, 0},
        {"URLUpdateInfo", ValueType::String, help, 0},
        {"NoModify", ValueType::Dword, "", 1},
        {"NoRepair", ValueType::Dword, "", 1},
        {"EstimatedSize", ValueType::Dword, "", 2},  // 2560 bytes
    };
}

class InstallProductTest : public InstallMachineTest {
protected:
    // Once the run has begun, the box saying nothing was changed follows when it has been undone.
    void ExpectRightsMessage(bool russian, bool runBegun = false) {
        // A refusal before the run shows one box; once the run has begun a second box follows,
        // saying nothing was changed.
        ASSERT_EQ(fake.desktop.boxes.size(), runBegun ? 2u : 1u);
        const auto& box = fake.desktop.boxes[0];
        EXPECT_EQ(box.text, russian ? RussianText : EnglishText);
        EXPECT_EQ(box.flags, 0x200010u);
        if (runBegun)
            EXPECT_EQ(fake.desktop.boxes[1].text, russian ? NothingChangedRussian : NothingChangedEnglish);
    }
    // The undo record's calls aside.
    std::vector<std::string> CallsStarting(const std::string& prefix) const {
        std::vector<std::string> calls;
        for (const std::string& call : WithoutUndoRecord(fake.log.Calls()))
            if (call.rfind(prefix, 0) == 0) calls.push_back(call);
        return calls;
    }
};

struct LanguageCase {
    const char* name;
    std::uint32_t lcid;
    const char* displayName;
    const char* publisher;
};

class EntryValuesTest : public InstallProductTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(EntryValuesTest, WritesTheFifteenValuesInOrderWithTheirTypes) {
    const LanguageCase& c = GetParam();
    // Sets the fake's date so the expected InstallDate text is known.
    fake.system.today = {2027, 3, 9};
    StartSetup(c.lcid);
    ListTheCarriedFiles();
    EXPECT_TRUE(InstallProduct(true));
    // The folder's identity goes between the fourteen and the size, once the folder is made.
    std::vector<ExpectedValue> expected = FifteenValues(c.displayName, c.publisher);
    // Inserting before the last element puts InstallFolderId 15th of 16, EstimatedSize staying
    // last; its text is derived from the fake's id of the folder, which exists only once the run
    // has made it.
    expected.insert(expected.end() - 1,
                    ExpectedValue{"InstallFolderId", ValueType::String, InstallFolderIdText(fake.files.IdOf(InstallFolder)), 0});
    ExpectValues(UninstallEntry(), expected);
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, EntryValuesTest,
                         testing::Values(LanguageCase{"Russian", 0x0419, "Морвален", "Студия Морвален"},
                                         LanguageCase{"English", 0x0409, "Morvalen", "Morvalen Studio"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

TEST(ProductWebAddress, IsSchemeAndHostWithoutFinalSlash) {
    const std::string address = ProductWebAddress;
    // The address must start with the scheme; substr(8) skips exactly those eight characters.
    ASSERT_EQ(address.rfind("https://", 0), 0u);
    const std::string host = address.substr(8);
    EXPECT_FALSE(host.empty());
    // A slash after the host would double the separator when the help page is appended.
    EXPECT_EQ(host.find('/'), std::string::npos);
}

// An earlier entry holds a value the list does not name and an older DisplayVersion.
TEST_F(InstallProductTest, ValuesOfAnEarlierInstallationThatTheListDoesNotNameStay) {
    fake.registry.SetString(RootKey::LocalMachine, Entry, "Comments", "left by 1400");
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayVersion", "1400");
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    const RegistryValue* comments = UninstallEntry()->Find("Comments");
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->text, "left by 1400");
    EXPECT_EQ(UninstallEntry()->Find("DisplayVersion")->text, "1500");
    // 16 written values (the fifteen plus InstallFolderId) and the earlier Comments make 17;
    // DisplayVersion is overwritten, not added.
    EXPECT_EQ(UninstallEntry()->values.size(), 17u);
}

TEST_F(InstallProductTest, EstimatedSizeCountsWholeKilobytesOfTheTargetWithItsSubfolders) {
    // 2560 bytes installed + 1023 in a subfolder = 3583 bytes: 3 KB, the remainder dropped.
    fake.files.AddFile(InstallFolder + "Data\\notes.txt", std::string(1023, 'n'));
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    const RegistryValue* size = UninstallEntry()->Find("EstimatedSize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->type, ValueType::Dword);
    // 3583 / 1024 is 3 with 511 dropped.
    EXPECT_EQ(size->number, 3);
}

struct FailedFileCase {
    const char* name;
    // A null arrange means the test points the target at a folder whose parent is missing instead.
    void (*arrange)(platform::fake::FakePlatform&);
};

class FailedFileTest : public InstallProductTest, public testing::WithParamInterface<FailedFileCase> {};

// A file that could not be written ends the installation after the run: its boxes, then the box
// saying nothing was changed; the run is undone: no entry, no menu folder, the earlier 32-bit
// entry and an earlier file stay.
TEST_P(FailedFileTest, NothingFollowsTheRunWhichIsUndone) {
    // An earlier 32-bit entry exists so the test can check that a failed run does not delete it.
    fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", InstallFolder + "uninstall.exe");
    StartSetup();
    if (GetParam().arrange) GetParam().arrange(fake);
    else CommonSettings.TargetFolder = "C:\\Missing\\Morvalen\\";  // one level is not enough to make it
    ListTheCarriedFiles();
    // Clearing the log keeps StartSetup's calls out of CallsStarting.
    fake.log.Clear();
    EXPECT_FALSE(InstallProduct(true));
    ASSERT_GE(fake.desktop.boxes.size(), 2u);
    // Each box but the last names a file that could not be installed; the last is the
    // nothing-changed box.
    for (std::size_t i = 0; i + 1 < fake.desktop.boxes.size(); ++i)
        EXPECT_EQ(fake.desktop.boxes[i].text.rfind("Не удается установить файл ", 0), 0u) << fake.desktop.boxes[i].text;
    EXPECT_EQ(fake.desktop.boxes.back().text, NothingChangedRussian);
    EXPECT_TRUE(fake.shell.links.empty());
    EXPECT_EQ(UninstallEntry(), nullptr);
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, WowEntry));
    EXPECT_FALSE(fake.files.DirectoryExists(RussianMenu));
    EXPECT_TRUE(CallsStarting("SaveShellLink").empty());
    EXPECT_TRUE(CallsStarting("WriteFile").empty());
    // The only deletion is of the native entry the run created, during the undo; the 32-bit entry
    // is never deleted.
    EXPECT_EQ(CallsStarting("Registry.DeleteKey"), std::vector<std::string>{"Registry.DeleteKey(\\" + Entry + ")"});
    // None of the carried files remains, except the held-open program in that case, which keeps
    // its earlier content instead.
    for (const std::string& file : {"Morvalen.exe", "uninstall.exe", "riched32.dll"})
        if (file != std::string("Morvalen.exe") || !fake.files.unwritablePaths.count(InstallFolder + file))
            EXPECT_FALSE(fake.files.FileExists(InstallFolder + file)) << file;
    if (fake.files.unwritablePaths.count(InstallFolder + "Morvalen.exe"))
        EXPECT_EQ(*fake.files.FileContent(InstallFolder + "Morvalen.exe"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedFileTest,
    testing::Values(FailedFileCase{"TargetFolderCannotBeMade", nullptr},
                    FailedFileCase{"DiskFull", [](platform::fake::FakePlatform& f) { f.files.freeSpace = 2000; }},
                    FailedFileCase{"ProgramHeldOpen",
                                   [](platform::fake::FakePlatform& f) {
                                       f.files.AddFile(InstallMachineTest::InstallFolder + "Morvalen.exe", "old");
                                       f.files.unwritablePaths.insert(InstallMachineTest::InstallFolder + "Morvalen.exe");
                                   }}),
    [](const testing::TestParamInfo<FailedFileCase>& info) { return info.param.name; });

// ---- shortcuts

struct ExpectedLink {
    // file is the shortcut's path and target the program it points at.
    std::string file;
    std::string target;
};

struct ShortcutCase {
    const char* name;
    std::uint32_t lcid;
    bool desktop;
    std::string title;
    std::vector<ExpectedLink> links;
};

class ShortcutTableTest : public InstallProductTest, public testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTableTest, MakesTheShortcutsOfTheInterfaceLanguage) {
    const ShortcutCase& c = GetParam();
    StartSetup(c.lcid);
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(c.desktop));
    // The exact count also rules out shortcuts not in the table.
    ASSERT_EQ(fake.shell.links.size(), c.links.size());
    for (const ExpectedLink& expected : c.links) {
        auto found = fake.shell.links.find(expected.file);
        ASSERT_NE(found, fake.shell.links.end()) << expected.file;
        const platform::ShellLink& link = found->second;
        EXPECT_EQ(link.path, expected.target);
        // The working directory and icon come from the installed program's folder and file, icon
        // index 0.
        EXPECT_EQ(link.workingDirectory, InstallFolder);
        // The title is one of the program's Russian texts, given to the shell in Unicode.
        EXPECT_EQ(Marked(link.description), MarkedFixedName("", c.title));
        EXPECT_EQ(link.arguments, "");
        EXPECT_EQ(link.showCommand, 5);
        EXPECT_EQ(link.iconPath, expected.target);
        EXPECT_EQ(link.iconIndex, 0);
    }
}

const std::string Product = TestMachine::InstallFolder + "Morvalen.exe";
const std::string Uninstaller = TestMachine::InstallFolder + "Uninstall.exe";  // capital U, as the shortcut names it
const std::string EnglishMenu = TestMachine::CommonPrograms + "Morvalen\\";

// The desktop shortcut appears only when InstallProduct is given true; shortcut file names follow
// the interface language, the menu folder with them.
INSTANTIATE_TEST_SUITE_P(
    Languages, ShortcutTableTest,
    testing::Values(
        ShortcutCase{"RussianWithDesktop", 0x0419, true, "Морвален для Windows",
                     {{RussianMenu + "Морвален.lnk", Product},
                      {TestMachine::CommonDesktop + "Морвален.lnk", Product},
                      {RussianMenu + "Удаление программы.lnk", Uninstaller}}},
        ShortcutCase{"EnglishWithDesktop", 0x0409, true, "Morvalen for Windows",
                     {{EnglishMenu + "Morvalen.lnk", Product},
                      {TestMachine::CommonDesktop + "Morvalen.lnk", Product},
                      {EnglishMenu + "Uninstall the program.lnk", Uninstaller}}},
        ShortcutCase{"RussianWithoutDesktop", 0x0419, false, "Морвален для Windows",
                     {{RussianMenu + "Морвален.lnk", Product}, {RussianMenu + "Удаление программы.lnk", Uninstaller}}}),
    [](const testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST_F(InstallProductTest, WebSiteShortcutIsTwoCrLfLinesInTheMenuFolder) {
    // StartSetup runs twice in one fixture, rebuilding the context for each language before its
    // own installation.
    for (auto [lcid, file] : std::vector<std::pair<std::uint32_t, std::string>>{
             {0x0419, RussianMenu + "Интернет-сайт программы.url"}, {0x0409, EnglishMenu + "Program's website.url"}}) {
        StartSetup(lcid);
        ListTheCarriedFiles();
        ASSERT_TRUE(InstallProduct(false));
        const std::string* content = fake.files.FileContent(file);
        ASSERT_NE(content, nullptr) << file;
        // Exactly two CRLF-ended lines, the section header and the URL.
        EXPECT_EQ(*content, "[InternetShortcut]\r\nURL=" + std::string(ProductWebAddress) + "\r\n");
    }
}

TEST_F(InstallProductTest, WithoutTheDesktopChoiceAnExistingDesktopShortcutIsLeftAlone) {
    // A desktop shortcut of the same name exists before the run, made by someone else.
    fake.files.AddFile(CommonDesktop + "Морвален.lnk", "made by the user");
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    // With the desktop choice off no link is saved there, so the earlier file keeps its content.
    EXPECT_EQ(fake.shell.links.count(CommonDesktop + "Морвален.lnk"), 0u);
    ASSERT_NE(fake.files.FileContent(CommonDesktop + "Морвален.lnk"), nullptr);
    EXPECT_EQ(*fake.files.FileContent(CommonDesktop + "Морвален.lnk"), "made by the user");
}

TEST(CreateShellLink, SetsEveryFieldAndReportsTheSave) {
    // A fake of its own, outside the fixture, so no setup or context is involved.
    platform::fake::FakePlatform fake;
    EXPECT_TRUE(CreateShellLink("C:\\Apps\\Tool\\tool.exe", "C:\\Menu\\Tool.lnk", "-quiet", "A tool", 3));
    ASSERT_EQ(fake.shell.links.count("C:\\Menu\\Tool.lnk"), 1u);
    const platform::ShellLink& link = fake.shell.links["C:\\Menu\\Tool.lnk"];
    EXPECT_EQ(link.path, "C:\\Apps\\Tool\\tool.exe");
    // The working directory is derived from the target's folder: "C:\\Apps\\Tool\\tool.exe" gives
    // "C:\\Apps\\Tool\\".
    EXPECT_EQ(link.workingDirectory, "C:\\Apps\\Tool\\");
    EXPECT_EQ(link.description, "A tool");
    EXPECT_EQ(link.arguments, "-quiet");
    EXPECT_EQ(link.showCommand, 5);
    EXPECT_EQ(link.iconPath, "C:\\Apps\\Tool\\tool.exe");
    EXPECT_EQ(link.iconIndex, 3);
    fake.shell.failLinkSaves = true;
    // A failed save returns false and shows no box; reporting is left to the caller.
    EXPECT_FALSE(CreateShellLink("C:\\Apps\\Tool\\tool.exe", "C:\\Menu\\Other.lnk", "", "A tool", 0));
    EXPECT_TRUE(fake.desktop.boxes.empty());
}

// ---- the order of the steps

// A folder made a link after the settings page looked: one warning, and nothing at all is written,
// neither through the link nor in the registry.
TEST_F(InstallProductTest, FolderThatBecameALinkSinceTheSettingsPageGetsNothing) {
    // First the install folder itself, then its parent, is turned into a link before the setup
    // runs.
    for (const std::string& link : {WithoutBackslash(InstallFolder), WithoutBackslash(ProgramFiles)}) {
        fake.files.AddDirectory(link);
        fake.files.AddLink(link);
        StartSetup();
        ListTheCarriedFiles();
        // The loop reuses one fixture, so the log and boxes are cleared each round before the
        // check.
        fake.log.Clear();
        fake.desktop.boxes.clear();
        EXPECT_FALSE(InstallProduct(true));
        ASSERT_EQ(fake.desktop.boxes.size(), 1u) << link;
        EXPECT_EQ(fake.desktop.boxes[0].text,
                  "Папка или одна из папок над ней является ссылкой на другое место!\r\nВыберите другую папку.");
        EXPECT_EQ(UninstallEntry(), nullptr) << link;
        // These prefixes cover every kind of change the run could make, the registry key's opening
        // included.
        for (const char* kind : {"Registry.OpenKey", "Held", "Create", "Write", "MoveReplacing", "SaveShellLink"})
            EXPECT_TRUE(CallsStarting(kind).empty()) << kind << " " << link;
    }
}

TEST_F(InstallProductTest, StepsRunInTheirOrder) {
    // A previous installation in the 32-bit view only, and the three menu folders of earlier runs.
    fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", InstallFolder + "uninstall.exe");
    // Earlier per-user menu folders, Latin and Cyrillic, and an all-users one holding a shortcut,
    // so every menu folder has to be moved aside.
    fake.files.AddDirectory(UserPrograms + "Morvalen");
    fake.files.AddDirectory(UserPrograms + "Морвален");
    fake.files.AddFile(RussianMenu + "old.lnk", "old");
    StartSetup();
    ListTheCarriedFiles();
    fake.log.Clear();
    ASSERT_TRUE(InstallProduct(true));

    // Calls not starting with one of these prefixes are dropped, so the expected list holds only
    // steps that look at or change something.
    const std::vector<std::string> kinds{"Examine", "Registry.", "HoldFolder", "CreateDirectory",
                                         "CreateSecuredDirectory", "WriteFile", "MoveReplacing", "MoveAside",
                                         "SaveShellLink"};
    std::vector<std::string> steps;
    for (const std::string& call : WithoutUndoRecord(fake.log.Calls()))
        if (std::any_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return call.rfind(k, 0) == 0; }))
            steps.push_back(call);
    const std::string web = std::string(ProductWebAddress);
    const std::string webSiteFile = "[InternetShortcut]\r\nURL=" + web + "\r\n";
    const std::vector<std::string> expected{
        // The folder's levels looked at again for links before anything is written.
        "Examine(" + WithoutBackslash(ProgramFiles) + ")",
        "Examine(" + WithoutBackslash(InstallFolder) + ")",
        "Registry.SetRootKey(HKLM)",
        // Whether the key is there decides how a failed run puts it back.
        "Registry.OpenKey(" + Entry + ",no-create)",
        "Registry.OpenKey(" + Entry + ",create)",
        "Registry.WriteString(DisplayName,{1251:Морвален})",
        "Registry.WriteString(UninstallString," + InstallFolder + "uninstall.exe)",
        "Registry.WriteString(DisplayIcon," + InstallFolder + "Morvalen.exe)",
        "Registry.WriteString(DisplayVersion,1500)",
        "Registry.WriteInteger(VersionMajor,1500)",
        "Registry.WriteInteger(VersionMinor,0)",
        "Registry.WriteString(InstallLocation," + WithoutBackslash(InstallFolder) + ")",
        "Registry.WriteString(InstallDate,20261211)",
        "Registry.WriteString(Publisher,{1251:Студия Морвален})",
        "Registry.WriteString(URLInfoAbout," + web + ")",
        "Registry.WriteString(HelpLink," + web + "/Morvalen.htm)",
        "Registry.WriteString(URLUpdateInfo," + web + "/Morvalen.htm)",
        "Registry.WriteInteger(NoModify,1)",
        "Registry.WriteInteger(NoRepair,1)",
        // The menu folders' and shortcuts' names are the program's own, converted from Windows-1251;
        // the folders above them and the target folder stay in the system's code page. The earlier
        // menu folders, each looked at first (a link is not moved), are moved aside under names
        // not in use, until the run has succeeded.
        "Examine(" + MarkedFixedName(UserPrograms, "Morvalen") + ")",
        "MoveAside(" + MarkedFixedName(UserPrograms, "Morvalen\\") + "," + UserPrograms + "~mvkept1.tmp)",
        "Examine(" + MarkedFixedName(UserPrograms, "Морвален") + ")",
        "MoveAside(" + MarkedFixedName(UserPrograms, "Морвален\\") + "," + UserPrograms + "~mvkept2.tmp)",
        "Examine(" + MarkedFixedName(CommonPrograms, "Морвален") + ")",
        "MoveAside(" + MarkedFixedName(CommonPrograms, "Морвален\\") + "," + CommonPrograms + "~mvkept1.tmp)",
        "CreateDirectory(" + MarkedFixedName(CommonPrograms, "Морвален\\") + ")",
        "CreateSecuredDirectory(" + InstallFolder + "," + InstallFolderSecurity + ")",
        "HoldFolder(" + WithoutBackslash(InstallFolder) + ")",
        "Registry.WriteString(InstallFolderId," + InstallFolderIdText(fake.files.IdOf(InstallFolder)) + ")",
        "MoveReplacing(" + InstallFolder + "~mv000102.tmp," + InstallFolder + "Morvalen.exe)",
        "MoveReplacing(" + InstallFolder + "~mv030405.tmp," + InstallFolder + "uninstall.exe)",
        "MoveReplacing(" + InstallFolder + "~mv060708.tmp," + InstallFolder + "riched32.dll)",
        "SaveShellLink(" + MarkedFixedName(CommonPrograms, "Морвален\\Морвален.lnk") + ")",
        "SaveShellLink(" + MarkedFixedName(CommonDesktop, "Морвален.lnk") + ")",
        "SaveShellLink(" + MarkedFixedName(CommonPrograms, "Морвален\\Удаление программы.lnk") + ")",
        "Registry.WriteInteger(EstimatedSize,2)",
        "Registry.CloseKey()",
        "Registry.DeleteKey(" + WowEntry + ")",
        "WriteFile(" + MarkedFixedName(CommonPrograms, "Морвален\\Интернет-сайт программы.url") + "," +
            std::to_string(webSiteFile.size()) + ")",
        // Every step has succeeded: what was kept aside goes.
        "HoldFolder(" + UserPrograms + "~mvkept1.tmp)",
        "HoldFolder(" + UserPrograms + "~mvkept2.tmp)",
        "HoldFolder(" + CommonPrograms + "~mvkept1.tmp)",
    };
    // Comparing whole vectors checks order as well as membership.
    EXPECT_EQ(steps, expected);
    // The old menu folder went with what it held; the entry now lives only in this view.
    EXPECT_EQ(fake.files.FileContent(RussianMenu + "old.lnk"), nullptr);
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, WowEntry));
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
}

// With no earlier 32-bit entry the run makes no deletion at all.
TEST_F(InstallProductTest, WithoutAPreviousEntryInThe32BitViewNothingIsDeleted) {
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    EXPECT_TRUE(CallsStarting("Registry.DeleteKey").empty());
}

// ---- a relative menu folder (neither "Common Programs" nor "Programs" is known)

TEST_F(InstallProductTest, RelativeMenuFolderIsNeitherRemovedNorCreatedNorFilled) {
    // Folders of those names under the current directory belong to someone else.
    fake.files.AddFile("Морвален\\keep.txt", "keep");
    // Folders of the product's names exist in the current directory, and Machine{false, false,
    // true} leaves both Programs values unset, so the menu folders are relative.
    fake.files.AddDirectory("Morvalen");
    StartSetup(0x0419, Machine{false, false, true});
    ASSERT_EQ(Marked(CommonSettings.MenuFolder), MarkedFixedName("", "Морвален\\"));
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(true));
    // No Held call means nothing was moved aside or removed under the relative names.
    EXPECT_TRUE(CallsStarting("Held").empty());
    EXPECT_TRUE(CallsStarting("CreateDirectory").empty());
    // The install folder is the only directory made.
    EXPECT_EQ(CallsStarting("CreateSecuredDirectory"),
              std::vector<std::string>{"CreateSecuredDirectory(" + InstallFolder + "," + InstallFolderSecurity + ")"});
    ASSERT_NE(fake.files.FileContent("Морвален\\keep.txt"), nullptr);
    EXPECT_TRUE(fake.files.DirectoryExists("Morvalen"));
    // Only the desktop shortcut, which has a real folder; no web-site shortcut anywhere.
    ASSERT_EQ(fake.shell.links.size(), 1u);
    EXPECT_EQ(fake.shell.links.begin()->first, CommonDesktop + "Морвален.lnk");
    for (const std::string& write : CallsStarting("WriteFile")) EXPECT_EQ(write.find(".url"), std::string::npos);
    // The run still completes and writes its last value.
    EXPECT_NE(UninstallEntry()->Find("EstimatedSize"), nullptr);
}

TEST_F(InstallProductTest, WithoutThePerUserMenuOnlyTheAllUsersMenuFolderIsCleared) {
    // Relative folders of both per-user names exist, while Machine{true, false, true} sets only
    // the all-users Programs value.
    fake.files.AddDirectory("Morvalen");
    fake.files.AddDirectory("Морвален");
    fake.files.AddDirectory(RussianMenu);
    StartSetup(0x0419, Machine{true, false, true});
    ASSERT_EQ(Marked(CommonSettings.UserMenuFolderEnglish), MarkedFixedName("", "Morvalen\\"));
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    // The all-users menu folder alone is moved aside, and deleted once the run has succeeded.
    EXPECT_EQ(CallsStarting("MoveAside"),
              std::vector<std::string>{"MoveAside(" + MarkedFixedName(CommonPrograms, "Морвален\\") + "," +
                                       CommonPrograms + "~mvkept1.tmp)"});
    EXPECT_EQ(CallsStarting("HeldRemoveIfEmpty"),
              std::vector<std::string>{"HeldRemoveIfEmpty(" + platform::fake::FakeFileSystem::Normal(CommonPrograms + "~mvkept1.tmp") + ")"});
    EXPECT_TRUE(fake.files.DirectoryExists("Morvalen"));
    EXPECT_TRUE(fake.files.DirectoryExists("Морвален"));
    // The menu's program and uninstall shortcuts; no desktop shortcut, since the choice is off.
    EXPECT_EQ(fake.shell.links.size(), 2u);
}

TEST_F(InstallProductTest, RelativeDesktopFolderGetsNoShortcut) {
    StartSetup();
    // Cleared after the context is built, so the desktop shortcut would be the bare relative name.
    CommonSettings.CommonDesktopFolder = "";
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(true));
    EXPECT_EQ(fake.shell.links.count("Морвален.lnk"), 0u);
    // The two menu shortcuts are still made.
    EXPECT_EQ(fake.shell.links.size(), 2u);
}

// ---- failures that are not reported

TEST_F(InstallProductTest, ShortcutsAndWebSiteFileThatCannotBeWrittenAreNotReported) {
    StartSetup();
    ListTheCarriedFiles();
    // Every shortcut save fails and the web-site file cannot be written.
    fake.shell.failLinkSaves = true;
    fake.files.unwritablePaths.insert(RussianMenu + "Интернет-сайт программы.url");
    EXPECT_TRUE(InstallProduct(true));
    EXPECT_TRUE(fake.desktop.boxes.empty());
    // All three saves are still attempted, and the run goes on to write EstimatedSize.
    EXPECT_EQ(CallsStarting("SaveShellLink").size(), 3u);
    EXPECT_NE(UninstallEntry()->Find("EstimatedSize"), nullptr);
}

TEST_F(InstallProductTest, MissingMenuRootIsNotReported) {
    StartSetup();
    // The tree is removed after the context has been built, so the context still names a menu
    // folder under it.
    fake.files.RemoveTree(CommonPrograms);  // the menu folder cannot be made
    ListTheCarriedFiles();
    EXPECT_TRUE(InstallProduct(true));
    EXPECT_TRUE(fake.desktop.boxes.empty());
    // Without the menu folder no web-site file is written, and nothing is reported.
    EXPECT_EQ(fake.files.FileContent(RussianMenu + "Интернет-сайт программы.url"), nullptr);
}

TEST_F(InstallProductTest, FolderIdentityIsRecordedBesideTheEntryOnceTheFolderIsMade) {
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(false));
    const RegistryValue* id = UninstallEntry()->Find("InstallFolderId");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text, InstallFolderIdText(fake.files.IdOf(InstallFolder)));
    // The recorded text reads back to the same id, and the folder is held exactly once, by the
    // folder's path without its backslash.
    EXPECT_EQ(ParseInstallFolderId(id->text), fake.files.IdOf(InstallFolder));
    EXPECT_EQ(fake.log.Starting("HoldFolder"), std::vector<std::string>{"HoldFolder(" + WithoutBackslash(InstallFolder) + ")"});
}

// A folder reached through a link is refused before anything is written: the entry, with the
// identity an earlier installation recorded, stays as it was.
TEST_F(InstallProductTest, FolderReachedThroughALinkRecordsNoIdentityAndTheEntryStays) {
    // An identity left by an earlier installation, which a refused run must not overwrite.
    fake.registry.SetString(RootKey::LocalMachine, Entry, "InstallFolderId", "00000063-00000000000000aa");
    fake.files.AddDirectory(ProgramFiles);
    fake.files.AddLink(WithoutBackslash(ProgramFiles));
    StartSetup();
    ListTheCarriedFiles();
    // Program Files is a link, so the run refuses before anything is written and the folder is
    // never held.
    EXPECT_FALSE(InstallProduct(false));
    ASSERT_NE(UninstallEntry(), nullptr);
    EXPECT_EQ(UninstallEntry()->Find("InstallFolderId")->text, "00000063-00000000000000aa");
    EXPECT_TRUE(fake.log.Starting("HoldFolder").empty());
}

TEST(InstallFolderIdText, ReadsBackAndRefusesAnyOtherForm) {
    // The text is the first part as 8 lowercase hex digits, a dash, then the second as 16:
    // 0x1234abcd and 0x0001000000000f0f give "1234abcd-0001000000000f0f".
    const platform::FileId id{0x1234abcd, 0x0001000000000f0fULL};
    EXPECT_EQ(InstallFolderIdText(id), "1234abcd-0001000000000f0f");
    EXPECT_EQ(ParseInstallFolderId("1234abcd-0001000000000f0f"), id);
    // Refused: empty, no dash, uppercase, 15 or 17 digits after the dash, a space, and a non-hex
    // first character.
    for (const char* other : {"", "1234abcd0001000000000f0f", "1234ABCD-0001000000000f0f", "1234abcd-0001000000000f0",
                              "1234abcd-0001000000000f0f0", "1234abcd-000100000000 f0f", "x234abcd-0001000000000f0f"})
        EXPECT_FALSE(ParseInstallFolderId(other)) << other;
}

TEST_F(InstallProductTest, AnEmptyListIsUndoneAndSaysSo) {
    StartSetup();
    // The list is emptied after setup, so the run has nothing to install and is undone with only
    // the nothing-changed box.
    InstallFileList.clear();
    EXPECT_FALSE(InstallProduct(true));
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, NothingChangedRussian);
    EXPECT_TRUE(fake.shell.links.empty());
    EXPECT_EQ(UninstallEntry(), nullptr);
    EXPECT_FALSE(fake.files.DirectoryExists(RussianMenu));
}

// ---- failures that end with the rights message

struct RightsCase {
    const char* name;
    std::uint32_t lcid;
    bool administrator;
    // A std::function rather than a function pointer, since one arrangement is a lambda capturing
    // the platform by reference.
    std::function<void(platform::fake::FakePlatform&)> arrange;
};

class RightsFailureTest : public InstallProductTest, public testing::WithParamInterface<RightsCase> {};

TEST_P(RightsFailureTest, ShowsTheRightsMessageAndReturnsFalse) {
    const RightsCase& c = GetParam();
    StartSetup(c.lcid, Machine{true, true, c.administrator});
    ListTheCarriedFiles();
    c.arrange(fake);
    fake.log.Clear();
    EXPECT_FALSE(InstallProduct(true));
    // runBegun follows the administrator flag: a non-administrator is refused before the run, with
    // one box.
    ExpectRightsMessage(c.lcid == 0x0419, c.administrator);
    // A refusal once the run has begun is undone: nothing of it stays.
    EXPECT_EQ(UninstallEntry(), nullptr);
    EXPECT_FALSE(fake.files.FileExists(InstallFolder + "Morvalen.exe"));
    EXPECT_FALSE(fake.files.DirectoryExists(RussianMenu));
    // No web-site shortcut after a failure, and the entry key is closed whatever failed.
    EXPECT_EQ(fake.files.FileContent(RussianMenu + "Интернет-сайт программы.url"), nullptr);
    // A write with no key open is refused: nothing is left open in the setup's registry object.
    fake.registry.failWrites = false;
    EXPECT_THROW(CommonSettings.SetupRegistry->WriteString("Probe", "x"), platform::RegistryError);
}

// The arrangement for cases that need none.
void Nothing(platform::fake::FakePlatform&) {}

INSTANTIATE_TEST_SUITE_P(
    Failures, RightsFailureTest,
    testing::Values(
        RightsCase{"NotAdministrator", 0x0419, false, Nothing},
        RightsCase{"NotAdministratorEnglish", 0x0409, false, Nothing},
        RightsCase{"EntryKeyCannotBeOpened", 0x0419, true,
                   [](platform::fake::FakePlatform& f) {
                       // This path must match the fixture's Entry key with the HKLM prefix for the
                       // open to fail on it.
                       f.registry.unopenableKeys.insert("HKLM\\" + InstallMachineTest::CurrentVersion + "\\Uninstall\\Morvalen");
                   }},
        RightsCase{"ValuesCannotBeWritten", 0x0409, true,
                   [](platform::fake::FakePlatform& f) { f.registry.failWrites = true; }},
        // The registry refuses writes once the files are being installed: the size is the first casualty.
        RightsCase{"EstimatedSizeCannotBeWritten", 0x0419, true,
                   [](platform::fake::FakePlatform& f) {
                       // The first sleep of the run switches the registry to failing writes, so
                       // the entry's first values succeed and a later write fails.
                       f.system.onSleep = [&f](std::size_t) { f.registry.failWrites = true; };
                   }},
        RightsCase{"ErrorEscapesTheInstallationRun", 0x0419, true,
                   [](platform::fake::FakePlatform& f) {
                       // Throwing from the sleep hook makes a plain std::runtime_error escape the
                       // run, which still ends with the rights message.
                       f.system.onSleep = [](std::size_t) { throw std::runtime_error("lost"); };
                   }}),
    [](const testing::TestParamInfo<RightsCase>& info) { return info.param.name; });

// A non-administrator is refused before the registry is touched and before any folder is held or
// made, so an existing menu folder stays.
TEST_F(InstallProductTest, NonAdministratorChangesNothing) {
    StartSetup(0x0419, Machine{true, true, false});
    fake.files.AddDirectory(RussianMenu);
    ListTheCarriedFiles();
    fake.log.Clear();
    EXPECT_FALSE(InstallProduct(true));
    EXPECT_TRUE(CallsStarting("Registry.").empty());
    EXPECT_TRUE(CallsStarting("Held").empty());
    EXPECT_TRUE(CallsStarting("CreateDirectory").empty());
    EXPECT_TRUE(fake.files.DirectoryExists(RussianMenu));
}

TEST_F(InstallProductTest, AfterAFailureInTheRunNothingOfItStaysAndTheOldEntryIsKept) {
    fake.registry.SetString(RootKey::LocalMachine, WowEntry, "UninstallString", InstallFolder + "uninstall.exe");
    StartSetup();
    ListTheCarriedFiles();
    // The run throws partway, after some of it is done; the earlier 32-bit entry and no shortcut
    // must remain.
    fake.system.onSleep = [](std::size_t) { throw std::runtime_error("lost"); };
    EXPECT_FALSE(InstallProduct(true));
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, WowEntry));
    EXPECT_TRUE(fake.shell.links.empty());
    // The run is undone after the rights message: no entry in this view, no menu folder.
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);
    EXPECT_EQ(fake.desktop.boxes[0].text, RussianText);
    EXPECT_EQ(fake.desktop.boxes[1].text, NothingChangedRussian);
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
    EXPECT_FALSE(fake.files.DirectoryExists(RussianMenu));
}

}  // namespace

// ---- a run that fails is undone

namespace {

// Every folder and file under `folder`, with each file's bytes and attributes.
std::vector<std::string> Listing(platform::fake::FakeFileSystem& files, const std::string& folder) {
    // Recurses into each subfolder, skipping the dot entries, and records folders with a trailing
    // backslash and files with their attributes and content; sorting makes the comparison
    // independent of enumeration order.
    std::vector<std::string> listing;
    for (const platform::FoundFile& found : files.FindFiles(folder + "*.*", 0x37)) {
        if (found.name == "." || found.name == "..") continue;
        const std::string path = folder + found.name;
        if (found.IsDirectory()) {
            listing.push_back(path + "\\");
            for (const std::string& inner : Listing(files, path + "\\")) listing.push_back(inner);
        } else {
            listing.push_back(path + " " + std::to_string(found.attributes) + " " + *files.FileContent(path));
        }
    }
    std::sort(listing.begin(), listing.end());
    return listing;
}

std::vector<std::string> Dump(const platform::fake::RegistryKeyData* key) {
    std::vector<std::string> values;
    // A missing key dumps as nothing, so a key that is absent and one that was never made compare
    // equal.
    if (!key) return values;
    for (const RegistryValue& v : key->values)
        values.push_back(v.name + "=" + std::to_string(static_cast<int>(v.type)) + ":" + v.text + ":" +
                         std::to_string(v.number));
    return values;
}

}  // namespace

struct UndoCase {
    const char* name;
    // Space is consumed file by file: 100 fails the program (1536), 1536+100 fails the uninstaller
    // (512), 1536+512+100 fails the library.
    std::size_t freeSpace;  // the file that does not fit fails
};

class FailedRunUndoTest : public InstallProductTest, public testing::WithParamInterface<UndoCase> {
protected:
    std::vector<std::string> Disk() {
        std::vector<std::string> all;
        for (const std::string& root : {ProgramFiles, CommonPrograms, UserPrograms, CommonDesktop,
                                        std::string("C:\\Games\\")})
            for (const std::string& line : Listing(fake.files, root)) all.push_back(line);
        return all;
    }
    std::vector<std::string> Registry() {
        // The native entry then the 32-bit entry, so a value moving between views would be
        // noticed.
        std::vector<std::string> all = Dump(UninstallEntry());
        for (const std::string& line : Dump(fake.registry.Key(RootKey::LocalMachine, WowEntry))) all.push_back(line);
        return all;
    }
};

// An earlier, smaller version with its entry (and a value this setup does not write), menu folder,
// shortcuts and desktop shortcut: after a file fails, all of it is back as it was.
TEST_P(FailedRunUndoTest, AnUpgradeThatFailsPutsTheEarlierVersionBack) {
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Морвален 1400");
    fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString", InstallFolder + "uninstall.exe");
    // A Dword and an older size among the earlier values, so the undo must restore types and
    // numbers too.
    fake.registry.SetDword(RootKey::LocalMachine, Entry, "VersionMajor", 1400);
    fake.registry.SetDword(RootKey::LocalMachine, Entry, "EstimatedSize", 1);
    fake.registry.SetString(RootKey::LocalMachine, Entry, "Comments", "kept by the list");
    // The program has attributes of its own, which Listing records, so they must come back as
    // well.
    fake.files.AddFile(InstallFolder + "Morvalen.exe", "MZ 1400", 0x21);
    fake.files.AddFile(InstallFolder + "uninstall.exe", "MZ un 1400");
    fake.files.AddFile(InstallFolder + "riched32.dll", "MZ re 1400");
    fake.files.AddFile(RussianMenu + "Морвален.lnk", "link 1400");
    fake.files.AddFile(RussianMenu + "Удаление программы.lnk", "unlink 1400");
    fake.files.AddFile(RussianMenu + "Интернет-сайт программы.url", "url 1400");
    fake.files.AddFile(UserPrograms + "Morvalen\\Morvalen.lnk", "user link 1300");
    fake.files.AddFile(CommonDesktop + "Морвален.lnk", "desktop 1400");
    StartSetup();
    ListTheCarriedFiles();
    // Snapshots taken after setup and before the run, with free space still unlimited.
    const std::vector<std::string> disk = Disk();
    const std::vector<std::string> registry = Registry();
    fake.files.freeSpace = GetParam().freeSpace;

    EXPECT_FALSE(InstallProduct(true));
    EXPECT_EQ(fake.desktop.boxes.back().text, NothingChangedRussian);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(Registry(), registry);
}

// A fresh installation into a folder the wizard made, with its parent: after a file fails, nothing
// of the run remains.
TEST_P(FailedRunUndoTest, AFreshInstallationThatFailsLeavesNothing) {
    // A user's folder with a file of its own beside where the target is made, which must survive
    // the undo.
    fake.files.AddDirectory("C:\\Games");
    fake.files.AddFile("C:\\Games\\save.dat", "the user's");
    StartSetup();
    const std::vector<std::string> disk = Disk();
    const std::vector<std::string> registry = Registry();
    CommonSettings.TargetFolder = "C:\\Games\\Studio\\Morvalen\\";
    // Both levels are recorded as made for the target, so the undo may remove them; the snapshot
    // was taken before either existed.
    CommonSettings.FoldersMadeForTarget = {"C:\\Games\\Studio", "C:\\Games\\Studio\\Morvalen"};
    fake.files.AddDirectory("C:\\Games\\Studio\\Morvalen");
    ListTheCarriedFiles();
    fake.files.freeSpace = GetParam().freeSpace;

    EXPECT_FALSE(InstallProduct(true));
    EXPECT_EQ(fake.desktop.boxes.back().text, NothingChangedRussian);
    EXPECT_EQ(Disk(), disk);
    EXPECT_EQ(Registry(), registry);
    // No entry existed before, so none may be left by the undone run.
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
}

INSTANTIATE_TEST_SUITE_P(Files, FailedRunUndoTest,
                         testing::Values(UndoCase{"Program", 100}, UndoCase{"Uninstaller", 1536 + 100},
                                         UndoCase{"Library", 1536 + 512 + 100}),
                         [](const testing::TestParamInfo<UndoCase>& info) { return info.param.name; });

// Undone as far as it can be: the earlier program is held open by someone else after the run put
// the new one in place. It stays new, the earlier one stays under its kept name, and the box says
// that not everything could be undone; everything else is back.
TEST_F(InstallProductTest, WhatCannotBeUndoneStaysAndTheBoxSaysSo) {
    fake.files.AddFile(InstallFolder + "Morvalen.exe", "MZ 1400");
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Морвален 1400");
    StartSetup();
    ListTheCarriedFiles();
    // The new program fits while the earlier one is kept aside, and the uninstaller then does not.
    fake.files.freeSpace = 1536 + 100 + 7;  // the program fits (the earlier one stays kept), the uninstaller not
    // The first box, the failed-file report, makes the program unwritable before the undo can put
    // the earlier one back.
    fake.desktop.onBox = [this](const platform::fake::FakeDesktop::Box&) {
        fake.files.unwritablePaths.insert(InstallFolder + "Morvalen.exe");
    };
    EXPECT_FALSE(InstallProduct(true));
    EXPECT_EQ(fake.desktop.boxes.back().text, "Установка не завершена.\r\nНе все изменения удалось отменить.");
    EXPECT_EQ(*fake.files.FileContent(InstallFolder + "Morvalen.exe"), std::string(1536, 'M'));
    // The earlier program stays under its kept name, so it is not lost.
    EXPECT_EQ(*fake.files.FileContent(InstallFolder + "~mvkept1.tmp"), "MZ 1400");
    EXPECT_EQ(UninstallEntry()->Find("DisplayName")->text, "Морвален 1400");
    // The entry is restored to its single earlier value, and the menu folder the run made is gone.
    EXPECT_EQ(UninstallEntry()->values.size(), 1u);
    EXPECT_FALSE(fake.files.DirectoryExists(RussianMenu));
}

// After a run that succeeded nothing kept aside remains anywhere.
TEST_F(InstallProductTest, ASuccessfulUpgradeLeavesNothingKeptAside) {
    fake.files.AddFile(InstallFolder + "Morvalen.exe", "MZ 1400");
    fake.files.AddFile(InstallFolder + "uninstall.exe", "MZ un 1400");
    fake.files.AddFile(RussianMenu + "Морвален.lnk", "link 1400");
    fake.files.AddFile(CommonDesktop + "Морвален.lnk", "desktop 1400");
    StartSetup();
    ListTheCarriedFiles();
    ASSERT_TRUE(InstallProduct(true));
    // No kept-aside or temporary name beginning "~mv" remains in any folder the run touched.
    for (const std::string& folder : {InstallFolder, CommonPrograms, CommonDesktop})
        for (const platform::FoundFile& found : fake.files.FindFiles(folder + "*.*", 0x37))
            EXPECT_EQ(found.name.find("~mv"), std::string::npos) << folder << found.name;
    // The journal of undoable steps is emptied once the run has succeeded.
    EXPECT_TRUE(InstallJournal.Steps().empty());
    EXPECT_EQ(*fake.files.FileContent(InstallFolder + "Morvalen.exe"), std::string(1536, 'M'));
}
