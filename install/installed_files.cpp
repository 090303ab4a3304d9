/*
 * Names the files the setup writes into the installation folder, and recognizes the names of
 * partial files that an ended setup left behind. The list helper and the longest-name helper both
 * derive from InstalledFileNames, so they stay in step with it.
 */
#include "install/installed_files.h"

#include <algorithm>

const char* const UninstallerFileName = "uninstall.exe";
const char* const PartialFilePrefix = "~mv";
const char* const PartialFileSuffix = ".tmp";
// Three bytes: the name is no longer than the installed ones, so it fits wherever they fit.
const std::size_t PartialFileRandomBytes = 3;
const char* const FormerPartialFileName = "~mvpart.tmp";

namespace {
// Only lowercase hex digits count, so a name containing 'A' to 'F' is not taken for a partial
// file.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
std::size_t PartialFileNameLength() {
    // Worked: 3 for the prefix, 6 hex digits for 3 bytes and 4 for the suffix give 13 characters.
    return std::string(PartialFilePrefix).size() + 2 * PartialFileRandomBytes + std::string(PartialFileSuffix).size();
}
}  // namespace

bool IsPartialFileName(const std::string& name) {
    const std::string prefix = PartialFilePrefix, suffix = PartialFileSuffix;
    // The former name has 11 characters, so it must be accepted before the length test, which
    // would reject it.
    if (name == FormerPartialFileName) return true;
    if (name.size() != PartialFileNameLength() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t at = prefix.size(); at < name.size() - suffix.size(); ++at)
        if (!IsHexDigit(name[at])) return false;
    return true;
}

std::vector<std::string> InstalledFileNames(const std::string& shortName) {
    return {shortName + ".exe", UninstallerFileName, "riched32.dll"};
}

std::string InstalledFileList(const std::string& shortName) {
    std::string list;
    // Every name gets a trailing ';', including the last, so the count of ';' equals the count of
    // entries.
    for (const std::string& name : InstalledFileNames(shortName)) list += name + ";";
    return list;
}

std::size_t LongestInstalledFileName(const std::string& shortName) {
    // This starts from the partial name's 13 characters, so the result is never below that, even
    // for a short shortName.
    std::size_t longest = PartialFileNameLength();
    for (const std::string& name : InstalledFileNames(shortName)) longest = std::max(longest, name.size());
    return longest;
}
