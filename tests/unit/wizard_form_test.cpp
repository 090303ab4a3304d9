// The setup form's handlers on the component layer, with the form and file-system fakes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <iterator>

#include "install/install_folder.h"
#include "platform/fake/form_fake.h"
#include "setup/wizard/MVSetupForm.h"
#include "setup/wizard/setup_form_results.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

// tests/licence.txt, which the end-to-end tests read too, as the form holds it: Windows-1251,
// lines ending in CR LF.
std::string LicenceText() {
    // Binary mode keeps the file's bytes as they are. The text is then converted from UTF-8 and
    // its line ends rebuilt below.
    std::ifstream file(MV_SOURCE_DIR "/tests/licence.txt", std::ios::binary);
    std::string utf8((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!utf8.empty() && utf8.back() == '\n') utf8.pop_back();
    // The output buffer is as long as the UTF-8 input. That is enough, because CP1251 uses one
    // byte per character and UTF-8 at least one; "Л", for example, is 2 bytes in and 1 byte out.
    iconv_t convert = iconv_open("CP1251", "UTF-8");
    std::string text(utf8.size(), '\0');
    char* in = utf8.data();
    char* out = text.data();
    std::size_t inLeft = utf8.size(), outLeft = text.size();
    // iconv returns (size_t)-1 when a character cannot be converted or the input is cut short.
    const bool converted = iconv(convert, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(convert);
    // A failed conversion or an empty file gives a placeholder text. The memo comparison then
    // fails visibly instead of matching two empty strings.
    if (!converted || utf8.empty()) return "(tests/licence.txt could not be read)";
    // `outLeft` counts the unused bytes at the end of the buffer; they are cut off here.
    text.resize(text.size() - outLeft);
    std::string crlf;
    // Each LF becomes CR LF, so "a\nb" turns into "a\r\nb". The trailing newlines were stripped
    // first, so the result ends without a line break.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// Expected texts of the three warning boxes, in the form's Windows-1251 bytes as the tests compare
// them.
const char* const FolderWordWarning =
    "Строка пути к папке с установленной программой обязательно должна содержать в себе слово \"Morvalen\"!";
const char* const CannotCreateWarning = "Папку с таким именем создать невозможно!";
const char* const ThroughLinkWarning =
    "Папка или одна из папок над ней является ссылкой на другое место!\r\nВыберите другую папку.";

// Fixture for the form's handlers. TestMachine supplies InstallFolder and the other machine
// values, and `forms` shares `fake.log` so that form calls and file calls form one ordered log.
class SetupFormTest : public PlatformTest, public TestMachine {
protected:
    SetupFormTest() : forms(fake.log) {
        StartCommonModules();
        // FormCreate is expected to put this folder into the path field, as
        // FormCreateFillsEveryTextByteForByte checks.
        CommonSettings.TargetFolder = InstallFolder;
        // The flags start opposite to what FormCreate must make of them.
        SettingsConfirmed = true;
        CreateDesktopIcon = false;
        RunAfterInstall = false;
    }

    // Runs the form's create handler through the fake application. Until this is called, the texts
    // and result flags are not set.
    void Create() { forms.application.CreateForm(form); }

    // `checked` is set before Click so the handler reads the new state. OptionBoxesSetTheirResults
    // shows that the handler follows `checked`, and that Click does not toggle it.
    void AcceptAgreement() {
        form.LicenceCheckBox.checked = true;
        form.LicenceCheckBox.Click();
    }

    // Created, agreement accepted, "Далее" pressed once: the settings page.
    void OpenSettingsPage() {
        // Page 2 is reachable only after the tick: before it, "Далее" is disabled.
        Create();
        AcceptAgreement();
        form.NextBitBtn.Click();
    }

    // Types `folder` into the field of the settings page and presses "Далее".
    void TryFolder(const std::string& folder) {
        // Writes the field directly, as if typed, so the next click validates exactly this text.
        form.PathLabeledEdit.text = folder;
        form.NextBitBtn.Click();
    }

    // Every box the fake desktop showed, in order. Comparing the whole list makes an extra or
    // repeated warning fail the test.
    std::vector<std::string> WarningTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : fake.desktop.boxes) texts.push_back(box.text);
        return texts;
    }

    platform::fake::FakeFormPlatform forms;
    // Declared after `forms`, so the form is built after the fake platform and destroyed before
    // it.
    TSetupForm form;
};

// The expected list follows the member order of the form class, not the order of the controls on
// screen.
TEST_F(SetupFormTest, ComponentsAreMadeInTheOrderOfTheFormClass) {
    const std::vector<forms::Control*> expected{
        &form.TitleLabel,       &form.LicenceMemo,  &form.LicenceCheckBox,     &form.BottomPanel,
        &form.AdvancedGroupBox, &form.PathLabeledEdit, &form.PathBitBtn,       &form.DesktopIconCheckBox,
        &form.CancelBitBtn,     &form.NextBitBtn,   &form.PreLicenceLabel,     &form.BrandImage,
        &form.RunCheckBox};
    EXPECT_EQ(form.Components(), expected);
}

// Texts are compared as the form's Windows-1251 bytes. The path field shows TargetFolder as the
// fixture set it, and the first focus is on the licence memo.
TEST_F(SetupFormTest, FormCreateFillsEveryTextByteForByte) {
    Create();
    EXPECT_EQ(form.caption, "Морвален");
    EXPECT_EQ(forms.application.title, "Морвален");
    EXPECT_EQ(form.TitleLabel.text, "Подготовка к установке программы Морвален версии 1500");
    EXPECT_EQ(form.PreLicenceLabel.text,
              "Лицензионное соглашение с конечным пользователем на использование программного обеспечения "
              "\"Морвален\":");
    EXPECT_EQ(form.LicenceCheckBox.text,
              "подтверждаю, что соглашение прочитано полностью, все его положения приняты.");
    EXPECT_EQ(form.AdvancedGroupBox.text, "Настройки установки");
    EXPECT_EQ(form.PathLabeledEdit.text, InstallFolder);
    EXPECT_EQ(form.PathLabeledEdit.labelText, "Папка, в которую будет установлена программа:");
    EXPECT_EQ(form.PathLabeledEdit.hint, FolderWordWarning);
    EXPECT_EQ(form.DesktopIconCheckBox.text, "поместить ярлык для запуска программы на \"Рабочий стол\"");
    EXPECT_EQ(form.RunCheckBox.text, "запустить программу по окончании её установки");
    EXPECT_EQ(form.CancelBitBtn.text, "Отмена");
    EXPECT_EQ(form.NextBitBtn.text, "Далее");
    EXPECT_EQ(form.PathBitBtn.text, "...");
    EXPECT_EQ(form.activeControl, &form.LicenceMemo);
}

// The caption and every fixed text are marked 1251. The path field's own text keeps the system
// code page, while its label and hint are still 1251.
TEST_F(SetupFormTest, EveryFixedTextReachesItsWindowFromWindows1251AndTheFolderStaysInTheSystemCodePage) {
    Create();
    EXPECT_EQ(forms::CaptionCodePage(form), 1251u);
    for (const forms::Control* control : form.Components()) {
        // The path field is checked separately below, and images carry no text.
        if (control == &form.PathLabeledEdit || control->kind() == forms::Kind::Image) continue;
        EXPECT_EQ(forms::TextCodePage(*control), 1251u) << control->text;
    }
    // What the user types or picks is the ANSI TargetFolder; its label and hint are the form's own.
    EXPECT_EQ(forms::TextCodePage(form.PathLabeledEdit), forms::SystemCodePage);
    EXPECT_EQ(forms::LabelCodePage(form.PathLabeledEdit), 1251u);
    EXPECT_EQ(forms::HintCodePage(form.PathLabeledEdit), 1251u);
}

// The memo text must match tests/licence.txt after conversion to CP1251 with CR LF line ends.
TEST_F(SetupFormTest, LicenceMemoJoinsTheFiveSegmentsWithTheFolderRuleAsClauseThree) {
    Create();
    const std::string expected = LicenceText();
    EXPECT_EQ(form.LicenceMemo.text, expected);
}

// Each check box's width is its caption measured in the form's font, plus 24.
TEST_F(SetupFormTest, CheckBoxesAreAsWideAsTheirCaptionMeasuredWithTheFormFontPlus24) {
    // A width that depends on the font, so that measuring with another font shows.
    forms.application.host.measure = [](const std::string& text, const forms::Font& font) {
        // Width is length × −height ÷ 2, plus 1000 for a bold font. The form's −13 font gives 13
        // per two characters, while measuring in the bold title font would be off by 1000.
        return static_cast<int>(text.size()) * -font.height / 2 + (font.bold ? 1000 : 0);
    };
    Create();
    for (const forms::CheckBox* box : {&form.LicenceCheckBox, &form.DesktopIconCheckBox, &form.RunCheckBox})
        EXPECT_EQ(box->width, static_cast<int>(box->text.size()) * 13 / 2 + 24) << box->text;
    // Exactly three measurements, one per check box, each in the form's own font.
    ASSERT_EQ(forms.application.host.measuredFonts.size(), 3u);
    for (const forms::Font& font : forms.application.host.measuredFonts) EXPECT_EQ(font, form.font);
    // The designed widths from the layout (512 and 540) must have been replaced by the measured
    // ones.
    EXPECT_NE(form.LicenceCheckBox.width, 512);
    EXPECT_NE(form.DesktopIconCheckBox.width, 540);
}

// FormCreate clears SettingsConfirmed and takes the two option flags from their boxes, which start
// ticked. The fixture set all three flags the other way, so a handler that skips a flag shows up
// here.
TEST_F(SetupFormTest, FormCreateResetsTheResultsFromTheCheckBoxes) {
    Create();
    EXPECT_FALSE(SettingsConfirmed);
    EXPECT_TRUE(CreateDesktopIcon);
    EXPECT_TRUE(RunAfterInstall);
}

// Each box's click writes only its own flag from `checked` and leaves the other flag as it was.
TEST_F(SetupFormTest, OptionBoxesSetTheirResults) {
    OpenSettingsPage();
    form.DesktopIconCheckBox.checked = false;
    form.DesktopIconCheckBox.Click();
    EXPECT_FALSE(CreateDesktopIcon);
    EXPECT_TRUE(RunAfterInstall);
    form.RunCheckBox.checked = false;
    form.RunCheckBox.Click();
    EXPECT_FALSE(RunAfterInstall);
    form.DesktopIconCheckBox.checked = true;
    form.DesktopIconCheckBox.Click();
    EXPECT_TRUE(CreateDesktopIcon);
}

// The licence tick alone enables or disables the page-2 controls and "Далее". Cancel and the memo
// stay enabled throughout, so the user can still read or leave.
TEST_F(SetupFormTest, LicenceTickEnablesThePageTwoControlsAndClearingItDisablesThemAgain) {
    Create();
    const std::vector<forms::Control*> governed{&form.AdvancedGroupBox, &form.PathLabeledEdit,
                                                &form.PathBitBtn,       &form.DesktopIconCheckBox,
                                                &form.RunCheckBox,      &form.NextBitBtn};
    for (const forms::Control* control : governed) EXPECT_FALSE(control->enabled);
    EXPECT_FALSE(form.NextBitBtn.Usable());

    AcceptAgreement();
    for (const forms::Control* control : governed) EXPECT_TRUE(control->enabled);
    EXPECT_TRUE(form.NextBitBtn.Usable());

    form.LicenceCheckBox.checked = false;
    form.LicenceCheckBox.Click();
    for (const forms::Control* control : governed) EXPECT_FALSE(control->enabled);
    EXPECT_TRUE(form.CancelBitBtn.enabled);
    EXPECT_TRUE(form.LicenceMemo.enabled);
}

// The first "Далее" only switches the page, even with a folder lacking the product word in the
// field. The licence texts are hidden, the title grows to 58, and the group and licence box show.
// There is no warning, no folder creation, no change to TargetFolder, and the form stays open.
TEST_F(SetupFormTest, FirstNextShowsTheSettingsPageAndValidatesNothing) {
    Create();
    form.PathLabeledEdit.text = "C:\\Program Files\\Trainer";
    AcceptAgreement();
    form.NextBitBtn.Click();
    EXPECT_FALSE(form.PreLicenceLabel.visible);
    EXPECT_FALSE(form.LicenceMemo.visible);
    EXPECT_EQ(form.TitleLabel.height, 58);
    EXPECT_TRUE(form.AdvancedGroupBox.visible);
    EXPECT_TRUE(form.LicenceCheckBox.visible);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_EQ(CommonSettings.TargetFolder, InstallFolder);
    EXPECT_FALSE(SettingsConfirmed);
    EXPECT_FALSE(forms.application.host.closed);
}

// Cancel on page 2 closes and hides the form without confirming and without creating any folder.
TEST_F(SetupFormTest, CancelClosesTheFormUnconfirmed) {
    OpenSettingsPage();
    form.CancelBitBtn.Click();
    EXPECT_TRUE(forms.application.host.closed);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(SettingsConfirmed);
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
}

// ---- the folder on page 2

struct FolderCase {
    // Also becomes the generated test name, through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    const char* typed;
    const char* expectedTarget;  // TargetFolder afterwards
    const char* warning;         // nullptr: accepted
};

// Runs the same folder check once per FolderCase row.
class FolderValidationTest : public SetupFormTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderValidationTest, AcceptsOnlyAFolderWithTheProductWordThatExistsOrIsMade) {
    const FolderCase& c = GetParam();
    fake.files.AddDirectory("C:\\");
    fake.files.AddDirectory("D:\\");
    fake.files.AddDirectory("\\\\server\\share");
    fake.files.AddFile("C:\\Apps\\Morvalen", "a file, not a folder");
    OpenSettingsPage();
    TryFolder(c.typed);

