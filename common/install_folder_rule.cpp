#include "common/install_folder_rule.h"

#include <cstddef>
#include <cstring>

#include "common/path_helpers.h"

namespace {

// A step the system would read as "here" or "up", or that no folder name can be.
bool IsUnsafeStep(const std::string& step) {
    if (step.empty()) return true;
    if (step.find_first_not_of(". ") == std::string::npos) return true;
    return HasCharacterNamesCannotHold(step);
}

}  // namespace

bool HasCharacterNamesCannotHold(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at = platform::NextCharacter(text, at)) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // A double-byte character's bytes are one character, which names can hold.
        if (platform::NextCharacter(text, at) == at + 1 && (c < 0x20 || std::strchr(":*?\"<>|", c) != nullptr)) return true;
    }
    return false;
}

bool IsRemovableInstallFolder(const std::string& folder, const std::string& productWord) {
    const std::size_t root = PathRootLength(folder);
    if (root == 0 || root >= folder.size() || productWord.empty()) return false;
    for (std::size_t at = root; at < folder.size();) {
        const std::size_t end = platform::PathStepEnd(folder, at);
        if (IsUnsafeStep(folder.substr(at, end - at))) return false;
        at = end + 1;
    }
    return ContainsAsciiWord(folder.substr(root), productWord);
}
