#include <gtest/gtest.h>

#include "install/kept_aside.h"
#include "install/kept_entry.h"
#include "install/undo_record.h"
#include "install/undo_journal.h"
#include "tests/unit/test_machine.h"
#include "tests/unit/test_support.h"

namespace {

using platform::RootKey;
using platform::Text;

const std::string Folder = "C:\\Games\\Morvalen\\";

class UndoJournalTest : public PlatformTest, public TestMachine {
protected:
    UndoJournalTest() {
        StartCommonModules();
        fake.files.AddDirectory(CommonPrograms);
        fake.files.AddDirectory("C:\\Games");
    }
    // The journal's own calls, without the look-ups.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const std::string& call : fake.log.Calls())
            if (call.rfind("Find", 0) != 0 && call.rfind("Registry.SetRootKey", 0) != 0 &&
                call.rfind("Registry.CloseKey", 0) != 0)
                changes.push_back(call);
        return changes;
    }
    platform::Registry& Registry() { return *CommonSettings.SetupRegistry; }
    UndoJournal journal;
};

// One run's changes of every kind, each recorded before it is made, and undone last first.
TEST_F(UndoJournalTest, EveryKindOfStepIsUndoneInReverseOrder) {
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Morvalen 1400");
    fake.registry.SetDword(RootKey::LocalMachine, Entry, "VersionMajor", 1400);
    fake.files.AddFile(CommonPrograms + "Morvalen\\Morvalen.lnk", "old link");
    fake.files.AddFile(Folder + "Morvalen.exe", "old program");

    // The folder the wizard made, the entry's values, the menu folder, a file, a new file.
    fake.files.AddDirectory("C:\\Games\\Made");
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFolder, "C:\\Games\\Made"));
    Registry().SetRootKey(RootKey::LocalMachine);
    ASSERT_TRUE(Registry().OpenKey(Entry, false));
    KeptEntryWriter entry(Registry(), Entry, false, journal);
    entry.WriteString("DisplayName", "Morvalen 1500");
    entry.WriteInteger("VersionMajor", 1500);
    entry.WriteInteger("NoModify", 1);
    Registry().CloseKey();
    ASSERT_TRUE(KeepFolderAside(CommonPrograms + "Morvalen\\", journal));
    ASSERT_TRUE(fake.files.CreateDirectory(CommonPrograms + "Morvalen\\"));
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeMenuFolder, CommonPrograms + "Morvalen\\"));
    fake.files.AddFile(CommonPrograms + "Morvalen\\Morvalen.lnk", "new link");
    ASSERT_TRUE(KeepAsideForNewFile(Folder + "Morvalen.exe", journal));
    fake.files.AddFile(Folder + "Morvalen.exe", "new program");
    ASSERT_TRUE(KeepAsideForNewFile(Folder + "riched32.dll", journal));
    fake.files.AddFile(Folder + "riched32.dll", "new library");
    ASSERT_EQ(journal.Steps().size(), 8u);

    fake.log.Clear();
    EXPECT_TRUE(journal.Undo());
    EXPECT_TRUE(journal.Steps().empty());
    const std::string NewMenu = platform::fake::FakeFileSystem::Normal(CommonPrograms + "Morvalen");
    EXPECT_EQ(Changes(), (std::vector<std::string>{
                             "DeleteFile(" + Folder + "riched32.dll)",
                             "DeleteFile(" + Folder + "Morvalen.exe)",
                             "MoveAside(" + Folder + "~mvkept1.tmp," + Folder + "Morvalen.exe)",
                             // The new menu folder is emptied by its entries, never through a link.
                             "HoldFolder(" + CommonPrograms + "Morvalen)",
                             "HeldEntries(" + NewMenu + ")",
                             "HeldDeleteFile(" + NewMenu + "\\morvalen.lnk)",
                             "HeldRemoveIfEmpty(" + NewMenu + ")",
                             "RemoveDirectory(" + CommonPrograms + "Morvalen\\)",
                             "MoveAside(" + CommonPrograms + "~mvkept1.tmp," + CommonPrograms + "Morvalen\\)",
                             "Registry.OpenKey(\\" + Entry + ",no-create)",
                             "Registry.DeleteValue(NoModify)",
                             "Registry.OpenKey(\\" + Entry + ",no-create)",
                             "Registry.WriteRaw(VersionMajor,4)",
                             "Registry.OpenKey(\\" + Entry + ",no-create)",
                             "Registry.WriteRaw(DisplayName,1)",
                             "RemoveDirectory(C:\\Games\\Made)",
                         }));
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
    EXPECT_FALSE(fake.files.FileExists(Folder + "riched32.dll"));
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
    EXPECT_EQ(*fake.files.FileContent(CommonPrograms + "Morvalen\\Morvalen.lnk"), "old link");
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists("C:\\Games\\Made"));
    const auto* key = fake.registry.Key(RootKey::LocalMachine, Entry);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 2u);
    EXPECT_EQ(key->Find("DisplayName")->text, "Morvalen 1400");
    EXPECT_EQ(key->Find("VersionMajor")->number, 1400);
}