    // TargetFolder takes the typed text with a backslash appended even when the folder is refused:
    // "Q:\Morvalen" becomes "Q:\Morvalen\". An empty field stays empty.
    EXPECT_EQ(CommonSettings.TargetFolder, c.expectedTarget);
    if (c.warning == nullptr) {
        EXPECT_TRUE(fake.desktop.boxes.empty());
        EXPECT_TRUE(SettingsConfirmed);
        EXPECT_TRUE(forms.application.host.closed);
        EXPECT_TRUE(fake.files.DirectoryExists(c.expectedTarget));
        return;
    }
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{c.warning});
    EXPECT_FALSE(SettingsConfirmed);
    EXPECT_FALSE(forms.application.host.closed);
    EXPECT_TRUE(form.AdvancedGroupBox.visible);
}

// The product word is matched case-insensitively anywhere in the path, but not in a share's server
// or share name. The word check comes first, so an empty field gets the word warning. A backslash
// is appended even after a trailing forward slash, and that shape is refused. Forward slashes
// inside the path, and spaces or periods inside names, are accepted.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderValidationTest,
    testing::Values(
        FolderCase{"UpperCaseWordIsFolded", "C:\\Program Files\\MORVALEN", "C:\\Program Files\\MORVALEN\\", nullptr},
        FolderCase{"WordAnywhereInThePath", "D:\\Games\\morvalen-old\\x", "D:\\Games\\morvalen-old\\x\\", nullptr},
        FolderCase{"TrailingBackslashKept", "C:\\Morvalen\\", "C:\\Morvalen\\", nullptr},
        FolderCase{"NetworkShare", "\\\\server\\share\\Morvalen", "\\\\server\\share\\Morvalen\\", nullptr},
        FolderCase{"WithoutTheWord", "C:\\Program Files\\Trainer", "C:\\Program Files\\Trainer\\", FolderWordWarning},
        FolderCase{"EmptyFieldGetsTheWordWarning", "", "", FolderWordWarning},
        FolderCase{"MissingDrive", "Q:\\Morvalen", "Q:\\Morvalen\\", CannotCreateWarning},
        FolderCase{"ExistingFile", "C:\\Apps\\Morvalen", "C:\\Apps\\Morvalen\\", CannotCreateWarning},
        FolderCase{"QuestionMark", "C:\\Morvalen?", "C:\\Morvalen?\\", CannotCreateWarning},
        FolderCase{"ColonInAName", "C:\\Morvalen:data", "C:\\Morvalen:data\\", CannotCreateWarning},
        FolderCase{"AngleBracketsAndBar", "C:\\<Morvalen>|x", "C:\\<Morvalen>|x\\", CannotCreateWarning},
        FolderCase{"ControlCharacter", "C:\\Morvalen\tx", "C:\\Morvalen\tx\\", CannotCreateWarning},
        FolderCase{"RelativePath", "Morvalen", "Morvalen\\", CannotCreateWarning},
        FolderCase{"DriveRelativePath", "C:Morvalen", "C:Morvalen\\", CannotCreateWarning},
        FolderCase{"ServerWithoutShare", "\\\\Morvalen", "\\\\Morvalen\\", CannotCreateWarning},
        // Shapes the uninstaller would not remove: refused here, never written into the entry.
        FolderCase{"DoubledBackslashes", "C:\\Apps\\\\Morvalen\\\\", "C:\\Apps\\\\Morvalen\\\\", CannotCreateWarning},
        FolderCase{"TrailingForwardSlash", "C:/Apps/Morvalen/", "C:/Apps/Morvalen/\\", CannotCreateWarning},
        FolderCase{"ForwardSlashesInside", "C:/Games/Morvalen", "C:/Games/Morvalen\\", nullptr},
        FolderCase{"UpStep", "C:\\Apps\\x\\..\\Morvalen", "C:\\Apps\\x\\..\\Morvalen\\", CannotCreateWarning},
        FolderCase{"HereStep", "C:\\Apps\\.\\Morvalen", "C:\\Apps\\.\\Morvalen\\", CannotCreateWarning},
        FolderCase{"WordOnlyInTheServer", "\\\\morvalen\\share\\Apps", "\\\\morvalen\\share\\Apps\\",
                   CannotCreateWarning},
        FolderCase{"WordOnlyInTheShare", "\\\\server\\Morvalen\\Apps", "\\\\server\\Morvalen\\Apps\\",
                   CannotCreateWarning},
        FolderCase{"NameEndingInASpace", "C:\\Apps\\Morvalen ", "C:\\Apps\\Morvalen \\", CannotCreateWarning},
        FolderCase{"NameEndingInAPeriod", "C:\\Apps.\\Morvalen", "C:\\Apps.\\Morvalen\\", CannotCreateWarning},
        FolderCase{"SpacesAndPeriodsInside", "C:\\My Apps\\.Morvalen 1.5", "C:\\My Apps\\.Morvalen 1.5\\", nullptr},
        FolderCase{"DevicePath", "\\\\?\\C:\\Morvalen", "\\\\?\\C:\\Morvalen\\", CannotCreateWarning}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// A 300-character name is refused before anything is made: no CreateDirectory call, and not even
// C:\Morvalen is created.
TEST_F(SetupFormTest, PathLongerThanWindowsCanMakeIsRefusedBeforeAnyFolderIsMade) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    TryFolder("C:\\Morvalen\\" + std::string(300, 'x'));
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{CannotCreateWarning});
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Morvalen"));
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_FALSE(SettingsConfirmed);
}

