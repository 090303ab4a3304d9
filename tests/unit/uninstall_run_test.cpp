/*
 * Exercises the whole uninstall run against the fake platform, and checks the message boxes,
 * registry and files it leaves behind. Most tests follow the same order: lay out a fake system and
 * installation, start the uninstaller with a locale ID, build its context, queue answers on the
 * fake desktop, then call RunUninstall. The UninstallRunTest fixture bundles that start-up and the
 * shared checks for a run that must remove nothing. Parameterized suites cover both interface
 * languages, refusal boxes, menu folder order, and folders that must not pass as the product's.
 * The onBox and onStart hooks let a test inspect or change the machine while a box is open or a
 * process starts.
 */
#include <gtest/gtest.h>

#include "common/install_folder_identity.h"
#include "platform/fake/command_interpreter_fake.h"

#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/uninstall_confirmation.h"
#include "uninstaller/uninstall_context.h"
#include "uninstaller/uninstall_run.h"

namespace {

using platform::IdNo;
using platform::fake::FakeFileSystem;
using platform::IdYes;

// Expected Russian confirmation, built around the install folder; like the English one it breaks
// lines with a bare \n, which the first test checks.
const std::string RussianConfirmation =
    "Всё готово к удалению программы \"Морвален\".\n\n"
    "Будет удалён соответствующий пункт из меню программ,\n"
    "ярлык на Рабочем столе и всё из папки " + TestMachine::InstallFolder + ".\n\n"
    "Перед установкой новой версии программы удаление не требуется,\n"
    "если только Вы не хотите сбросить все настройки и наработанный материал.\n\n"
    "Действительно ли Вы вынуждены удалить программу?";

const std::string EnglishConfirmation =
    "All is ready to uninstall the Morvalen program.\n\n"
    "Respective item of Programs menu, a shortcut on Desktop\n"
    "and everything in " + TestMachine::InstallFolder + " are going to be deleted.\n\n"
    "No need to uninstall the program before installation of its new version,\n"
    "unless you want to reset all options and logs.\n\nAre you really to uninstall it?";

// The final messages, unlike the confirmations, break lines with \r\n, so the two kinds of text
// cannot share a formatter unchanged.
const std::string RussianFinal =
    "Программа удалена из системы.\r\n\r\n"
    "Если Вы сами создавали ярлыки для запуска программы,\r\nих придётся удалить вручную.";
const std::string EnglishFinal =
    "The program is now removed from your system.\r\n\r\n"
    "If you created any shortcuts for launching the program,\r\nyou may need to remove them manually.";

// Adds a start-up helper and the expectations shared by runs that are refused or declined.
class UninstallRunTest : public UninstallTest {
protected:
    // A machine with the product installed, the uninstaller started up to its context.
    void StartOnInstalledMachine(std::uint32_t lcid, const std::string& folder = InstallFolder) {
        // The layout must exist before StartUninstaller and BuildUninstallContext read it; a
        // failed context build ends the helper through ASSERT_TRUE.
        LayOutSystem();
        LayOutInstallation(folder);
        StartUninstaller(lcid);
        ASSERT_TRUE(BuildUninstallContext());
        // Clearing the log here means later call-order checks see only what RunUninstall itself
        // did, not the setup calls.
        fake.log.Clear();
    }

    // Every registry entry and shortcut of the product is still in place, and no script was started.
    void ExpectNothingRemoved() {
        EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
        EXPECT_TRUE(KeyHasValue(RootKey::CurrentUser, RunKey, "Morvalen"));
        EXPECT_TRUE(KeyHasValue(RootKey::CurrentUser, RunKey, "!Morvalen"));
        EXPECT_TRUE(fake.registry.KeyExists(RootKey::CurrentUser, MakerKey + "\\Morvalen"));
        EXPECT_TRUE(fake.registry.KeyExists(RootKey::Users, DefaultMakerKey + "\\Morvalen"));
        EXPECT_TRUE(fake.files.FileExists(CommonDesktop + "Morvalen.lnk"));
        EXPECT_TRUE(fake.files.FileExists(Startup + "Morvalen.lnk"));
        EXPECT_TRUE(fake.files.DirectoryExists(CommonPrograms + "Morvalen"));
        EXPECT_TRUE(fake.files.DirectoryExists(UserPrograms + "Морвален"));
        // A null script content means no clean-up script was written anywhere the test looks.
        EXPECT_EQ(ScriptContent(), nullptr);
        EXPECT_TRUE(fake.log.Starting("StartProcess").empty());
    }

