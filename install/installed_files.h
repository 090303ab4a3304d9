#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The uninstaller's file name as the uninstall entry names it.
extern const char* const UninstallerFileName;

// The files the setup writes into the installation folder, in the order it writes them.
std::vector<std::string> InstalledFileNames(const std::string& shortName);

// The same names as a ";"-terminated installation list.
std::string InstalledFileList(const std::string& shortName);

// The file each of them is written to before it takes its place, one after the other; one left
// behind by a setup that was ended while writing is removed by the next.
extern const char* const PartialFileName;

// Length of the longest name the setup writes into the folder, the partial file's included: the
// room a folder must leave in a Windows path.
std::size_t LongestInstalledFileName(const std::string& shortName);
