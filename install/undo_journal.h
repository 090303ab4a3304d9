#pragma once
// What an installation run has changed so far, each change with its way back: a run that fails
// is undone last change first; a run that succeeds deletes what it kept aside.
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"

struct UndoStep {
    enum class Kind {
        MadeFolder,      // an empty folder goes again; one holding anything stays
        MadeMenuFolder,  // the menu folder goes with what it holds: only this run's shortcuts
        MadeFile,        // the file goes
        MovedAside,      // what took its place goes and the earlier file or folder comes back
        MadeEntryKey,    // the uninstall entry's key goes, with all it holds
        EntryValue,      // the value is written back as it was, or deleted when there was none
    };
    Kind kind = Kind::MadeFile;
    platform::Text path;   // the folder, file or key (under HKEY_LOCAL_MACHINE)
    platform::Text aside;  // MovedAside: where the earlier one is kept meanwhile
    std::string valueName;                           // EntryValue
    std::optional<platform::RawValue> earlier;    // EntryValue: none when the value was missing

    static UndoStep Made(Kind kind, platform::Text path) { return UndoStep{kind, std::move(path), {}, {}, {}}; }
};

class UndoJournal {
public:
    // Recorded before the change is made, so that a change cut short is undone too: each undo
    // counts what is already as it was as done.
    void Record(UndoStep step);
    // The change last recorded was refused and nothing of it was made: its step goes, so that
    // neither an undo nor a discard acts on whatever is, or comes to be, at its paths.
    void ForgetLast();
    // From now on the journal is also kept in the registry (undo_record.h), step by step.
    void KeepRecord() { recorded_ = true; }
    bool Succeeded() const { return succeeded_; }
    // Every step has succeeded: a run ended by force from here on is completed, not undone.
    void MarkSucceeded();
    // Undoes every step, the last first. A step that fails does not stop the others; it stays in
    // the journal, and so does what it kept. True when every step was undone.
    bool Undo();
    // The run has succeeded: deletes what was kept aside and forgets every step.
    void Discard();
    const std::vector<UndoStep>& Steps() const { return steps_; }

private:
    void Rerecord() const;
    std::vector<UndoStep> steps_;
    bool recorded_ = false;
    bool succeeded_ = false;
};

// A run ended by force (killed, power cut) left its journal in the registry: it is undone, or,
// when it had succeeded, what it kept aside is deleted. True when nothing of it remains to do.
bool FinishEndedRun();

// For the uninstaller: what a run ended by force kept aside goes, with the record.
void DeleteWhatAnEndedRunKept();

// The installation run's journal: owned by the installation engine, begun and ended by InstallProduct.
extern UndoJournal InstallJournal;
