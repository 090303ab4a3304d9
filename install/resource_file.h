#pragma once
#include <string>

// Writes the program's resource `name` of type `type` (letter case ignored) to `target`, byte for
// byte, replacing what is there in one step once the new file is whole; reports its own failure.
// True when the file was written. A failed write leaves the target as it was.
bool InstallResourceFile(const std::string& name, const std::string& type, const std::string& target);

// Where the file for `target` is written before it takes the target's place: PartialFileName in
// the target's folder.
std::string PartialFilePath(const std::string& target);