TEST_F(UndoJournalTest, AnEntryKeyThisRunMadeGoesWithAllItHolds) {
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeEntryKey, Entry));
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Morvalen");
    fake.registry.CreateKey(RootKey::LocalMachine, Entry + "\\Sub");
    EXPECT_TRUE(journal.Undo());
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry));
    EXPECT_TRUE(fake.registry.KeyExists(RootKey::LocalMachine, UninstallKey));
}

// A change recorded but cut short before it was made: its undo finds things as they were.
TEST_F(UndoJournalTest, StepsRecordedButNotYetMadeAreDoneAlready) {
    fake.files.AddFile(Folder + "Morvalen.exe", "old program");
    UndoStep moved = UndoStep::Made(UndoStep::Kind::MovedAside, Folder + "Morvalen.exe");
    moved.aside = Folder + "~mvkept1.tmp";
    journal.Record(moved);
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFile, Folder + "uninstall.exe"));
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFolder, "C:\\Games\\Never"));
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeEntryKey, Entry));
    EXPECT_TRUE(journal.Undo());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
}

// A folder made by the run that now holds someone else's file stays, with the file.
TEST_F(UndoJournalTest, AMadeFolderThatHoldsAnythingStays) {
    fake.files.AddFile("C:\\Games\\Made\\user.txt", "mine");
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFolder, "C:\\Games\\Made"));
    EXPECT_FALSE(journal.Undo());
    EXPECT_EQ(*fake.files.FileContent("C:\\Games\\Made\\user.txt"), "mine");
    EXPECT_EQ(journal.Steps().size(), 1u);
}

// The new program is held open by a process the setup does not know: it cannot be deleted, so
// the earlier one cannot come back. What remains: the new program in place, the earlier one under
// its kept name (not deleted: it is the user's only copy), and the step in the journal; every
// other step is still undone.
TEST_F(UndoJournalTest, AnUndoStepThatFailsLeavesItsChangeAndWhatItKeptTheOthersAreUndone) {
    fake.files.AddFile(Folder + "Morvalen.exe", "old program");
    ASSERT_TRUE(KeepAsideForNewFile(Folder + "Morvalen.exe", journal));
    fake.files.AddFile(Folder + "Morvalen.exe", "new program");
    ASSERT_TRUE(KeepAsideForNewFile(Folder + "riched32.dll", journal));
    fake.files.AddFile(Folder + "riched32.dll", "new library");
    fake.files.unwritablePaths.insert(Folder + "Morvalen.exe");

    EXPECT_FALSE(journal.Undo());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "new program");
    EXPECT_EQ(*fake.files.FileContent(Folder + "~mvkept1.tmp"), "old program");
    EXPECT_FALSE(fake.files.FileExists(Folder + "riched32.dll"));
    ASSERT_EQ(journal.Steps().size(), 1u);
    EXPECT_EQ(journal.Steps()[0].kind, UndoStep::Kind::MovedAside);
    EXPECT_EQ(journal.Steps()[0].aside, Text(Folder + "~mvkept1.tmp"));

    // Once the program is let go, the same step succeeds.
    fake.files.unwritablePaths.clear();
    EXPECT_TRUE(journal.Undo());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
}

