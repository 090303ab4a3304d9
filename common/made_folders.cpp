#include "common/made_folders.h"

#include <algorithm>

#include "common/path_helpers.h"
#include "platform/path_steps.h"

const char* const MadeFoldersValue = "MadeFolders";

namespace {

// Whether `folder` is `inner` or one of the folders that hold it, by whole path steps.
bool IsAbove(const std::string& folder, const std::string& inner) {
    const std::string outer = platform::AsciiLowerCase(WithoutTrailingBackslash(folder));
    const std::string path = platform::AsciiLowerCase(WithoutTrailingBackslash(inner));
    return PathRootLength(outer) != 0 && outer.size() < path.size() && path.compare(0, outer.size(), outer) == 0 &&
           path[outer.size()] == '\\';
}

}  // namespace

std::string MadeFoldersText(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) text += WithoutTrailingBackslash(folder) + "|";
    return text;
}

std::vector<std::string> MadeFoldersAbove(const std::string& value, const std::string& installFolder) {
    std::vector<std::string> above;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t end = value.find('|', at);
        if (end == std::string::npos) break;
        const std::string folder = value.substr(at, end - at);
        if (IsAbove(folder, installFolder)) above.push_back(folder);
        at = end + 1;
    }
    // Innermost first: the longer of two folders on one line is inside the other.
    std::sort(above.begin(), above.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return above;
}
