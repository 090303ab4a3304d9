#pragma once
#include <string>

// Writes the program's resource `name` of type `type` (letter case ignored) to `target`, byte for
// byte, replacing what is there in one step once the new file is whole; reports its own failure.
// True when the file was written. A failed write leaves the target as it was.
bool InstallResourceFile(const std::string& name, const std::string& type, const std::string& target);


// Removes from `folder` what a setup ended while writing left under a part file's name: files
// (read-only ones too) and empty folders, never a link. Anything that stays is no hindrance: each
// file is written under a name not in use.
void RemoveLeftPartialFiles(const std::string& folder);
