/*
 * Implements the setup wizard form. FormCreate fills the Russian captions and copies the check
 * boxes' state into the option flags. The first Next hides the licence and shows the settings; the
 * second validates the folder. Accepting the licence enables the settings controls. Only
 * ConfirmSettings sets SettingsConfirmed, after the folder passes three checks: exact text, the
 * short-name word, and EnsureTargetFolder. CompleteSetup reads SettingsConfirmed,
 * CreateDesktopIcon and RunAfterInstall once RunSetupForm returns.
 */
#include "setup/wizard/MVSetupForm.h"

#include "common/common_settings.h"
#include "common/messages.h"
#include "common/path_helpers.h"
#include "platform/forms_host.h"
#include "platform/service.h"
#include "setup/wizard/browse_for_folder.h"
#include "setup/wizard/licence_text.h"
#include "setup/wizard/setup_form_results.h"
#include "setup/wizard/target_folder.h"

namespace {

// A check box's caption needs this much room beside its text for the box itself.
constexpr int CheckBoxCaptionMargin = 24;

const char* const FolderPrompt = "Папка, в которую будет установлена программа:";
const char* const FolderCannotBeMade = "Папку с таким именем создать невозможно!";

std::string FolderWordRule() { return CommonSettings.FolderWordClause + "!"; }

// The form's warnings are Russian in both interface languages.
void ShowRussianWarning(const std::string& text) {
    ShowBilingualTexts(platform::Text::Russian(text), platform::Text::Russian(text), WarningBoxFlags);
}

}  // namespace

void TSetupForm::FormCreate() {
    // Cleared first, so a form closed any other way leaves CompleteSetup doing nothing.
    SettingsConfirmed = false;
    // The click handlers run once so that CreateDesktopIcon and RunAfterInstall match the boxes'
    // initial states even if the user never clicks them.
    DesktopIconCheckBoxClick();
    RunCheckBoxClick();

    caption = CommonSettings.RussianDisplayName;
    platform::Use<forms::Application>().title = caption;

    TitleLabel.text = "Подготовка к установке программы " + CommonSettings.RussianDisplayName + " версии " +
                      CommonSettings.VersionText;
    PreLicenceLabel.text =
        "Лицензионное соглашение с конечным пользователем на использование программного обеспечения \"" +
        CommonSettings.RussianDisplayName + "\":";
    LicenceMemo.text = LicenceAgreementText(CommonSettings.FolderWordClause);
    LicenceCheckBox.text = "подтверждаю, что соглашение прочитано полностью, все его положения приняты.";
    // Runs after the text is set, because the width comes from it; a text 300 pixels wide gives a
    // box 324 wide.
    FitWidthToCaption(LicenceCheckBox);

    AdvancedGroupBox.text = "Настройки установки";
    PathLabeledEdit.text = CommonSettings.TargetFolder;
    PathLabeledEdit.labelText = FolderPrompt;
    PathLabeledEdit.hint = FolderWordRule();
    DesktopIconCheckBox.text = "поместить ярлык для запуска программы на \"Рабочий стол\"";
    FitWidthToCaption(DesktopIconCheckBox);
    RunCheckBox.text = "запустить программу по окончании её установки";
    FitWidthToCaption(RunCheckBox);

    CancelBitBtn.text = "Отмена";
    NextBitBtn.text = "Далее";
    activeControl = &LicenceMemo;
}

void TSetupForm::FitWidthToCaption(forms::CheckBox& box) { box.width = TextWidth(box.text) + CheckBoxCaptionMargin; }

void TSetupForm::LicenceCheckBoxClick() {
    const bool accepted = LicenceCheckBox.checked;
    // The enabled state follows the licence box both ways, so unchecking it disables Next again.
    for (forms::Control* control : std::initializer_list<forms::Control*>{
             &AdvancedGroupBox, &PathLabeledEdit, &PathBitBtn, &DesktopIconCheckBox, &RunCheckBox, &NextBitBtn})
        control->enabled = accepted;
}

void TSetupForm::DesktopIconCheckBoxClick() { CreateDesktopIcon = DesktopIconCheckBox.checked; }

void TSetupForm::RunCheckBoxClick() { RunAfterInstall = RunCheckBox.checked; }

void TSetupForm::PathBitBtnClick() {
    // The picker opens on the folder in the field, also one the user has just typed.
    CommonSettings.TargetFolder = PathLabeledEdit.text;
    Hide();
    const FolderPick pick = BrowseForFolder(FolderPrompt, CommonSettings.TargetFolder);
    if (pick == FolderPick::Picked) {
        // Only a pick is copied back into the field; textExact records that the system's code page
        // names the path exactly.
        PathLabeledEdit.text = CommonSettings.TargetFolder;
        PathLabeledEdit.textExact = true;
    }
    Show();
    // A folder that no path of the system's code page names cannot be the product's folder.
    if (pick == FolderPick::NotNameable) ShowRussianWarning(FolderCannotBeMade);
}

void TSetupForm::NextBitBtnClick() {
    // The group box's visibility tells which page is showing.
    if (AdvancedGroupBox.visible)
        ConfirmSettings();
    else
        ShowSettingsPage();
}

void TSetupForm::ShowSettingsPage() {
    PreLicenceLabel.visible = false;
    LicenceMemo.visible = false;
    // The title takes the freed band and stays centred in it.
    TitleLabel.height += PreLicenceLabel.height;
    AdvancedGroupBox.visible = true;
}

void TSetupForm::ConfirmSettings() {
    // What the field shows is the folder: one the system's code page cannot name is refused.
    if (!PathLabeledEdit.textExact) {
        ShowRussianWarning(FolderCannotBeMade);
        return;
    }
    std::string folder = PathLabeledEdit.text;
    // The picker gives paths without a trailing backslash. Adding it here means the word check,
    // EnsureTargetFolder and CommonSettings all see the same string.
    AppendBackslash(folder);
    // Stored even when a check below refuses it; the next confirmation stores it again.
    CommonSettings.TargetFolder = folder;
    if (!ContainsAsciiWord(folder, CommonSettings.ShortName)) {
        ShowRussianWarning(FolderWordRule());
        return;
    }
    // The switch has no default. Ready falls through to confirmation, and the other two states
    // keep the form open.
    switch (EnsureTargetFolder(folder, CommonSettings.ShortName)) {
        case InstallFolderState::Ready: break;
        case InstallFolderState::ThroughLink: ShowFolderThroughLinkWarning(); return;
        case InstallFolderState::NotMade: ShowRussianWarning(FolderCannotBeMade); return;
    }
    SettingsConfirmed = true;
    Close();
}

// SettingsConfirmed stays false, so CompleteSetup returns at once.
void TSetupForm::CancelBitBtnClick() { Close(); }

void RunSetupForm() {
    forms::Application& application = platform::Use<forms::Application>();
    // The form lives in this frame, so it must outlast Run.
    TSetupForm form;
    application.CreateForm(form);
    application.Run();
}
