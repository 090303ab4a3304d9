// text_probe.exe: the Win32 layer's text conversions run on a real system's code page tables.
// Prints one JSON line per case: the UTF-16 text (as UTF-8), the code page, whether it converts
// exactly, and the bytes it gives; then the pieces of a path made of a system folder and one of
// the program's Russian names, as the W calls get them. The Python test holds the expectations.
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "platform/win32/wide_text_win32.h"
#include "platform/win32/windows_api.h"

namespace {

using platform::win32::WideString;

std::string Hex(const std::string& bytes) {
    std::string hex;
    char pair[4];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", c);
        hex += pair;
    }
    return hex;
}

// As a JSON string's contents: UTF-8, backslashes doubled.
std::string Utf8(const WideString& text) {
    std::string json;
    for (char c : platform::win32::NarrowText(text, CP_UTF8)) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

void Exact(const wchar_t* text, unsigned codePage) {
    const std::optional<std::string> bytes = platform::win32::ExactNarrowText(WideString(text), codePage);
    std::printf("{\"case\": \"exact\", \"text\": \"%s\", \"code_page\": %u, \"exact\": %s, \"bytes\": \"%s\"}\n",
                Utf8(WideString(text)).c_str(), codePage, bytes ? "true" : "false", bytes ? Hex(*bytes).c_str() : "");
}

void Wide(const char* name, const platform::Text& text) {
    const WideString wide = platform::win32::WideText(text);
    std::string units;
    char unit[8];
    for (wchar_t c : wide) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        units += unit;
    }
    std::printf("{\"case\": \"wide\", \"name\": \"%s\", \"utf16\": \"%s\"}\n", name, units.c_str());
}

}  // namespace

int main() {
    std::printf("{\"case\": \"system\", \"acp\": %u}\n", ::GetACP());
    // Letters each code page has, and letters it lacks (which a best fit would replace).
    Exact(L"C:\\Caf\u00E9\\Morvalen", 1251);
    Exact(L"C:\\Caf\u00E9\\Morvalen", 1252);
    Exact(L"C:\\Programme\\\u00DCber Morvalen", 1252);
    Exact(L"C:\\\u041C\u043E\u0440\u0432\u0430\u043B\u0435\u043D\\Morvalen", 1251);
    Exact(L"C:\\\u041C\u043E\u0440\u0432\u0430\u043B\u0435\u043D\\Morvalen", 1252);
    Exact(L"C:\\\u0100\\Morvalen", 1252);  // A with macron: best fit would give "A"
    Exact(L"C:\\Morvalen\\\u30BD", 932);   // katakana so: 83 5C
    Exact(L"C:\\Morvalen\\\u30DD", 932);   // katakana po: 83 7C
    Exact(L"C:\\\u041C\u043E\u0440\u0432\u0430\u043B\u0435\u043D\\\u30BD\\Morvalen", 65001);
    Exact(L"C:\\\xD800\\Morvalen", 65001);  // a lone surrogate has no UTF-8 form
    Exact(L"C:\\Morvalen", 0);             // the system's own code page
    // The menu folder's path: the system's folder as it is, the product's name from Windows-1251.
    Wide("menu folder", platform::Text("C:\\Menu\\") + platform::Text::Russian("\xCC\xEE\xF0\xE2\xE0\xEB\xE5\xED\\"));
    Wide("system bytes", platform::Text("\xDC"));
    return 0;
}
