/*
 * Steps through ANSI path text one character at a time, asking the System service whether a byte
 * leads a double-byte character, and builds the separator, trailing-separator, step and case
 * helpers on that one step. Each loop here advances only through NextCharacter, so a second byte
 * is never read as a character of its own.
 */
#include "platform/path_steps.h"

#include "platform/service.h"
#include "platform/system.h"

namespace platform {

std::size_t NextCharacter(const std::string& text, std::size_t at) {
    // A lead byte in the last position counts as one byte, so the step never passes the text's
    // end. Example: a lead byte at 3 in a five-byte text gives 5.
    if (at + 1 < text.size() && Use<System>().IsLeadByte(static_cast<unsigned char>(text[at]))) return at + 2;
    return at + 1;
}

std::size_t LastCharacterStart(const std::string& text) {
    std::size_t last = text.size();
    // The walk starts at offset 0, the only place known to begin a character.
    for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) last = at;
    return last;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// A lead byte is never ASCII, so a character that starts with a separator byte is one.
std::size_t LastSeparator(const std::string& path, std::size_t end) {
    std::size_t last = std::string::npos;
    // With the default end of npos the whole path is searched.
    for (std::size_t at = 0; at < path.size() && at < end; at = NextCharacter(path, at))
        if (IsPathSeparator(path[at])) last = at;
    return last;
}

std::string WithoutTrailingSeparators(const std::string& path) {
    std::size_t end = 0;  // after the last character that is no separator
    for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at))
        if (!IsPathSeparator(path[at])) end = NextCharacter(path, at);
    return path.substr(0, end);
}

std::size_t PathStepEnd(const std::string& path, std::size_t from) {
    while (from < path.size() && !IsPathSeparator(path[from])) from = NextCharacter(path, from);
    return from;
}

bool IsDriveRoot(const std::string& path) { return path.size() == 2 && path[1] == ':'; }

std::string AsciiLowerCase(std::string text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = NextCharacter(text, at);
        char& c = text[at];
        // Only single-byte characters are folded; a second byte in the A-Z range stays as it is.
        if (next == at + 1 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        at = next;
    }
    return text;
}

}  // namespace platform
