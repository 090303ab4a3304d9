#pragma once
// The folders a setup made above the installation folder (C:\Games for C:\Games\Morvalen when
// C:\Games was not there), recorded in the uninstall entry so that the uninstaller's clean-up
// removes them again once they are empty. A folder that existed before is never recorded.
#include <string>
#include <vector>

// The entry's value that holds them, each ended by "|" (no file name holds it).
extern const char* const MadeFoldersValue;

std::string MadeFoldersText(const std::vector<std::string>& folders);

// Of the folders in a value, those strictly above `installFolder` (with or without its final
// backslash), innermost first: the order in which they can be removed. Anything else a value
// may hold is not the setup's to remove.
std::vector<std::string> MadeFoldersAbove(const std::string& value, const std::string& installFolder);