// Both shares exist in the fake, so only the forbidden character can cause the refusal. Boxes and
// log are cleared on each pass, so each share is judged on its own.
TEST_F(SetupFormTest, ServerOrShareNameWithAForbiddenCharacterIsRefusedBeforeAnyFolderIsMade) {
    for (const char* share : {"\\\\ser?ver\\share", "\\\\server\\sh|are"}) fake.files.AddDirectory(share);
    OpenSettingsPage();
    for (const char* share : {"\\\\ser?ver\\share", "\\\\server\\sh|are"}) {
        SCOPED_TRACE(share);
        fake.desktop.boxes.clear();
        fake.log.Clear();
        TryFolder(std::string(share) + "\\Morvalen");
        EXPECT_EQ(WarningTexts(), std::vector<std::string>{CannotCreateWarning});
        EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
        EXPECT_FALSE(SettingsConfirmed);
    }
}

// The field holds a character the system's code page lacks ("C:\\Café\\Morvalen" typed under
// 1251): its text here is only the nearest ANSI one, which names another folder.
TEST_F(SetupFormTest, FolderTheSystemsCodePageCannotNameIsRefusedBeforeAnyFolderIsMade) {
    // The field's text is only the nearest ANSI rendering of what was typed. The inexact flag
    // alone must cause the refusal.
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    form.PathLabeledEdit.textExact = false;
    TryFolder("C:\\Cafe\\Morvalen");
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{CannotCreateWarning});
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Cafe"));
    EXPECT_FALSE(SettingsConfirmed);
    // Corrected in the field, the folder is taken.
    form.PathLabeledEdit.textExact = true;
    TryFolder("C:\\Cafe\\Morvalen");
    EXPECT_TRUE(SettingsConfirmed);
}

