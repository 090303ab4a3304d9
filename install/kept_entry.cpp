/*
 * Every write or delete first passes through Keep, which records a value's earlier raw content in
 * the journal once per name, and only for a key that existed before this run.
 */
#include "install/kept_entry.h"

void KeptEntryWriter::Keep(const std::string& name) {
    // Insert fails for a repeated name, so the value recorded first, the one from before the run,
    // is kept.
    if (madeByThisRun_ || !kept_.insert(name).second) return;
    UndoStep step = UndoStep::Made(UndoStep::Kind::EntryValue, key_);
    step.valueName = name;
    // When this holds nothing, undoing deletes the value instead of writing it back.
    step.earlier = registry_.ReadRaw(name);
    journal_.Record(step);
}

void KeptEntryWriter::WriteString(const std::string& name, const platform::Text& value) {
    Keep(name);
    registry_.WriteString(name, value);
}

void KeptEntryWriter::WriteInteger(const std::string& name, std::int32_t value) {
    Keep(name);
    registry_.WriteInteger(name, value);
}

void KeptEntryWriter::DeleteValue(const std::string& name) {
    if (!registry_.ValueExists(name)) return;
    Keep(name);
    registry_.DeleteValue(name);
}