    void ExpectFolderKept(const std::string& folder) {
        // The streamed name tells which of InstalledFiles went missing when one check fails.
        for (const std::string& name : InstalledFiles) EXPECT_TRUE(fake.files.FileExists(folder + name)) << name;
    }
};

// Calls only the text builders, with no context and no run, so the exact wording and code-page
// split are checked on their own.
TEST_F(UninstallRunTest, ConfirmationTextsAreExactInBothLanguages) {
    StartUninstaller(0x0419);
    const platform::Text russian = RussianConfirmationText(InstallFolder);
    EXPECT_EQ(russian.Joined(), RussianConfirmation);
    // Only the folder stays in the system's code page inside the Russian text.
    ASSERT_EQ(russian.Pieces().size(), 3u);
    EXPECT_EQ(russian.Pieces()[1].bytes, InstallFolder);
    EXPECT_EQ(russian.Pieces()[1].codePage, platform::SystemCodePage);
    EXPECT_EQ(russian.Pieces()[0].codePage, platform::RussianCodePage);
    EXPECT_EQ(russian.Pieces()[2].codePage, platform::RussianCodePage);
    EXPECT_EQ(EnglishConfirmationText(InstallFolder), EnglishConfirmation);
    // Both confirmations must be free of \r, since they use bare \n line breaks.
    EXPECT_EQ(EnglishConfirmation.find('\r'), std::string::npos);
    EXPECT_EQ(RussianConfirmation.find('\r'), std::string::npos);
}

// One language's expectations: the message-box function the fake records, both captions and texts,
// and the language value passed with the box. The texts are pointers to the namespace constants
// above.
struct LanguageCase {
    const char* name;
    std::uint32_t lcid;
    const char* function;
    const char* confirmationCaption;
    const std::string* confirmationText;
    std::uint16_t language;
    const char* finalCaption;
    const std::string* finalText;
};

class UninstallLanguageTest : public UninstallRunTest, public testing::WithParamInterface<LanguageCase> {};

// With Yes answered, the product's keys, values, shortcuts, menu folders and files go, and the
// neighbouring entries in the same keys stay.
TEST_P(UninstallLanguageTest, YesRemovesEverythingOfTheProductAndNothingElse) {
    const LanguageCase& l = GetParam();
    StartOnInstalledMachine(l.lcid);
    fake.desktop.answers = {IdYes};
    // The folder is removed before the final message; only the uninstaller's own file waits for
    // the script, which starts after the box is closed.
    bool removedBeforeFinalMessage = false;
    // The hook runs while a box is shown; the 0x42040 flags single out the final message, so the
    // state is sampled at exactly that moment.
    fake.desktop.onBox = [&](const platform::fake::FakeDesktop::Box& box) {
        if (box.flags != 0x42040) return;
        // At that point the script must already be written, no process started, the install folder
        // gone, and uninstall.exe moved into ScriptFolder.
        removedBeforeFinalMessage = ScriptContent() != nullptr && fake.log.Starting("StartProcess").empty() &&
                                    !fake.files.DirectoryExists(InstallFolder) &&
                                    fake.files.FileExists(ScriptFolder + "uninstall.exe");
    };
    EXPECT_TRUE(RunUninstall());

    // Exactly two boxes, the confirmation and the final message; a refusal or error box would make
    // this three or one.
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);
    const auto& confirmation = fake.desktop.boxes[0];
    EXPECT_EQ(confirmation.function, l.function);
    // Owner 0 means neither box is given a parent window.
    EXPECT_EQ(confirmation.owner, 0u);
    EXPECT_EQ(confirmation.caption, l.confirmationCaption);
    EXPECT_EQ(confirmation.text, *l.confirmationText);
    EXPECT_EQ(confirmation.flags, 0x42124u);
    EXPECT_EQ(confirmation.language, l.language);
    const auto& final = fake.desktop.boxes[1];
    EXPECT_EQ(final.function, l.function);
    EXPECT_EQ(final.owner, 0u);
    EXPECT_EQ(final.caption, l.finalCaption);
    EXPECT_EQ(final.text, *l.finalText);
    EXPECT_EQ(final.flags, 0x42040u);
    EXPECT_EQ(final.language, l.language);
    EXPECT_TRUE(removedBeforeFinalMessage);