TEST_F(UndoJournalTest, AValueThatCannotBeWrittenBackStaysAsTheRunLeftIt) {
    fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Morvalen 1400");
    Registry().SetRootKey(RootKey::LocalMachine);
    ASSERT_TRUE(Registry().OpenKey(Entry, false));
    KeptEntryWriter entry(Registry(), Entry, false, journal);
    entry.WriteString("DisplayName", "Morvalen 1500");
    Registry().CloseKey();
    fake.registry.failWrites = true;
    EXPECT_FALSE(journal.Undo());
    EXPECT_EQ(fake.registry.Key(RootKey::LocalMachine, Entry)->Find("DisplayName")->text, "Morvalen 1500");
    EXPECT_EQ(journal.Steps().size(), 1u);
}

// After a run that succeeded, what was kept aside goes, files and folders alike.
TEST_F(UndoJournalTest, DiscardDeletesWhatWasKeptAside) {
    fake.files.AddFile(Folder + "Morvalen.exe", "old program");
    fake.files.AddFile(CommonPrograms + "Morvalen\\Morvalen.lnk", "old link");
    ASSERT_TRUE(KeepFolderAside(CommonPrograms + "Morvalen\\", journal));
    ASSERT_TRUE(KeepAsideForNewFile(Folder + "Morvalen.exe", journal));
    fake.files.AddFile(Folder + "Morvalen.exe", "new program");
    journal.Discard();
    EXPECT_TRUE(journal.Steps().empty());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "new program");
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "Morvalen"));
}

// Names in use are passed over; the kept thing stays in its own folder, so it is never copied to
// another volume.
TEST_F(UndoJournalTest, KeptAsideUnderTheFirstNameNotInUseInTheSameFolder) {
    fake.files.AddFile(Folder + "~mvkept1.tmp", "someone's");
    fake.files.AddDirectory(Folder + "~mvkept2.tmp");
    EXPECT_EQ(FreeNameBeside(Folder + "Morvalen.exe"), Text(Folder + "~mvkept3.tmp"));
    EXPECT_EQ(FreeNameBeside(CommonPrograms + "Morvalen\\"), Text(CommonPrograms + "~mvkept1.tmp"));
    for (int n = 3; n <= 9; ++n) fake.files.AddFile(Folder + "~mvkept" + std::to_string(n) + ".tmp", "x");
    EXPECT_TRUE(FreeNameBeside(Folder + "Morvalen.exe").empty());
    fake.files.AddFile(Folder + "Morvalen.exe", "old program");
    EXPECT_FALSE(KeepAsideForNewFile(Folder + "Morvalen.exe", journal));
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
}

// A folder that cannot be moved (a file in it is open) leaves no step: what someone puts under the
// name it would have had is neither deleted once the run has succeeded nor moved back if it fails.
TEST_F(UndoJournalTest, AFolderThatCouldNotBeMovedAsideLeavesNoStep) {
    fake.files.AddFile(UserPrograms + "Morvalen\\Morvalen.lnk", "old link");
    fake.files.unwritablePaths.insert(UserPrograms + "Morvalen\\Morvalen.lnk");
    EXPECT_FALSE(KeepFolderAside(UserPrograms + "Morvalen\\", journal));
    EXPECT_TRUE(journal.Steps().empty());
    fake.files.AddFile(UserPrograms + "~mvkept1.tmp\\ledger.xls", "someone's");
    journal.Discard();
    const std::string* kept = fake.files.FileContent(UserPrograms + "~mvkept1.tmp\\ledger.xls");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, "someone's");
}

// A user may put a link in the place of an earlier menu folder: it is not moved aside, so what it
// names is never deleted as something kept.
TEST_F(UndoJournalTest, AMenuFolderThatIsALinkIsNotKeptAside) {
    fake.files.AddFile(UserPrograms + "Morvalen\\ledger.xls", "what the link names");
    fake.files.AddLink(UserPrograms + "Morvalen");
    EXPECT_FALSE(KeepFolderAside(UserPrograms + "Morvalen\\", journal));
    EXPECT_TRUE(journal.Steps().empty());
    EXPECT_TRUE(fake.log.Starting("MoveAside").empty());
    journal.Discard();
    const std::string* named = fake.files.FileContent(UserPrograms + "Morvalen\\ledger.xls");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(*named, "what the link names");
}

}  // namespace

