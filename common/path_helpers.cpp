/*
 * Path helpers for ANSI strings and mixed-code-page Text: trailing backslashes, the folder of a
 * path, paths of fixed names, the install date, and finding the root of a full path. Stepping by
 * character through NextCharacter and LastCharacterStart keeps the trailing byte of a double-byte
 * character from being taken for a separator.
 */
#include "common/path_helpers.h"

#include "platform/service.h"
#include "platform/system.h"

using platform::AsciiLowerCase;
using platform::IsPathSeparator;
using platform::LastCharacterStart;
using platform::LastSeparator;
using platform::NextCharacter;
using platform::PathStepEnd;

namespace {

// Looks at the start of the last character, not only the last byte, so the trailing byte of a
// double-byte character that equals '\\' does not count.
bool EndsWithBackslash(const std::string& path) {
    const std::size_t last = LastCharacterStart(path);
    return last + 1 == path.size() && path[last] == '\\';
}

}  // namespace

void AppendBackslash(std::string& path) {
    // An empty path stays empty, so no bare "\\" is made from nothing.
    if (!path.empty() && !EndsWithBackslash(path)) path += '\\';
}

std::string WithoutTrailingBackslash(const std::string& path) {
    if (EndsWithBackslash(path)) return path.substr(0, path.size() - 1);
    return path;
}

platform::Text TextWithoutTrailingBackslash(const platform::Text& path) {
    if (path.empty()) return path;
    const platform::Text::Piece& last = path.Pieces().back();
    // A piece in the system code page goes through the character-aware check. Any other piece is
    // checked byte by byte below.
    if (last.codePage == platform::SystemCodePage) return path.WithLastBytes(WithoutTrailingBackslash(last.bytes));
    // The program's own names are Windows-1251: one byte per character.
    if (last.bytes.back() != '\\') return path;
    return path.WithLastBytes(last.bytes.substr(0, last.bytes.size() - 1));
}

platform::Text TextFolderOf(const platform::Text& path) {
    // When the last piece holds no separator, its bytes are emptied and the search moves to the
    // piece before it: for "C:\Menu\" followed by a Russian name, the name's piece is emptied and
    // "C:\Menu\" is returned.
    for (platform::Text rest = TextWithoutTrailingBackslash(path); !rest.empty(); rest = rest.WithLastBytes("")) {
        const std::string& bytes = rest.Pieces().back().bytes;
        // The program's own names are Windows-1251: one byte per character.
        const std::size_t separator = rest.Pieces().back().codePage == platform::SystemCodePage
                                          ? LastSeparator(bytes)
                                          : bytes.find_last_of("\\/");
        if (separator != std::string::npos) return rest.WithLastBytes(bytes.substr(0, separator + 1));
    }
    return {};
}

platform::Text FixedNameIn(const std::string& folder, const std::string& fixedName) {
    return platform::Text(folder) + platform::Text::Russian(fixedName);
}

namespace {
// The number's last `digits` decimal digits, with leading zeros.
std::string Digits(int number, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    // Stops when the number runs out, so leading zeros stay; a longer number keeps only its low
    // digits: Digits(7, 2) gives "07" and Digits(12345, 4) gives "2345". Zero or a negative number
    // gives all zeros.
    for (int at = digits - 1; at >= 0 && number > 0; --at, number /= 10) text[at] = static_cast<char>('0' + number % 10);
    return text;
}
}  // namespace

std::string InstallDateText() {
    const platform::LocalDate today = platform::Use<platform::System>().Today();
    return Digits(today.year, 4) + Digits(today.month, 2) + Digits(today.day, 2);
}

std::string FolderOfUninstallString(const std::string& value) {
    const std::size_t separator = LastSeparator(value, LastCharacterStart(value));
    if (separator == std::string::npos) return {};
    return value.substr(0, separator + 1);
}

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::size_t PathRootLength(const std::string& path) {
    // A letter, a colon and a separator: "C:\x" gives 3. "C:x" falls through and gives 0.
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2])) return 3;
    if (path.size() < 3 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return 0;
    if (path[2] == '?' || path[2] == '.') return 0;  // \\?\ and \\.\ name devices
    const std::size_t serverEnd = PathStepEnd(path, 2);
    // The server and the share must both be non-empty and end in a separator: "\\srv\share\x"
    // gives 12, the length of "\\srv\share\". "\\srv\share" with no final separator gives 0.
    if (serverEnd == 2 || serverEnd >= path.size()) return 0;
    const std::size_t shareEnd = PathStepEnd(path, serverEnd + 1);
    if (shareEnd == serverEnd + 1 || shareEnd >= path.size()) return 0;
    return shareEnd + 1;
}

bool ContainsAsciiWord(const std::string& text, const std::string& word) {
    const std::string foldedText = AsciiLowerCase(text);
    const std::string foldedWord = AsciiLowerCase(word);
    // Tries a match only at character starts, so no match begins inside a double-byte character.
    // An empty word counts as contained.
    for (std::size_t at = 0; at < foldedText.size(); at = NextCharacter(foldedText, at))
        if (foldedText.compare(at, foldedWord.size(), foldedWord) == 0) return true;
    return foldedWord.empty();
}