// A pick with no exact name is refused with the create warning. The form is shown again and the
// field keeps its old folder.
TEST_F(SetupFormTest, PickedFolderTheSystemsCodePageCannotNameIsRefusedAndTheFieldKept) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    form.PathLabeledEdit.text = InstallFolder;
    forms.picker.answer = "C:\\????\\Morvalen";
    forms.picker.answerExact = false;
    form.PathBitBtn.Click();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{CannotCreateWarning});
    EXPECT_EQ(form.PathLabeledEdit.text, InstallFolder);
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_FALSE(SettingsConfirmed);
}

// The longest file the setup writes is the folder + "uninstall.exe"; it must fit in 259 characters.
TEST_F(SetupFormTest, LongestFolderWhoseFilesFitInAWindowsPathIsAccepted) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    // "C:\Morvalen\" has 12 characters, plus 233 x's and a backslash, giving 246. Adding
    // "uninstall.exe" (13) reaches exactly 259.
    const std::string folder = "C:\\Morvalen\\" + std::string(259 - 13 - 13, 'x') + "\\";
    ASSERT_EQ((folder + "uninstall.exe").size(), 259u);
    TryFolder(folder);
    EXPECT_TRUE(fake.desktop.boxes.empty());
    EXPECT_TRUE(SettingsConfirmed);
    EXPECT_TRUE(fake.files.DirectoryExists(folder));
}