namespace {

// ---- a run ended by force: its journal is in the registry

class EndedRunTest : public UndoJournalTest {
protected:
    // A run that recorded its steps and made its changes, then was ended before it could undo them.
    void EndRunAfterChanges(bool succeeded) {
        UndoJournal run;
        run.KeepRecord();
        fake.registry.SetString(RootKey::LocalMachine, Entry, "DisplayName", "Морвален 1400");
        Registry().SetRootKey(RootKey::LocalMachine);
        ASSERT_TRUE(Registry().OpenKey(Entry, false));
        KeptEntryWriter entry(Registry(), Entry, false, run);
        entry.WriteString("DisplayName", Text::Russian("Морвален"));
        Registry().CloseKey();
        fake.files.AddFile(CommonPrograms + "Морвален\\Морвален.lnk", "old link");
        ASSERT_TRUE(KeepFolderAside(Text(CommonPrograms) + Text::Russian("Морвален\\"), run));
        fake.files.AddFile(Folder + "Morvalen.exe", "old program");
        ASSERT_TRUE(KeepAsideForNewFile(Folder + "Morvalen.exe", run));
        fake.files.AddFile(Folder + "Morvalen.exe", "new program");
        if (succeeded) run.MarkSucceeded();
    }
};

TEST_F(EndedRunTest, TheNextSetupUndoesARunEndedBeforeItSucceeded) {
    EndRunAfterChanges(false);
    EXPECT_TRUE(FinishEndedRun());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
    EXPECT_EQ(*fake.files.FileContent(CommonPrograms + "Морвален\\Морвален.lnk"), "old link");
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "~mvkept1.tmp"));
    EXPECT_EQ(fake.registry.Key(RootKey::LocalMachine, Entry)->Find("DisplayName")->text, "Морвален 1400");
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry + "\\Setup undo"));
    // Nothing is left to do for the run after.
    fake.log.Clear();
    EXPECT_TRUE(FinishEndedRun());
    EXPECT_TRUE(fake.log.Starting("MoveAside").empty());
}

TEST_F(EndedRunTest, TheNextSetupCompletesARunEndedAfterItSucceeded) {
    EndRunAfterChanges(true);
    EXPECT_TRUE(FinishEndedRun());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "new program");
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "~mvkept1.tmp"));
    EXPECT_EQ(fake.registry.Key(RootKey::LocalMachine, Entry)->Find("DisplayName")->text, "Морвален");
    EXPECT_FALSE(fake.registry.KeyExists(RootKey::LocalMachine, Entry + "\\Setup undo"));
}

TEST_F(EndedRunTest, TheUninstallerDeletesWhatTheEndedRunKeptAside) {
    EndRunAfterChanges(false);
    DeleteWhatAnEndedRunKept();
    EXPECT_FALSE(fake.files.FileExists(Folder + "~mvkept1.tmp"));
    EXPECT_FALSE(fake.files.DirectoryExists(CommonPrograms + "~mvkept1.tmp"));
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "new program");  // the uninstaller's own to remove
}

TEST_F(EndedRunTest, WhatCouldNotBeFinishedStaysRecordedForTheNextRun) {
    EndRunAfterChanges(false);
    fake.files.unwritablePaths.insert(Folder + "Morvalen.exe");
    EXPECT_FALSE(FinishEndedRun());
    const std::optional<RecordedRun> left = ReadRecord();
    ASSERT_TRUE(left.has_value());
    ASSERT_EQ(left->steps.size(), 1u);
    EXPECT_EQ(left->steps[0].path, Text(Folder + "Morvalen.exe"));
    fake.files.unwritablePaths.clear();
    EXPECT_TRUE(FinishEndedRun());
    EXPECT_EQ(*fake.files.FileContent(Folder + "Morvalen.exe"), "old program");
}

TEST(UndoRecord, AStepReadsBackAsWrittenAndACutShortOneIsRefused) {
    UndoStep step = UndoStep::Made(UndoStep::Kind::EntryValue, Text("C:\\a\\") + Text::Russian("Морвален"));
    step.aside = Text("C:\\a\\~mvkept1.tmp");
    step.valueName = "DisplayName";
    step.earlier = platform::RawValue{1, std::string("x\0y", 3)};
    const std::string bytes = StepBytes(step);
    const std::optional<UndoStep> read = StepFromBytes(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Marked(read->path), Marked(step.path));
    EXPECT_EQ(read->aside, step.aside);
    EXPECT_EQ(read->valueName, step.valueName);
    EXPECT_EQ(read->earlier, step.earlier);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(StepFromBytes(bytes.substr(0, cut))) << cut;
}

}  // namespace
