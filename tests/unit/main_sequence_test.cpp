#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "common/main_sequence.h"
#include "setup/setup_program.h"
#include "tests/unit/uninstall_fixture.h"
#include "uninstaller/uninstaller_program.h"

namespace {

class MainSequenceTest : public UninstallTest {
protected:
    // The box numbered `boxNumber` (from 1) throws instead of returning its answer.
    void ThrowAtBox(std::size_t boxNumber) {
        fake.desktop.onBox = [this, boxNumber](const platform::fake::FakeDesktop::Box&) {
            if (fake.desktop.boxes.size() == boxNumber) throw std::bad_alloc();
        };
    }
    // What was called after the box that threw: nothing may be.
    std::vector<std::string> CallsAfterTheLastBox() const {
        const std::vector<std::string>& calls = fake.log.Calls();
        std::size_t last = calls.size();
        while (last > 0 && calls[last - 1].rfind("MessageBox", 0) != 0) --last;
        return std::vector<std::string>(calls.begin() + last, calls.end());
    }
};

TEST_F(MainSequenceTest, UninstallerEndsWithExitCodeZeroAndGoesNoFurtherAfterAnEscapingFailure) {
    struct Case {
        std::size_t throwingBox;
        bool entryRemoved;
    };
    // The confirmation, then the final message shown between writing the script and starting it.
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        fake.registry.SetString(RootKey::LocalMachine, CurrentVersion, "ProgramFilesDir", WithoutBackslash(ProgramFiles));
        LayOutSystem();
        LayOutInstallation();
        fake.system.lcid = 0x0419;
        fake.desktop.answers = {platform::IdYes};
        ThrowAtBox(c.throwingBox);
        fake.log.Clear();
        fake.desktop.boxes.clear();

        EXPECT_EQ(RunMainSequence(RunUninstallerProgram), 0);
        EXPECT_EQ(fake.desktop.boxes.size(), c.throwingBox);
        EXPECT_EQ(CallsAfterTheLastBox(), std::vector<std::string>{}) << "box " << c.throwingBox;
        EXPECT_TRUE(fake.log.Starting("ShellExecuteA").empty());  // the script is never started
        EXPECT_EQ(fake.registry.KeyExists(RootKey::LocalMachine, Entry), !c.entryRemoved);
        EXPECT_EQ(CommonSettings.SetupRegistry, nullptr);  // the common finalisation still ran
    }
}

TEST_F(MainSequenceTest, SetupEndsWithExitCodeZeroWhenTheLanguagePromptFails) {
    fake.registry.SetString(RootKey::LocalMachine, CurrentVersion, "ProgramFilesDir", WithoutBackslash(ProgramFiles));
    fake.system.lcid = 0x0409;
    ThrowAtBox(1);
    fake.log.Clear();
    EXPECT_EQ(RunMainSequence(RunSetupProgram), 0);
    ASSERT_EQ(fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(fake.desktop.boxes[0].caption, "Russian is not basic language on your computer!");
    // The redirection trust is asked for once the common modules stand, before the setup looks at anything.
    ASSERT_GE(fake.log.Calls().size(), 2u);
    EXPECT_EQ(fake.log.Calls()[0], "CreateRegistry(0xF013F)");
    EXPECT_EQ(fake.log.Calls()[1], "EnforceRedirectionTrust()");
    EXPECT_EQ(CallsAfterTheLastBox(), std::vector<std::string>{});
    EXPECT_TRUE(fake.log.Starting("Registry.Write").empty());
}

int ThrowsAnInt() { throw 42; }
int ThrowsALogicError() { throw std::logic_error("unforeseen"); }

TEST_F(MainSequenceTest, AnythingThrownEndsWithExitCodeZeroAndNoBox) {
    for (int (*sequence)() : {ThrowsAnInt, ThrowsALogicError}) {
        EXPECT_EQ(RunMainSequence(sequence), 0);
        EXPECT_TRUE(fake.desktop.boxes.empty());
    }
}

}  // namespace