TEST_F(SetupFormTest, FolderOneCharacterLongerIsRefusedBeforeAnyFolderIsMade) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    // 247 characters: Windows could make the folder, but not its uninstall.exe (260 characters).
    const std::string folder = "C:\\Morvalen\\" + std::string(259 - 13 - 12, 'x') + "\\";
    ASSERT_EQ(folder.size(), 247u);
    // 234 x's give 247 characters. The folder would fit, but 247 + 13 = 260 does not, so it is
    // refused before any folder is made.
    TryFolder(folder);
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{CannotCreateWarning});
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Morvalen"));
    EXPECT_FALSE(SettingsConfirmed);
}

// Both C:\Games and C:\Games\Old are missing and are created along with the target.
TEST_F(SetupFormTest, NewFolderIsMadeWithItsMissingParents) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    TryFolder("C:\\Games\\Old\\Morvalen");
    EXPECT_TRUE(fake.files.DirectoryExists("C:\\Games"));
    EXPECT_TRUE(fake.files.DirectoryExists("C:\\Games\\Old\\Morvalen"));
    EXPECT_EQ(CommonSettings.TargetFolder, "C:\\Games\\Old\\Morvalen\\");
    EXPECT_TRUE(SettingsConfirmed);
}

// Every folder the setup makes on the way gets the installation folder's rights from the moment it
// exists; the drive's root and the folders that were there are not made again.
TEST_F(SetupFormTest, MissingFoldersAreMadeWithTheInstallationFoldersRights) {
    fake.files.AddDirectory("C:\\Games");
    OpenSettingsPage();
    // Clearing the log here leaves only the calls made by the folder check.
    fake.log.Clear();
    TryFolder("C:\\Games\\Old\\Morvalen");
    EXPECT_TRUE(SettingsConfirmed);
    const std::string security = InstallFolderSecurity;
    // Pins the exact descriptor string, so any change to InstallFolderSecurity is caught here.
    EXPECT_EQ(security, "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)");
    // Creation goes from the parent down, each level in one secured call, never a plain
    // CreateDirectory. C:\Games already existed and keeps its empty security.
    EXPECT_EQ(fake.log.Starting("CreateSecuredDirectory"),
              (std::vector<std::string>{"CreateSecuredDirectory(C:\\Games\\Old," + security + ")",
                                        "CreateSecuredDirectory(C:\\Games\\Old\\Morvalen," + security + ")"}));
    EXPECT_TRUE(fake.log.Starting("CreateDirectory").empty());
    EXPECT_EQ(fake.files.Security("C:\\Games"), "");
    EXPECT_EQ(fake.files.Security("C:\\Games\\Old"), security);
    EXPECT_EQ(fake.files.Security("C:\\Games\\Old\\Morvalen"), security);
}

