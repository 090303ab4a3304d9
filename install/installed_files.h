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

// Each of them is written to a new file beside it before it takes its place, one after the
// other, named PartialFilePrefix + the hex digits of PartialFileRandomBytes random bytes +
// PartialFileSuffix: a name not in use, so nothing already in the folder is ever written through.
extern const char* const PartialFilePrefix;
extern const char* const PartialFileSuffix;
extern const std::size_t PartialFileRandomBytes;
// The one name earlier versions wrote every file to.
extern const char* const FormerPartialFileName;
// Whether an entry of the installation folder has the name of a file left by a setup that was
// ended while writing, this version's or an earlier one's.
bool IsPartialFileName(const std::string& name);

// Length of the longest name the setup writes into the folder, the partial file's included: the
// room a folder must leave in a Windows path.
std::size_t LongestInstalledFileName(const std::string& shortName);
