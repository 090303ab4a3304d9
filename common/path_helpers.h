#pragma once
#include <cstddef>
#include <string>

#include "platform/path_steps.h"
#include "platform/text.h"

// Paths are in the system's ANSI code page and are stepped through by its characters
// (platform/path_steps.h).

void AppendBackslash(std::string& path);
std::string WithoutTrailingBackslash(const std::string& path);
// The same for a path that may end in one of the program's names.
platform::Text TextWithoutTrailingBackslash(const platform::Text& path);
// The folder a path that may end in one of the program's names lies in: up to and including the
// separator before its last name (a final backslash ends no name); empty when there is none.
platform::Text TextFolderOf(const platform::Text& path);
// A file or folder of one of the program's fixed names (Windows-1251) in a folder the system
// gave (its ANSI code page). Both programs name menu folders and shortcuts so, and so the
// uninstaller finds what the setup made whatever the system's code page was at either time.
platform::Text FixedNameIn(const std::string& folder, const std::string& fixedName);
// Today's local date as eight digits: year, month, day.
std::string InstallDateText();
// The folder of an "UninstallString": up to and including the last separator before its
// last character; empty when there is none.
std::string FolderOfUninstallString(const std::string& value);
// Length of the root of a full path, "X:\" or "\\server\share\"; 0 for a path that is relative,
// drive-relative or a device path, whose meaning depends on where the program stands.
std::size_t PathRootLength(const std::string& path);
// Whether `word` stands in `text` starting at one of its characters, ASCII letters case folded.
bool ContainsAsciiWord(const std::string& text, const std::string& word);
