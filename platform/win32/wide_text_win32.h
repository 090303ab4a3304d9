#pragma once
// Texts between the program's single-byte code pages and the UTF-16 of the W functions.
#include <optional>
#include <string>

#include "platform/text.h"

namespace platform::win32 {

// UTF-16 text for the W functions. Not std::wstring: libstdc++ links that one as a whole
// prebuilt block (about 35 KiB in the i686 setup) that the linker cannot trim; a string with
// traits of its own is made from the headers, only as far as the program uses it.
struct WideCharTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideCharTraits>;

// `text` read in `codePage` (0: the system's ANSI code page).
WideString WideText(const std::string& text, unsigned codePage);
// Each piece read in its own code page.
WideString WideText(const Text& text);
// `text` written in `codePage`; a character the code page lacks becomes its default character.
std::string NarrowText(const WideString& text, unsigned codePage);
// `text` written in `codePage` only when that is exact: no default character, no look-alike
// ("best fit"), and the bytes read back give the same text. Empty otherwise.
std::optional<std::string> ExactNarrowText(const WideString& text, unsigned codePage);

}  // namespace platform::win32
