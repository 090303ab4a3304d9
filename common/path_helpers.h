#pragma once
#include <cstddef>
#include <string>

#include "platform/text.h"

// Paths are in the system's ANSI code page and are stepped through by its characters.
// Where the character after the one starting at `at` starts.
std::size_t NextCharacter(const std::string& text, std::size_t at);

void AppendBackslash(std::string& path);
std::string WithoutTrailingBackslash(const std::string& path);
// The same for a path that may end in one of the program's names.
platform::Text TextWithoutTrailingBackslash(const platform::Text& path);
// A file or folder of one of the program's fixed names (Windows-1251) in a folder the system
// gave (its ANSI code page). Both programs name menu folders and shortcuts so, and so the
// uninstaller finds what the setup made whatever the system's code page was at either time.
platform::Text FixedNameIn(const std::string& folder, const std::string& fixedName);
// Today's local date as eight digits: year, month, day.
std::string InstallDateText();
// The folder of an "UninstallString": up to and including the last backslash before its
// last character; empty when there is none.
std::string FolderOfUninstallString(const std::string& value);
// Length of the root of a full path, "X:\" or "\\server\share\"; 0 for a path that is relative,
// drive-relative or a device path, whose meaning depends on where the program stands.
std::size_t PathRootLength(const std::string& path);
// "\" or "/", which Windows reads alike in a path.
bool IsPathSeparator(char c);
// End of the path's step that starts at `from`: the next separator or the end.
std::size_t PathStepEnd(const std::string& path, std::size_t from);
// ASCII letters A-Z folded to lower case, other characters unchanged (the folder-word check).
std::string AsciiLowerCase(std::string text);
// Whether `word` stands in `text` starting at one of its characters, ASCII letters case folded.
bool ContainsAsciiWord(const std::string& text, const std::string& word);
