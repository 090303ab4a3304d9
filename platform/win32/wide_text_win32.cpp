#include "platform/win32/wide_text_win32.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

static_assert(CP_ACP == 0, "code page 0 names the system's ANSI code page");

WideString WideText(const std::string& text, unsigned codePage) {
    if (text.empty()) return WideString();
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return WideString();
    WideString wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
    return wide;
}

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
