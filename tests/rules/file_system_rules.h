#pragma once
// The file system's rules on a double-byte code page, checked on whichever realisation makes the
// object: the unit tests run them on the fake, rules_probe.exe on Windows' own file system (under
// Wine in a Japanese locale). Names are in code page 932, where the second byte of "ソ" (83 5C)
// is "\" and that of "ポ" (83 7C) is "|": a name is read by characters, never by bytes.
#include <string>
#include <vector>

#include "platform/files.h"

namespace rules {

// Works in `scratchFolder` (a full path whose parent exists), which it makes and deletes again;
// returns each rule that did not hold, empty when all held. The system's ANSI code page must be 932.
std::vector<std::string> CheckFileSystemRules(platform::FileSystem& files, const std::string& scratchFolder);

}  // namespace rules
