#pragma once
// Paths are text in the system's ANSI code page and are stepped through by its characters: on a
// double-byte code page (932, 936, 949, 950) the second byte of a character may be 0x5C "\" or
// 0x7C "|", which is then no backslash and no forbidden character. UTF-8 (65001) needs no such
// care: every byte of a character after its first is above 0x7F.
#include <cstddef>
#include <string>

namespace platform {

// Where the character after the one starting at `at` starts.
std::size_t NextCharacter(const std::string& text, std::size_t at);
// Where the text's last character starts; its size when the text is empty.
std::size_t LastCharacterStart(const std::string& text);
// "\" or "/", which Windows reads alike in a path.
bool IsPathSeparator(char c);
// Where the last separator before `end` starts, stepped by characters; npos when there is none.
std::size_t LastSeparator(const std::string& path, std::size_t end = std::string::npos);
// The path without the separators it ends in.
std::string WithoutTrailingSeparators(const std::string& path);
// End of the path's step that starts at `from`: the next separator or the end.
std::size_t PathStepEnd(const std::string& path, std::size_t from);
// A drive's root without its separator ("C:"), which is never made nor removed.
bool IsDriveRoot(const std::string& path);
// ASCII letters A-Z folded to lower case, other characters (and second bytes) unchanged.
std::string AsciiLowerCase(std::string text);

}  // namespace platform
