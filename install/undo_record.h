#pragma once
// The run's journal as it stands, kept in the registry under the uninstall entry while the run
// lasts: a run ended by force is undone by the next setup, and what it kept aside is found by the
// uninstaller. One value per step, in the order recorded.
#include <optional>
#include <vector>

#include "install/undo_journal.h"

struct RecordedRun {
    std::vector<UndoStep> steps;
    bool succeeded = false;  // every step had succeeded: what remains is to delete what was kept
};

// Adds the step as number `index` (from 0).
void RecordStep(std::size_t index, const UndoStep& step);
// Every step has succeeded; from here the run is completed, never undone.
void RecordSucceeded();
// What is recorded is replaced by these steps; none: the record goes.
void RewriteRecord(const std::vector<UndoStep>& steps, bool succeeded);
// What an earlier run left recorded, if anything.
std::optional<RecordedRun> ReadRecord();

// Byte form of a step, for the record.
std::string StepBytes(const UndoStep& step);
std::optional<UndoStep> StepFromBytes(const std::string& bytes);