// A folder of the user's, or the earlier installation's, is taken over: given the same rights, set
// on the folder itself; when they cannot be set, the folder is refused.
TEST_F(SetupFormTest, ExistingFolderIsGivenTheRightsOrRefused) {
    fake.files.AddDirectory("D:\\Games\\Morvalen");
    OpenSettingsPage();
    // The unsecurable pass runs first, so the form stays open for the second try. Both passes call
    // SecureDirectory once on the folder itself and never create it.
    for (const bool securable : {false, true}) {
        fake.desktop.boxes.clear();
        fake.files.unsecurablePaths.clear();
        if (!securable) fake.files.unsecurablePaths.insert("D:\\Games\\Morvalen");
        fake.log.Clear();
        TryFolder("D:\\Games\\Morvalen");
        EXPECT_EQ(fake.log.Starting("SecureDirectory"),
                  std::vector<std::string>{"SecureDirectory(D:\\Games\\Morvalen," +
                                           std::string(InstallFolderSecurity) + ")"});
        EXPECT_TRUE(fake.log.Starting("CreateSecuredDirectory").empty());
        EXPECT_EQ(SettingsConfirmed, securable);
        EXPECT_EQ(WarningTexts(), securable ? std::vector<std::string>{}
                                            : std::vector<std::string>{CannotCreateWarning});
    }
}

struct LinkCase {
    const char* name;
    // A capture-less lambda, converted to a function pointer, that builds the case's links in the
    // fake file system.
    void (*arrange)(platform::fake::FakeFileSystem&);
    const char* typed;
    // The levels are listed from the top. The drive root and the share root never appear among
    // them.
    std::vector<std::string> examined;  // the levels opened, until the refusal
};

class LinkedFolderTest : public SetupFormTest, public testing::WithParamInterface<LinkCase> {};