    // The product's registry entries are gone; the maker's key and its neighbours stay.
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
    // Deleting the product's entry must leave sibling entries under the Uninstall key in place.
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, UninstallKey + "\\Other"));
    EXPECT_FALSE(KeyHasValue(RootKey::CurrentUser, RunKey, "Morvalen"));
    EXPECT_FALSE(KeyHasValue(RootKey::CurrentUser, RunKey, "!Morvalen"));
    EXPECT_TRUE(KeyHasValue(RootKey::CurrentUser, RunKey, "Other"));
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::CurrentUser, MakerKey + "\\Morvalen"));
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::CurrentUser, MakerKey + "\\Another"));
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::Users, DefaultMakerKey + "\\Morvalen"));
    // Only the product's subkey is deleted under the default user's maker key; the maker key
    // itself stays.
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::Users, DefaultMakerKey));

    // Shortcuts and menu folders under both names are gone, others stay.
    for (const std::string& desktop : {CommonDesktop, UserDesktop}) {
        EXPECT_FALSE(fake.files.FileExists(desktop + "Morvalen.lnk"));
        EXPECT_FALSE(fake.files.FileExists(desktop + "Морвален.lnk"));
        EXPECT_TRUE(fake.files.FileExists(desktop + "Other.lnk"));
    }
    EXPECT_FALSE(fake.files.FileExists(Startup + "Morvalen.lnk"));
    for (const std::string& root : {CommonPrograms, UserPrograms}) {
        EXPECT_FALSE(fake.files.DirectoryExists(root + "Morvalen"));
        EXPECT_FALSE(fake.files.DirectoryExists(root + "Морвален"));
    }
    EXPECT_TRUE(fake.files.FileExists(CommonPrograms + "Other\\Other.lnk"));

    // Each file went by its own handle, the uninstaller's into the clean-up folder; the script is started last.
    const std::string inFolder = "(" + FakeFileSystem::Normal(WithoutBackslash(InstallFolder));
    const std::string deleted = "HeldDeleteFile" + inFolder, moved = "HeldMoveFile" + inFolder,
                      removed = "HeldRemoveIfEmpty" + inFolder;
    // The order is the two deletes, then the move of uninstall.exe to the script folder, and last
    // the remove-if-empty on the folder itself.
    EXPECT_EQ(CallsStarting({deleted.c_str(), moved.c_str(), removed.c_str()}),
              (std::vector<std::string>{"HeldDeleteFile(" + FakeFileSystem::Normal(InstallFolder + "Morvalen.exe") + ")",
                                        "HeldDeleteFile(" + FakeFileSystem::Normal(InstallFolder + "riched32.dll") + ")",
                                        "HeldMoveFile(" + FakeFileSystem::Normal(InstallFolder + "uninstall.exe") + "," +
                                            FakeFileSystem::Normal(ScriptFolder + "uninstall.exe") + ")",
                                        "HeldRemoveIfEmpty(" + FakeFileSystem::Normal(InstallFolder) + ")"}));
    // The moved uninstaller keeps its bytes, so the script can still find and delete the same file
    // later.
    EXPECT_EQ(*fake.files.FileContent(ScriptFolder + "uninstall.exe"), "bytes of uninstall.exe");
    // Starting the script must be the very last recorded call, after the final box closed.
    EXPECT_EQ(fake.log.Calls().back(), ScriptStartCall());
}

