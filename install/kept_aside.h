#pragma once
// Keeping what a run replaces: the earlier file or folder is moved aside in its own folder under
// a name not in use, and recorded in the run's journal, before the new one takes its place.
#include "install/undo_journal.h"
#include "platform/text.h"

// The file or folder at `path`, if any, is moved aside; the file this run then puts at `path`
// goes again when the run is undone. False when something is there and cannot be moved aside.
bool KeepAsideForNewFile(const platform::Text& path, UndoJournal& journal);

// The folder at `path`, if any, is moved aside with all it holds. False when it is there and
// cannot be moved aside, or is a link.
bool KeepFolderAside(const platform::Text& path, UndoJournal& journal);

// A name in the same folder as `path` that nothing has yet; empty when every candidate is taken.
platform::Text FreeNameBeside(const platform::Text& path);
