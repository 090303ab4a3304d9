/*
 * Converts between the ANSI and OEM code pages with the user32 calls, one byte per character
 * either way.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/oem_text_win32.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {

std::string Win32OemText::CharToOem(const std::string& ansiText) {
    if (ansiText.empty()) return {};
    // The result keeps the input's length, so the buffer holds that many bytes plus the terminator
    // the call writes.
    std::vector<char> oem(ansiText.size() + 1, '\0');
    ::CharToOemA(ansiText.c_str(), oem.data());
    return std::string(oem.data(), ansiText.size());
}

std::string Win32OemText::OemToChar(const std::string& oemText) {
    if (oemText.empty()) return {};
    std::vector<char> ansi(oemText.size() + 1, '\0');
    ::OemToCharA(oemText.c_str(), ansi.data());
    return std::string(ansi.data(), oemText.size());
}

}  // namespace platform::win32
