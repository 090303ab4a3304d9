// BrowseForFolder's in/out rules with the fake picker; the main sequence runs the form.
#include <gtest/gtest.h>

#include "platform/fake/form_fake.h"
#include "setup/setup_program.h"
#include "setup/wizard/MVSetupForm.h"
#include "setup/wizard/browse_for_folder.h"
#include "setup/wizard/setup_form_results.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

// Fixture for the folder picker and the main sequence. `forms` writes its calls into `fake.log`,
// the same call log the tests read, and StartCommonModules runs before each test body.
class BrowseTest : public PlatformTest {
protected:
    // `fake` belongs to the PlatformTest base, and a base is built before the members, so
    // `fake.log` already exists when `forms` is built from it.
    BrowseTest() : forms(fake.log) { StartCommonModules(); }
    platform::fake::FakeFormPlatform forms;
};

// A folder that exists goes to the picker exactly as passed, with its trailing backslash. On a
// pick, the shell's answer replaces it verbatim and no backslash is put back.
TEST_F(BrowseTest, ExistingFolderIsPreselectedAndThePickIsReturnedAsTheShellGivesIt) {
    // The folder must exist in the fake file system, otherwise nothing would be preselected.
    fake.files.AddDirectory("C:\\Apps\\Morvalen");
    forms.picker.answer = "C:\\Apps\\Morvalen";
    std::string folder = "C:\\Apps\\Morvalen\\";
    EXPECT_EQ(BrowseForFolder("Title", folder), FolderPick::Picked);
    ASSERT_EQ(forms.picker.requests.size(), 1u);
    EXPECT_EQ(forms.picker.requests[0].title, "Title");
    EXPECT_EQ(forms.picker.requests[0].preselected, "C:\\Apps\\Morvalen\\");
    EXPECT_EQ(folder, "C:\\Apps\\Morvalen");
}

// No directory is added, so the folder is missing. `picker.answer` is left at its default, which
// the test expects to come back as Cancelled. The missing folder is cleared, not kept, even though
// nothing was picked.
TEST_F(BrowseTest, MissingFolderOpensWithNothingSelectedAndIsEmptyEvenAfterCancel) {
    std::string folder = "C:\\Program Files\\Morvalen\\";
    EXPECT_EQ(BrowseForFolder("Title", folder), FolderPick::Cancelled);
    ASSERT_EQ(forms.picker.requests.size(), 1u);
    EXPECT_EQ(forms.picker.requests[0].preselected, "");
    EXPECT_EQ(folder, "");
}

// A cancelled pick leaves a folder that exists unchanged, unlike the missing-folder case above.
TEST_F(BrowseTest, CancelKeepsAnExistingFolder) {
    fake.files.AddDirectory("D:\\Games");
    std::string folder = "D:\\Games";
    EXPECT_EQ(BrowseForFolder("Title", folder), FolderPick::Cancelled);
    EXPECT_EQ(folder, "D:\\Games");
}

// A missing starting folder opens with nothing selected, but a new pick is still accepted and
// replaces it.
TEST_F(BrowseTest, MissingFolderCanStillBePickedAnew) {
    forms.picker.answer = "E:\\New";
    std::string folder = "Q:\\Gone";
    EXPECT_EQ(BrowseForFolder("Title", folder), FolderPick::Picked);
    EXPECT_EQ(forms.picker.requests[0].preselected, "");
    EXPECT_EQ(folder, "E:\\New");
}

// `answerExact = false` stands for a pick with no exact path in the system's code page. The result
// is NotNameable and the caller's folder stays as it was.
TEST_F(BrowseTest, PickedFolderWithoutAnExactSystemPathIsNotTaken) {
    fake.files.AddDirectory("D:\\Games");
    forms.picker.answer = "D:\\????\\Morvalen";
    forms.picker.answerExact = false;
    std::string folder = "D:\\Games";
    EXPECT_EQ(BrowseForFolder("Title", folder), FolderPick::NotNameable);
    EXPECT_EQ(folder, "D:\\Games");
}

// ---- the main sequence

TEST_F(BrowseTest, MainSequenceRunsTheFormAfterTheStartUpChecksWithTheProposedFolder) {
    // ProgramFilesDir is stored without its trailing backslash. After this, the test expects the
    // form's field to show TestMachine::InstallFolder.
    fake.registry.SetString(RootKey::LocalMachine, TestMachine::CurrentVersion, "ProgramFilesDir",
                            TestMachine::WithoutBackslash(TestMachine::ProgramFiles));
    std::string shownFolder;
    std::string caption;
    // Plays the user while RunForm runs: it records the caption and the folder field, then presses
    // Cancel so that the run ends.
    forms.application.user = [&](forms::Form& form) {
        // The cast holds only because the form that RunSetupProgram creates is a TSetupForm, which
        // this test relies on.
        auto& setupForm = static_cast<TSetupForm&>(form);
        caption = setupForm.caption;
        shownFolder = setupForm.PathLabeledEdit.text;
        setupForm.CancelBitBtn.Click();
    };
    // A cancelled setup still returns 0. Cancel closes the host window and leaves
    // SettingsConfirmed false.
    EXPECT_EQ(RunSetupProgram(), 0);
    EXPECT_EQ(fake.log.Starting("CreateForm").size(), 1u);
    EXPECT_EQ(fake.log.Starting("RunForm").size(), 1u);
    EXPECT_EQ(caption, "Морвален");
    EXPECT_EQ(shownFolder, TestMachine::InstallFolder);
    EXPECT_TRUE(forms.application.host.closed);
    EXPECT_FALSE(SettingsConfirmed);
}

// With the admin check failing, the program still returns 0, but neither CreateForm nor RunForm
// may appear in the log.
TEST_F(BrowseTest, MainSequenceShowsNoFormWhenTheChecksRefuse) {
    fake.system.isAdmin = false;
    EXPECT_EQ(RunSetupProgram(), 0);
    EXPECT_TRUE(fake.log.Starting("CreateForm").empty());
    EXPECT_TRUE(fake.log.Starting("RunForm").empty());
}

}  // namespace
