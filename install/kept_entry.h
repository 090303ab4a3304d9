#pragma once
// Writes the uninstall entry's values on its open key, each one recorded in the run's journal
// as it was before this run first wrote it, so that a run that fails puts it back.
#include <cstdint>
#include <set>
#include <string>

#include "install/undo_journal.h"
#include "platform/registry.h"
#include "platform/text.h"

class KeptEntryWriter {
public:
    // `madeByThisRun`: the key goes as a whole when the run is undone, so no value is kept.
    KeptEntryWriter(platform::Registry& registry, std::string key, bool madeByThisRun, UndoJournal& journal)
        : registry_(registry), key_(std::move(key)), madeByThisRun_(madeByThisRun), journal_(journal) {}
    void WriteString(const std::string& name, const platform::Text& value);
    void WriteInteger(const std::string& name, std::int32_t value);
    // Deletes the value when it is there.
    void DeleteValue(const std::string& name);

private:
    void Keep(const std::string& name);
    platform::Registry& registry_;
    std::string key_;
    bool madeByThisRun_;
    UndoJournal& journal_;
    std::set<std::string> kept_;
};
