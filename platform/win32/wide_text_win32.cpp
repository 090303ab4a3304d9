/*
 * Converts between bytes in a single-byte code page and UTF-16 WideString with the Windows
 * conversion calls. Each conversion calls the API twice: first with no buffer to learn the length,
 * then into a string of exactly that size. The Text overload joins its pieces, each read in its
 * own code page. ExactNarrowText uses WideText as a round-trip check. A failed conversion gives an
 * empty string from WideText and NarrowText, and nullopt from ExactNarrowText.
 */
#include "platform/win32/wide_text_win32.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// WideText and NarrowText hand codePage 0 straight to the API and rely on this.
static_assert(CP_ACP == 0, "code page 0 names the system's ANSI code page");

WideString WideText(const std::string& text, unsigned codePage) {
    // Returns early because the API treats a zero-length input as an error, not as empty text.
    if (text.empty()) return WideString();
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    // A rejected input also yields an empty string, the same result as empty input.
    if (length <= 0) return WideString();
    // The input length is passed explicitly, so the count excludes any terminator and the string
    // holds exactly the converted characters.
    WideString wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
    return wide;
}

WideString WideText(const Text& text) {
    WideString wide;
    for (const Text::Piece& piece : text.Pieces()) wide += WideText(piece.bytes, piece.codePage);
    return wide;
}

std::optional<std::string> ExactNarrowText(const WideString& text, unsigned codePage) {
    if (text.empty()) return std::string();
    // Turns code page 0 into the real page so that a system whose ANSI code page is UTF-8 takes
    // the UTF-8 branch.
    const UINT page = codePage == CP_ACP ? ::GetACP() : codePage;
    // UTF-8 has no default character and no best fit; it refuses only a lone surrogate.
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // The API refuses a used-default pointer for UTF-8, so one is passed only for other pages.
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(page, flags, text.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    // The measuring call already sets usedDefault, so a lossy text is refused before any
    // allocation.
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(page, flags, text.data(), size, &narrow[0], length, nullptr, usedDefaultOut) != length ||
        usedDefault)
        return std::nullopt;
    // A system without the flags' full support may still fit a look-alike: the way back tells.
    if (WideText(narrow, page) != text) return std::nullopt;
    return narrow;
}

// With flags 0 and no used-default pointer, a character the page lacks is replaced silently; only
// a failed call shows, as an empty result.
std::string NarrowText(const WideString& text, unsigned codePage) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
    return narrow;
}

}  // namespace platform::win32
