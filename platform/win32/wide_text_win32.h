#pragma once
// Texts between the program's single-byte code pages and the UTF-16 of the W functions.
#include <string>

namespace platform::win32 {

// `text` read in `codePage` (0: the system's ANSI code page).
std::wstring WideText(const std::string& text, unsigned codePage);
// `text` written in `codePage`; a character the code page lacks becomes its default character.
std::string NarrowText(const std::wstring& text, unsigned codePage);

}  // namespace platform::win32
