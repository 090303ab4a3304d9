#include "common/path_helpers.h"

#include "platform/service.h"
#include "platform/system.h"

// Paths are text in the system's ANSI code page, stepped through by characters: on a
// double-byte code page (932, 936, 949, 950) the second byte of a character may be 0x5C "\"
// or 0x7C "|", which is then no backslash and no forbidden character. UTF-8 (65001) needs no
// such care: every byte of a character after its first is above 0x7F.

std::size_t NextCharacter(const std::string& text, std::size_t at) {
    if (at + 1 < text.size() && platform::Use<platform::System>().IsLeadByte(static_cast<unsigned char>(text[at])))
        return at + 2;
    return at + 1;
}

namespace {

// Where the text's last character starts; its size when the text is empty.
std::size_t LastCharacterStart(const std::string& text) {
    std::size_t last = text.size();
    for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) last = at;
    return last;
}

bool EndsWithBackslash(const std::string& path) {
    const std::size_t last = LastCharacterStart(path);
    return last + 1 == path.size() && path[last] == '\\';
}

}  // namespace

void AppendBackslash(std::string& path) {
    if (!path.empty() && !EndsWithBackslash(path)) path += '\\';
}

std::string WithoutTrailingBackslash(const std::string& path) {
    if (EndsWithBackslash(path)) return path.substr(0, path.size() - 1);
    return path;
}

platform::Text TextWithoutTrailingBackslash(const platform::Text& path) {
    if (path.empty()) return path;
    const platform::Text::Piece& last = path.Pieces().back();
    if (last.codePage == platform::SystemCodePage) return path.WithLastBytes(WithoutTrailingBackslash(last.bytes));
    // The program's own names are Windows-1251: one byte per character.
    if (last.bytes.back() != '\\') return path;
    return path.WithLastBytes(last.bytes.substr(0, last.bytes.size() - 1));
}

platform::Text FixedNameIn(const std::string& folder, const std::string& fixedName) {
    return platform::Text(folder) + platform::Text::Russian(fixedName);
}

namespace {
// The number's last `digits` decimal digits, with leading zeros.
std::string Digits(int number, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int at = digits - 1; at >= 0 && number > 0; --at, number /= 10) text[at] = static_cast<char>('0' + number % 10);
    return text;
}
}  // namespace

std::string InstallDateText() {
    const platform::LocalDate today = platform::Use<platform::System>().Today();
    return Digits(today.year, 4) + Digits(today.month, 2) + Digits(today.day, 2);
}

std::string FolderOfUninstallString(const std::string& value) {
    // The last backslash before the last character.
    const std::size_t last = LastCharacterStart(value);
    std::size_t backslash = std::string::npos;
    for (std::size_t at = 0; at < last; at = NextCharacter(value, at))
        if (value[at] == '\\' && NextCharacter(value, at) == at + 1) backslash = at;
    if (backslash == std::string::npos) return {};
    return value.substr(0, backslash + 1);
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t PathStepEnd(const std::string& path, std::size_t from) {
    while (from < path.size()) {
        const std::size_t next = NextCharacter(path, from);
        if (next == from + 1 && IsPathSeparator(path[from])) break;
        from = next;
    }
    return from;
}

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::size_t PathRootLength(const std::string& path) {
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2])) return 3;
    if (path.size() < 3 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return 0;
    if (path[2] == '?' || path[2] == '.') return 0;  // \\?\ and \\.\ name devices
    const std::size_t serverEnd = PathStepEnd(path, 2);
    if (serverEnd == 2 || serverEnd >= path.size()) return 0;
    const std::size_t shareEnd = PathStepEnd(path, serverEnd + 1);
    if (shareEnd == serverEnd + 1 || shareEnd >= path.size()) return 0;
    return shareEnd + 1;
}

std::string AsciiLowerCase(std::string text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = NextCharacter(text, at);
        char& c = text[at];
        if (next == at + 1 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        at = next;
    }
    return text;
}

bool ContainsAsciiWord(const std::string& text, const std::string& word) {
    const std::string foldedText = AsciiLowerCase(text);
    const std::string foldedWord = AsciiLowerCase(word);
    for (std::size_t at = 0; at < foldedText.size(); at = NextCharacter(foldedText, at))
        if (foldedText.compare(at, foldedWord.size(), foldedWord) == 0) return true;
    return foldedWord.empty();
}