// A link at or above the folder: refused with its own warning, Russian in both interface languages
// as the page's others, and nothing is made or given rights, neither through the link nor beside it.
TEST_P(LinkedFolderTest, IsRefusedOnThePageAndNothingIsMade) {
    fake.files.AddDirectory("C:\\Victim");
    GetParam().arrange(fake.files);
    OpenSettingsPage();
    // Runs the check under both interface languages. StartCommonModules restarts with that
    // language, and boxes and log are cleared so each pass is judged alone.
    for (const std::uint32_t lcid : {0x0419u, 0x0409u}) {
        StartCommonModules(lcid);
        fake.desktop.boxes.clear();
        fake.log.Clear();
        TryFolder(GetParam().typed);
        EXPECT_EQ(WarningTexts(), std::vector<std::string>{ThroughLinkWarning});
        // The box receives the warning marked as Windows-1251 text, so it reads as Russian under
        // either language.
        EXPECT_EQ(fake.desktop.boxes[0].markedText, "{1251:" + std::string(ThroughLinkWarning) + "}");
        EXPECT_EQ(fake.desktop.boxes[0].flags, 0x42030u);
        // The walk stops at the first link or unreadable level. No level below it is examined.
        EXPECT_EQ(fake.log.Starting("Examine"), GetParam().examined);
        // The "Create" prefix covers both CreateDirectory and CreateSecuredDirectory.
        EXPECT_TRUE(fake.log.Starting("Create").empty());
        EXPECT_TRUE(fake.log.Starting("SecureDirectory").empty());
        EXPECT_FALSE(SettingsConfirmed);
        EXPECT_TRUE(form.AdvancedGroupBox.visible);
    }
}

// A level that cannot be examined is refused with the same warning as a link.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedFolderTest,
    testing::Values(
        LinkCase{"TheFolderItself", [](platform::fake::FakeFileSystem& f) { f.AddDirectory("C:\\Morvalen");
                     f.AddLink("C:\\Morvalen"); },
                 "C:\\Morvalen", {"Examine(C:\\Morvalen)"}},
        LinkCase{"AFolderAbove", [](platform::fake::FakeFileSystem& f) { f.AddDirectory("C:\\Games");
                     f.AddLink("C:\\Games"); },
                 "C:\\Games\\New\\Morvalen", {"Examine(C:\\Games)"}},
        LinkCase{"ALevelBetween",
                 [](platform::fake::FakeFileSystem& f) {
                     f.AddDirectory("C:\\Games");
                     f.AddDirectory("C:\\Games\\Old");
                     f.AddLink("C:\\Games\\Old");
                 },
                 "C:\\Games\\Old\\Morvalen", {"Examine(C:\\Games)", "Examine(C:\\Games\\Old)"}},
        LinkCase{"ALevelThatCannotBeLookedAt",
                 [](platform::fake::FakeFileSystem& f) {
                     f.AddDirectory("C:\\Games");
                     f.unreadablePaths.insert("C:\\Games");
                 },
                 "C:\\Games\\Morvalen", {"Examine(C:\\Games)"}},
        LinkCase{"AShareFolder", [](platform::fake::FakeFileSystem& f) { f.AddDirectory("\\\\server\\share\\Apps");
                     f.AddLink("\\\\server\\share\\Apps"); },
                 "\\\\server\\share\\Apps\\Morvalen", {"Examine(\\\\server\\share\\Apps)"}}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Under the English interface the warning goes through MessageBoxW with the English caption. The
// sentence itself stays Russian, marked as 1251.
TEST_F(SetupFormTest, WarningsAreRussianAlsoWithTheEnglishInterface) {
    StartCommonModules(0x0409);
    OpenSettingsPage();
    TryFolder("C:\\Trainer");
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].function, "MessageBoxW");
    EXPECT_EQ(fake.desktop.boxes[0].text, FolderWordWarning);
    // The Russian sentence reads as Russian under the English caption on any system.
    EXPECT_EQ(fake.desktop.boxes[0].markedText, "{1251:" + std::string(FolderWordWarning) + "}");
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Morvalen");
    EXPECT_EQ(fake.desktop.boxes[0].flags, 0x42030u);
}

// The Russian interface uses MessageBoxExW with the Russian caption and the language id this test
// expects.
TEST_F(SetupFormTest, RussianInterfaceWarnsWithARussianBox) {
    OpenSettingsPage();
    TryFolder("Q:\\Morvalen");
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].function, "MessageBoxExW");
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Морвален");
    EXPECT_EQ(fake.desktop.boxes[0].language, 0x0019);
}

