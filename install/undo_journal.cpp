/*
 * Undoes or confirms an installation run's changes, kept as an in-memory list of steps that is
 * mirrored in a record when the journal is recorded. Undo walks the steps newest first, so a new
 * file goes before its folder and before the earlier file is put back. Discard instead deletes the
 * copies that were moved aside. A step that fails stays in the list, and the record is rewritten
 * with what remains. FinishEndedRun replays a record left by an ended run, undoing it unless the
 * record marked it succeeded.
 */
#include "install/undo_journal.h"

#include <exception>

#include "common/common_settings.h"
#include "install/remove_folder.h"
#include "install/undo_record.h"
#include "platform/files.h"
#include "platform/service.h"

UndoJournal InstallJournal;

namespace {

platform::FileSystem& Files() { return platform::Use<platform::FileSystem>(); }

// A failed delete still counts when the file is gone, so repeating an interrupted undo succeeds.
bool DeleteIfThere(const platform::Text& file) { return Files().DeleteFile(file) || !Files().FileExists(file); }

bool RemoveFolderIfThere(const platform::Text& folder) {
    // Success is judged by the folder being gone afterwards, not only by RemoveFolder's result.
    return !Files().DirectoryExists(folder) || (RemoveFolder(folder) && !Files().DirectoryExists(folder));
}

bool PutBack(const UndoStep& step) {
    // What sits at aside decides the path: a kept folder needs the new folder removed first, a
    // kept file needs the new file deleted.
    const bool keptFolder = Files().DirectoryExists(step.aside);
    // Not moved yet: what is at the path is still the earlier one.
    if (!keptFolder && !Files().FileExists(step.aside)) return true;
    const bool cleared = keptFolder ? RemoveFolderIfThere(step.path) : DeleteIfThere(step.path);
    return cleared && Files().MoveAside(step.aside, step.path);
}

bool DeleteEntryKey(const UndoStep& step) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    registry.SetRootKey(platform::RootKey::LocalMachine);
    const std::string key = "\\" + step.path.Joined();
    // A key that cannot be opened also counts as gone.
    const bool gone = registry.DeleteKey(key) || !registry.OpenKey(key, false);
    registry.CloseKey();
    return gone;
}

bool PutValueBack(const UndoStep& step) {
    platform::Registry& registry = *CommonSettings.SetupRegistry;
    registry.SetRootKey(platform::RootKey::LocalMachine);
    if (!registry.OpenKey("\\" + step.path.Joined(), false)) return false;
    bool done = true;
    // An exception while writing marks the step as failed, and the key is still closed.
    try {
        if (step.earlier)
            registry.WriteRaw(step.valueName, *step.earlier);
        else
            done = registry.DeleteValue(step.valueName) || !registry.ValueExists(step.valueName);
    } catch (const std::exception&) {
        done = false;
    }
    registry.CloseKey();
    return done;
}

bool UndoOne(const UndoStep& step) {
    switch (step.kind) {
        case UndoStep::Kind::MadeFolder:
            // Only an empty folder is removed here, while a menu folder is removed with everything
            // in it.
            return !Files().DirectoryExists(step.path) || Files().RemoveDirectory(step.path.Joined());
        case UndoStep::Kind::MadeMenuFolder: return RemoveFolderIfThere(step.path);
        case UndoStep::Kind::MadeFile: return DeleteIfThere(step.path);
        case UndoStep::Kind::MovedAside: return PutBack(step);
        case UndoStep::Kind::MadeEntryKey: return DeleteEntryKey(step);
        case UndoStep::Kind::EntryValue: return PutValueBack(step);
    }
    // This is reached only for a kind outside the listed ones; such a step stays in the journal.
    return false;
}

bool DeleteKept(const UndoStep& step) {
    // Only moved-aside steps leave a copy to delete; every other kind succeeds at once.
    if (step.kind != UndoStep::Kind::MovedAside) return true;
    if (Files().DirectoryExists(step.aside)) return RemoveFolderIfThere(step.aside);
    return DeleteIfThere(step.aside);
}

}  // namespace

void UndoJournal::Record(UndoStep step) {
    steps_.push_back(std::move(step));
    // The step's index is its position, so the third step recorded is written at index 2.
    if (recorded_) RecordStep(steps_.size() - 1, steps_.back());
}

void UndoJournal::ForgetLast() {
    if (steps_.empty()) return;
    steps_.pop_back();
    Rerecord();
}

void UndoJournal::MarkSucceeded() {
    succeeded_ = true;
    if (recorded_) RecordSucceeded();
}

void UndoJournal::Rerecord() const {
    if (recorded_) RewriteRecord(steps_, succeeded_);
}

bool UndoJournal::Undo() {
    std::vector<UndoStep> remaining;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step)
        if (!UndoOne(*step)) remaining.insert(remaining.begin(), *step);
    steps_ = std::move(remaining);
    // Undoing the entry key took the record with it; what could not be undone is recorded again.
    Rerecord();
    // True only when every step was undone.
    return steps_.empty();
}

void UndoJournal::Discard() {
    std::vector<UndoStep> remaining;
    for (const UndoStep& step : steps_)
        if (!DeleteKept(step)) remaining.push_back(step);
    steps_ = std::move(remaining);
    Rerecord();
}

namespace {

UndoJournal RecordedJournal(const RecordedRun& run) {
    UndoJournal journal;
    for (const UndoStep& step : run.steps) journal.Record(step);
    if (run.succeeded) journal.MarkSucceeded();
    journal.KeepRecord();
    return journal;
}

}  // namespace

bool FinishEndedRun() {
    const std::optional<RecordedRun> ended = ReadRecord();
    if (!ended) return true;
    UndoJournal journal = RecordedJournal(*ended);
    // A run that failed is rolled back; one that succeeded has only kept copies to delete. Both
    // report true when nothing remains.
    if (!ended->succeeded) return journal.Undo();
    journal.Discard();
    return journal.Steps().empty();
}

void DeleteWhatAnEndedRunKept() {
    const std::optional<RecordedRun> ended = ReadRecord();
    // Only kept copies are deleted, whatever that run's outcome; nothing is undone here.
    if (ended) RecordedJournal(*ended).Discard();
}