// The name generator makes the instances read as .../Russian and .../English in test output.
INSTANTIATE_TEST_SUITE_P(
    Languages, UninstallLanguageTest,
    testing::Values(LanguageCase{"Russian", 0x0419, "MessageBoxExW", "Подумайте лучше", &RussianConfirmation, 0x0019,
                                 "Морвален", &RussianFinal},
                    LanguageCase{"English", 0x0409, "MessageBoxW", "Think it over", &EnglishConfirmation, 0,
                                 "Morvalen", &EnglishFinal}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// Each of the five removals sets its root, opens its key without creating it, acts, and closes,
// all in a fixed order. That order is the Uninstall entry, the "!Morvalen" and "Morvalen" Run
// values, then the maker key under HKCU and under the default user.
TEST_F(UninstallRunTest, RegistryStepsRunInOrderEachInItsOwnKey) {
    StartOnInstalledMachine(0x0419);
    fake.desktop.answers = {IdYes};
    ASSERT_TRUE(RunUninstall());
    const std::string cv = CurrentVersion + "\\";
    EXPECT_EQ(CallsStarting({"Registry."}),
              (std::vector<std::string>{
                  "Registry.SetRootKey(HKLM)", "Registry.OpenKey(" + cv + "Uninstall\\,no-create)",
                  "Registry.DeleteKey(Morvalen)", "Registry.CloseKey()",
                  "Registry.SetRootKey(HKCU)", "Registry.OpenKey(" + cv + "Run,no-create)",
                  "Registry.DeleteValue(!Morvalen)", "Registry.CloseKey()",
                  "Registry.SetRootKey(HKCU)", "Registry.OpenKey(" + cv + "Run,no-create)",
                  "Registry.DeleteValue(Morvalen)", "Registry.CloseKey()",
                  "Registry.SetRootKey(HKCU)", "Registry.OpenKey(\\Software\\Q's,no-create)",
                  "Registry.DeleteKey(Morvalen)", "Registry.CloseKey()",
                  "Registry.SetRootKey(HKU)", "Registry.OpenKey(.DEFAULT\\Software\\Q's,no-create)",
                  "Registry.DeleteKey(Morvalen)", "Registry.CloseKey()"}));
}

// Only uninstall.exe exists, running from the install folder, and no product keys or values were
// laid out. The run still succeeds and still ends by starting the script.
TEST_F(UninstallRunTest, MissingKeysAndValuesPassSilently) {
    LayOutSystem();
    fake.files.AddFile(InstallFolder + "uninstall.exe", "MZ");
    fake.files.runningProgram = InstallFolder + "uninstall.exe";
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_TRUE(fake.log.Starting("Registry.DeleteValue").empty());  // Run has no key to open
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);
    EXPECT_EQ(fake.desktop.boxes[1].text, EnglishFinal);
    EXPECT_EQ(fake.log.Calls().back(), ScriptStartCall());
}

TEST_F(UninstallRunTest, OutsideNtTheFirstAutostartValueIsInRunServices) {
    // With this version set for both fields, "!Morvalen" is expected in RunServices rather than
    // Run. The test plants a value there and also keeps the one LayOutInstallation put under Run.
    fake.system.extendedVersion = fake.system.basicVersion = platform::VersionInfo{1, 4, 10};
    LayOutSystem();
    LayOutInstallation();
    fake.registry.SetString(RootKey::CurrentUser, RunServicesKey, "!Morvalen", "C:\\x.exe");
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    fake.desktop.answers = {IdYes};
    ASSERT_TRUE(RunUninstall());
    // The RunServices value is deleted while "!Morvalen" under Run survives, so only one key is
    // tried for that value; "Morvalen" is still removed from Run.
    EXPECT_FALSE(KeyHasValue(RootKey::CurrentUser, RunServicesKey, "!Morvalen"));
    EXPECT_TRUE(KeyHasValue(RootKey::CurrentUser, RunKey, "!Morvalen"));
    EXPECT_FALSE(KeyHasValue(RootKey::CurrentUser, RunKey, "Morvalen"));
    // Without "Common Programs" the all-users menu folders are the user's.
    EXPECT_EQ(Marked(UninstallContext.MenuFolder), MarkedFixedName(UserPrograms, "Морвален\\"));
    // The all-users Programs folder is not the one the context names here, so its Morvalen folder
    // is left alone.
    EXPECT_TRUE(fake.files.DirectoryExists(CommonPrograms + "Morvalen"));
}

TEST_F(UninstallRunTest, ShortcutFilesAreDeletedInOrderAndStartupOnlyWhenItExists) {
    StartOnInstalledMachine(0x0419);
    fake.desktop.answers = {IdYes};
    ASSERT_TRUE(RunUninstall());
    // Desktop shortcuts are deleted by their marked fixed names, the Latin name before the
    // Cyrillic one, common desktop first. Startup is deleted by plain path.
    EXPECT_EQ(CallsStarting({"DeleteFile("}),
              (std::vector<std::string>{"DeleteFile(" + MarkedFixedName(CommonDesktop, "Morvalen.lnk") + ")",
                                        "DeleteFile(" + MarkedFixedName(CommonDesktop, "Морвален.lnk") + ")",
                                        "DeleteFile(" + MarkedFixedName(UserDesktop, "Morvalen.lnk") + ")",
                                        "DeleteFile(" + MarkedFixedName(UserDesktop, "Морвален.lnk") + ")",
                                        "DeleteFile(" + Startup + "Morvalen.lnk)"}));

    // The first run moved uninstall.exe away; putting it back lets a second run proceed on the
    // same machine.
    fake.files.AddFile(InstallFolder + "uninstall.exe", "MZ");
    fake.log.Clear();
    fake.desktop.answers = {IdYes};
    ASSERT_TRUE(RunUninstall());  // a second run: the Startup shortcut is gone now
    // Four calls: the desktop deletions are issued again whether or not the files exist, but the
    // missing Startup shortcut is skipped.
    EXPECT_EQ(CallsStarting({"DeleteFile("}).size(), 4u);
}

TEST_F(UninstallRunTest, ShortcutsOfFoldersTheRegistryDoesNotNameAreSkipped) {
    LayOutSystem();
    LayOutInstallation();
    // Only the all-users desktop is known; nothing is looked for under an empty folder.
    fake.registry.DeleteTree(platform::fake::FakeRegistryStore::KeyId(RootKey::CurrentUser, ShellFolders));
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    fake.desktop.answers = {IdYes};
    fake.log.Clear();
    ASSERT_TRUE(RunUninstall());
    // With the per-user shell folders deleted, only the common desktop yields shortcut deletions.
    EXPECT_EQ(CallsStarting({"DeleteFile("}),
              (std::vector<std::string>{"DeleteFile(" + MarkedFixedName(CommonDesktop, "Morvalen.lnk") + ")",
                                        "DeleteFile(" + MarkedFixedName(CommonDesktop, "Морвален.lnk") + ")"}));
    // The per-user menu folders would be relative paths: they are not touched.
    EXPECT_EQ(MenuFoldersHeld(),
              (std::vector<std::string>{"HoldFolder(" + MarkedFixedName(CommonPrograms, "Морвален") + ")",
                                        "HoldFolder(" + MarkedFixedName(CommonPrograms, "Morvalen") + ")"}));
}

// The expected order of the two all-users menu folder names for one interface language.
struct MenuOrderCase {
    const char* name;
    std::uint32_t lcid;
    const char* allUsersFirst;
    const char* allUsersSecond;
};

class UninstallMenuOrderTest : public UninstallRunTest, public testing::WithParamInterface<MenuOrderCase> {};

// The user's menu folders always go Latin then Cyrillic; only the all-users pair follows the
// interface language.
TEST_P(UninstallMenuOrderTest, MenuFoldersAreRemovedInTheOrderOfTheInterfaceLanguage) {
    const MenuOrderCase& m = GetParam();
    StartOnInstalledMachine(m.lcid);
    fake.desktop.answers = {IdYes};
    ASSERT_TRUE(RunUninstall());
    EXPECT_EQ(MenuFoldersHeld(),
              (std::vector<std::string>{"HoldFolder(" + MarkedFixedName(UserPrograms, "Morvalen") + ")",
                                        "HoldFolder(" + MarkedFixedName(UserPrograms, "Морвален") + ")",
                                        "HoldFolder(" + MarkedFixedName(CommonPrograms, m.allUsersFirst) + ")",
                                        "HoldFolder(" + MarkedFixedName(CommonPrograms, m.allUsersSecond) + ")"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallMenuOrderTest,
                         testing::Values(MenuOrderCase{"Russian", 0x0419, "Морвален", "Morvalen"},
                                         MenuOrderCase{"English", 0x0409, "Morvalen", "Морвален"}),
                         [](const testing::TestParamInfo<MenuOrderCase>& info) { return info.param.name; });

TEST_F(UninstallRunTest, NoOtherAnswerThanYesRemovesAnything) {
    // Covers No, a closed box (2) and OK; any of them must end the run with nothing touched.
    for (int answer : {IdNo, 2 /* closed */, platform::IdOk}) {
        StartOnInstalledMachine(0x0419);
        // Boxes from the previous answer are cleared so the count of one covers only this run's
        // confirmation.
        fake.desktop.boxes.clear();
        fake.desktop.answers = {answer};
        EXPECT_FALSE(RunUninstall()) << answer;
        EXPECT_EQ(fake.desktop.boxes.size(), 1u) << answer;
        ExpectNothingRemoved();
        ExpectFolderKept(InstallFolder);
    }
}

// A refusal scenario: either no rights to the CurrentVersion key or a missing folder, with the
// expected error text and caption.
struct RefusalCase {
    const char* name;
    bool withoutRights;  // else the entry's folder is missing
    std::uint32_t lcid;
    const char* text;
    const char* caption;
};

class UninstallRefusalTest : public UninstallRunTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(UninstallRefusalTest, ShowsOneErrorBoxAndRemovesNothing) {
    const RefusalCase& r = GetParam();
    // The missing-folder case uses a folder on D: so its path in the error text differs from the
    // default install folder.
    const std::string folder = r.withoutRights ? InstallFolder : "D:\\Apps\\Morvalen\\";
    LayOutSystem();
    LayOutInstallation(folder);
    // Making the CurrentVersion key unopenable under HKLM stands for running without rights; the
    // other case lays out the folder and then removes it.
    if (r.withoutRights)
        fake.registry.unopenableKeys.insert("HKLM\\" + CurrentVersion);
    else
        fake.files.RemoveTree(folder);
    StartUninstaller(r.lcid);
    ASSERT_TRUE(BuildUninstallContext());
    // No answers are queued, so the error box must come before any confirmation is asked.
    EXPECT_FALSE(RunUninstall());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    const auto& box = fake.desktop.boxes[0];
    // Both refusals share these flags, unlike the confirmation and final boxes.
    EXPECT_EQ(box.flags, 0x200010u);
    EXPECT_EQ(box.text, r.text);
    EXPECT_EQ(box.caption, r.caption);
    ExpectNothingRemoved();
    // Only the rights case still has a folder to check; in the other case it was removed on
    // purpose.
    if (r.withoutRights) ExpectFolderKept(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UninstallRefusalTest,
    testing::Values(
        RefusalCase{"NoRightsRussian", true, 0x0419, "У Вас нет права удалять программы!", "Морвален"},
        RefusalCase{"NoRightsEnglish", true, 0x0409, "You have no right to uninstall applications!", "Morvalen"},
        RefusalCase{"FolderMissingRussian", false, 0x0419,
                    "Не удалось найти папку D:\\Apps\\Morvalen\\\nудаляемой программы Morvalen", "Морвален"},
        RefusalCase{"FolderMissingEnglish", false, 0x0409,
                    "Can't find D:\\Apps\\Morvalen\\ folder\nof the Morvalen program.", "Morvalen"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Two runs on one machine: the first is declined to capture the confirmation, then the folder is
// removed so the second shows the missing-folder error. In markedText the converted pieces appear
// as {1251:...} and the folder appears bare.
TEST_F(UninstallRunTest, RussianTextsKeepTheFolderInTheSystemsCodePage) {
    // The folder is the system's text; only the sentences around it are converted from Windows-1251.
    const std::string folder = "D:\\Apps\\Morvalen\\";
    LayOutSystem();
    LayOutInstallation(folder);
    StartUninstaller(0x0419);
    ASSERT_TRUE(BuildUninstallContext());
    fake.desktop.answers = {IdNo};
    EXPECT_FALSE(RunUninstall());
    fake.files.RemoveTree(folder);
    EXPECT_FALSE(RunUninstall());
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);
    EXPECT_EQ(fake.desktop.boxes[0].markedCaption, "{1251:Подумайте лучше}");
    EXPECT_NE(fake.desktop.boxes[0].markedText.find("всё из папки }" + folder + "{1251:.\n\n"), std::string::npos);
    EXPECT_EQ(fake.desktop.boxes[1].markedText,
              "{1251:Не удалось найти папку }" + folder + "{1251:\nудаляемой программы Morvalen}");
}

// The parameter is a recorded install folder that is not the product's own.
class UninstallTamperedEntryTest : public UninstallRunTest, public testing::WithParamInterface<const char*> {};

// The folder is created first, so the rejection comes from the path itself and not from its
// absence; the error box is the missing-folder one.
TEST_P(UninstallTamperedEntryTest, FolderThatIsNotTheProductsIsNotFound) {
    const std::string folder = GetParam();
    fake.files.AddDirectory(folder);
    StartOnInstalledMachine(0x0409, folder);
    fake.desktop.answers = {IdYes};
    EXPECT_FALSE(RunUninstall());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "Can't find " + folder + " folder\nof the Morvalen program.");
    ExpectNothingRemoved();
    ExpectFolderKept(folder);
}

INSTANTIATE_TEST_SUITE_P(Entries, UninstallTamperedEntryTest,
                         testing::Values("C:\\Windows\\", "C:\\", "C:\\Program Files\\Morvalen\\..\\..\\Windows\\",
                                         "\\\\morvalen\\share\\", "Morvalen\\"),
                         FolderCaseName);

// The folder name differs in letter case and lies on another volume, yet it is still accepted and
// removed.
TEST_F(UninstallRunTest, ProductFolderOfAnyLetterCaseOnAnotherVolumeIsRemoved) {
    // The Temp folder lies on C:, the installation on D:: a running program's file cannot move
    // across volumes, so it waits in a clean-up folder at the root of D:.
    const std::string folder = "D:\\Tools\\MORVALEN (old)\\";
    StartOnInstalledMachine(0x0409, folder);
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_FALSE(fake.files.DirectoryExists(folder));
    // No script folder is made in Temp; the waiting folder is made on D: instead.
    EXPECT_TRUE(ScriptFolders().empty());
    const std::string waiting = "D:\\mv-08090a0b0c0d0e0f\\";
    EXPECT_EQ(*fake.files.FileContent(waiting + "uninstall.exe"), "bytes of uninstall.exe");
    // Per SDDL, the waiting folder gets a protected DACL that gives only Administrators and SYSTEM
    // full access, inherited by its files and subfolders.
    EXPECT_EQ(fake.files.Security(waiting), "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)");
    // The script sits beside the waiting uninstaller in the same folder.
    ASSERT_NE(fake.files.FileContent(waiting + "q's_unin.cmd"), nullptr);
    EXPECT_EQ(fake.desktop.boxes.back().text, EnglishFinal);
}

TEST_F(UninstallRunTest, WithoutATempFolderTheUninstallerWaitsAtTheRootOfItsVolume) {
    StartOnInstalledMachine(0x0419);
    // Temp points to a folder that does not exist, so names tried inside it fail and the fallback
    // is the root of C:.
    UninstallContext.TempFolder = "C:\\Gone\\";
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_EQ(fake.desktop.boxes.size(), 2u);
    EXPECT_EQ(fake.desktop.boxes[1].text, RussianFinal);
    EXPECT_FALSE(fake.files.DirectoryExists(InstallFolder));
    // The eight fresh names tried in the missing Temp folder took the first 64 random bytes.
    EXPECT_TRUE(fake.files.FileExists("C:\\mv-4041424344454647\\uninstall.exe"));
    // The script is started through cmd.exe with AutoRun skipped (/d), extensions on and delayed
    // expansion off, in the system folder.
    EXPECT_EQ(fake.log.Calls().back(), "StartProcess(" + SystemFolder + "\\cmd.exe|\"" + SystemFolder +
                                           "\\cmd.exe\" /d /e:on /v:off /c \"\"C:\\mv-4041424344454647\\q's_unin.cmd\"\"|" +
                                           SystemFolder + "|0)");
}

TEST_F(UninstallRunTest, WhereNoCleanUpFolderCanBeMadeTheFinalMessageSaysTheFolderStays) {
    StartOnInstalledMachine(0x0419);
    // With no Temp folder and a failing random source, no clean-up folder name can be made at all.
    UninstallContext.TempFolder = "";
    fake.system.randomFails = true;
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    ASSERT_EQ(fake.desktop.boxes.size(), 2u);
    // The final text gains a closing sentence naming the folder that could not be removed, with
    // the folder again outside the 1251 pieces.
    EXPECT_EQ(fake.desktop.boxes[1].markedText,
              "{1251:Программа удалена из системы.\r\n\r\n"
              "Если Вы сами создавали ярлыки для запуска программы,\r\nих придётся удалить вручную.\r\n\r\nПапку }" +
                  InstallFolder + "{1251: удалить не удалось; удалите её, пожалуйста, сами.}");
    // No script is started, so uninstall.exe stays in the install folder while the other files are
    // deleted.
    EXPECT_TRUE(fake.log.Starting("StartProcess").empty());
    EXPECT_EQ(fake.files.Subfolders(InstallFolder).size(), 0u);
    EXPECT_TRUE(fake.files.FileExists(InstallFolder + "uninstall.exe"));
    EXPECT_FALSE(fake.files.FileExists(InstallFolder + "Morvalen.exe"));
}

// ---- the folder is the one the setup made, reached without a link

struct UntrustedCase {
    const char* name;
    std::function<void(platform::fake::FakePlatform&)> arrange;  // after the context is built
};

class UninstallUntrustedFolderTest : public UninstallRunTest, public testing::WithParamInterface<UntrustedCase> {};

TEST_P(UninstallUntrustedFolderTest, IsNotFoundAndNothingIsRemoved) {
    LayOutSystem();
    LayOutInstallation();
    // The entry records the folder's identity, so every later change to what sits at that path
    // must fail the identity check.
    fake.registry.SetString(RootKey::LocalMachine, Entry, "InstallFolderId", InstallFolderIdText(fake.files.IdOf(InstallFolder)));
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    // Runs between context and run, so the context holds the original identity while the disk or
    // the context now differs.
    GetParam().arrange(fake);
    fake.desktop.answers = {IdYes};
    EXPECT_FALSE(RunUninstall());
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].text, "Can't find " + InstallFolder + " folder\nof the Morvalen program.");
    ExpectNothingRemoved();
    // None of the destructive calls may appear, not even a shortcut deletion or the writing of the
    // script.
    EXPECT_TRUE(CallsStarting({"HeldDeleteFile", "HeldMoveFile", "HeldRemoveIfEmpty", "DeleteFile", "WriteNewFile",
                               "CreateSecuredDirectory", "StartProcess"})
                    .empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallUntrustedFolderTest,
    testing::Values(
        UntrustedCase{"LinkInPlaceOfTheFolder", [](auto& f) { f.files.AddLink(TestMachine::InstallFolder); }},
        UntrustedCase{"LinkAsAParentFolder", [](auto& f) { f.files.AddLink(TestMachine::ProgramFiles); }},
        UntrustedCase{"AnotherFolderInItsPlace",
                      [](auto& f) {
                          // Replaces the folder with a fresh one holding someone else's file, so
                          // its identity no longer matches the recorded one.
                          f.files.RemoveTree(TestMachine::InstallFolder);
                          f.files.AddFile(TestMachine::InstallFolder + "ledger.xls", "someone's");
                      }},
        UntrustedCase{"RecordedIdentityOfAnotherForm",
                      [](auto&) { UninstallContext.InstallFolderId = platform::FileId{0x63, 0xFFFF}; }}),
    [](const testing::TestParamInfo<UntrustedCase>& info) { return info.param.name; });

// The positive counterpart: a recorded identity read back by BuildUninstallContext that matches
// the folder lets the removal go ahead.
TEST_F(UninstallRunTest, RecordedIdentityOfTheSameFolderIsRemoved) {
    LayOutSystem();
    LayOutInstallation();
    fake.registry.SetString(RootKey::LocalMachine, Entry, "InstallFolderId", InstallFolderIdText(fake.files.IdOf(InstallFolder)));
    StartUninstaller(0x0409);
    ASSERT_TRUE(BuildUninstallContext());
    EXPECT_EQ(UninstallContext.InstallFolderId, fake.files.IdOf(InstallFolder));
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_FALSE(fake.files.DirectoryExists(InstallFolder));
}

// The fake interpreter really runs the script when the process starts, while onBox writes new
// copies of the product's files during the final message. The script must not delete those new
// files.
TEST_F(UninstallRunTest, WhatASetupWritesWhileTheFinalMessageIsOpenStays) {
    StartOnInstalledMachine(0x0419);
    fake.desktop.answers = {IdYes};
    platform::fake::FakeCommandInterpreter interpreter(fake.files, fake.system, oemText);
    fake.system.onStart = [&](const std::string&, const std::string&, const std::string& directory) {
        interpreter.RunScript(ScriptFolder + "q's_unin.cmd", directory);
    };
    fake.desktop.onBox = [&](const platform::fake::FakeDesktop::Box& box) {
        if (box.flags != 0x42040) return;
        for (const std::string& name : InstalledFiles) fake.files.AddFile(InstallFolder + name, "the new " + name);
    };
    EXPECT_TRUE(RunUninstall());
    // No command in the script may fail under the fake interpreter.
    EXPECT_TRUE(interpreter.failures.empty());
    for (const std::string& name : InstalledFiles) {
        const std::string* content = fake.files.FileContent(InstallFolder + name);
        // "(deleted)" shows up in the failure output when a new file was removed.
        EXPECT_EQ(content ? *content : "(deleted)", "the new " + name);
    }
    // The script also removes its own clean-up folder.
    EXPECT_TRUE(ScriptFolders().empty());
}

TEST_F(UninstallRunTest, SubfolderReadOnlyAndHeldFilesStayAndSoDoesTheFolder) {
    StartOnInstalledMachine(0x0409);
    // A subfolder with a user file, read-only and hidden files (attribute bits 0x21 and 0x22) and
    // a file that cannot be written are added before the run.
    fake.files.AddFile(InstallFolder + "Data\\notes.txt", "the user's notes");
    fake.files.AddFile(InstallFolder + "readonly.dat", "r", 0x21);
    fake.files.AddFile(InstallFolder + "hidden.dat", "h", 0x22);
    fake.files.AddFile(InstallFolder + "helper.exe", "MZ");
    fake.files.unwritablePaths.insert(InstallFolder + "helper.exe");
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    // Subfolder contents, the read-only file and the unwritable file are kept; the hidden file is
    // deleted like the product's own.
    for (const char* kept : {"Data\\notes.txt", "readonly.dat", "helper.exe"})
        EXPECT_TRUE(fake.files.FileExists(InstallFolder + kept)) << kept;
    for (const char* gone : {"Morvalen.exe", "riched32.dll", "uninstall.exe", "hidden.dat"})
        EXPECT_FALSE(fake.files.FileExists(InstallFolder + gone)) << gone;
    EXPECT_TRUE(fake.files.FileExists(ScriptFolder + "uninstall.exe"));
    // Kept files do not change the final message, unlike the failed clean-up-folder case.
    EXPECT_EQ(fake.desktop.boxes.back().text, EnglishFinal);
}

// When the uninstaller runs from outside the install folder, nothing needs to wait. The folder is
// deleted directly, no script is made, and the running copy stays.
TEST_F(UninstallRunTest, UninstallerStartedFromElsewhereDeletesTheFolderWithoutAScript) {
    StartOnInstalledMachine(0x0409);
    fake.files.AddFile("C:\\Downloads\\uninstall.exe", "MZ");
    fake.files.runningProgram = "C:\\Downloads\\uninstall.exe";
    fake.desktop.answers = {IdYes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_FALSE(fake.files.DirectoryExists(InstallFolder));
    EXPECT_TRUE(ScriptFolders().empty());
    EXPECT_TRUE(fake.log.Starting("StartProcess").empty());
    EXPECT_TRUE(fake.files.FileExists("C:\\Downloads\\uninstall.exe"));
}

}  // namespace