// Cancel after a refused folder still leaves the settings unconfirmed.
TEST_F(SetupFormTest, RefusedFolderThenCancelConfirmsNothing) {
    OpenSettingsPage();
    TryFolder("Q:\\Morvalen");
    form.CancelBitBtn.Click();
    EXPECT_TRUE(forms.application.host.closed);
    EXPECT_FALSE(SettingsConfirmed);
}

// A refusal does not block the page: the second folder is accepted, and only the first warning was
// ever shown.
TEST_F(SetupFormTest, SecondAttemptAfterAWarningCanSucceed) {
    fake.files.AddDirectory("C:\\");
    OpenSettingsPage();
    TryFolder("C:\\Trainer");
    TryFolder("C:\\Morvalen");
    EXPECT_EQ(WarningTexts(), std::vector<std::string>{FolderWordWarning});
    EXPECT_TRUE(SettingsConfirmed);
    EXPECT_EQ(CommonSettings.TargetFolder, "C:\\Morvalen\\");
}

// ---- the "..." button

TEST_F(SetupFormTest, BrowsingHidesTheFormAndPutsThePickedFolderInTheField) {
    // The proposed folder exists, so the picker opens on it.
    fake.files.AddDirectory(InstallFolder);
    OpenSettingsPage();
    // The form must be visible first, so that hiding it during the pick can be observed.
    form.Show();
    forms.picker.answer = "D:\\Morvalen";
    bool hiddenWhilePicking = false;
    // Runs while the picker is open, recording whether the form was hidden at that moment.
    forms.picker.onPick = [&] { hiddenWhilePicking = !form.Visible(); };
    form.PathBitBtn.Click();

    EXPECT_TRUE(hiddenWhilePicking);
    EXPECT_TRUE(form.Visible());
    // The last three calls must be hide, pick (with the field's label as title and the folder as
    // preselection), then show.
    EXPECT_EQ((std::vector<std::string>{"HideForm",
                                        "PickFolder(Папка, в которую будет установлена программа:," + InstallFolder + ")",
                                        "ShowForm"}),
              (std::vector<std::string>{fake.log.Calls().end() - 3, fake.log.Calls().end()}));
    EXPECT_EQ(form.PathLabeledEdit.text, "D:\\Morvalen");
    // The pick goes into the field and TargetFolder without a backslash; the backslash is added
    // only when the page is accepted.
    EXPECT_EQ(CommonSettings.TargetFolder, "D:\\Morvalen");
    // The title is the form's Russian prompt, shown from Windows-1251 whatever the system's code page.
    ASSERT_EQ(forms.picker.requests.size(), 1u);
    EXPECT_EQ(forms.picker.requests[0].titleCodePage, 1251u);
}

TEST_F(SetupFormTest, CancelledBrowsingKeepsTheFieldAndShowsTheFormAgain) {
    // The missing folder is preselected as nothing and TargetFolder is cleared. The field still
    // shows the proposed folder, and the last call shows the form again.
    OpenSettingsPage();  // the proposed folder does not exist yet
    form.PathBitBtn.Click();
    ASSERT_EQ(forms.picker.requests.size(), 1u);
    EXPECT_EQ(forms.picker.requests[0].preselected, "");
    EXPECT_EQ(form.PathLabeledEdit.text, InstallFolder);
    EXPECT_EQ(CommonSettings.TargetFolder, "");
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(fake.log.Calls().back(), "ShowForm");
}

// The picker starts from what the field holds, not from TargetFolder.
TEST_F(SetupFormTest, BrowsingOpensOnTheFolderTypedIntoTheField) {
    fake.files.AddDirectory("D:\\Games\\Morvalen");
    OpenSettingsPage();
    form.PathLabeledEdit.text = "D:\\Games\\Morvalen";
    form.PathBitBtn.Click();
    ASSERT_EQ(forms.picker.requests.size(), 1u);
    EXPECT_EQ(forms.picker.requests[0].preselected, "D:\\Games\\Morvalen");
    EXPECT_EQ(form.PathLabeledEdit.text, "D:\\Games\\Morvalen");
}

// A picked folder gets its trailing backslash from the page's own "Далее" check.
TEST_F(SetupFormTest, PickedFolderGetsItsBackslashWhenThePageIsAccepted) {
    fake.files.AddDirectory("D:\\Morvalen");
    OpenSettingsPage();
    forms.picker.answer = "D:\\Morvalen";
    form.PathBitBtn.Click();
    form.NextBitBtn.Click();
    EXPECT_EQ(CommonSettings.TargetFolder, "D:\\Morvalen\\");
    EXPECT_TRUE(SettingsConfirmed);
}

}  // namespace
