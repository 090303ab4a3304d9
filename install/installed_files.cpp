#include "install/installed_files.h"

#include <algorithm>

const char* const UninstallerFileName = "uninstall.exe";
// Short enough to fit wherever the installed names fit.
const char* const PartialFileName = "~mvpart.tmp";

std::vector<std::string> InstalledFileNames(const std::string& shortName) {
    return {shortName + ".exe", UninstallerFileName, "riched32.dll"};
}

std::string InstalledFileList(const std::string& shortName) {
    std::string list;
    for (const std::string& name : InstalledFileNames(shortName)) list += name + ";";
    return list;
}

std::size_t LongestInstalledFileName(const std::string& shortName) {
    std::size_t longest = std::string(PartialFileName).size();
    for (const std::string& name : InstalledFileNames(shortName)) longest = std::max(longest, name.size());
    return longest;
}
