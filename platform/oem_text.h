#pragma once
// Conversion of text between the ANSI code page and the OEM code page, the one in
// which the command interpreter reads a batch file.
#include <string>

namespace platform {

class OemText {
public:
    virtual ~OemText() = default;
    // CharToOemA: the same number of characters, each converted.
    virtual std::string CharToOem(const std::string& ansiText) = 0;
    // OemToCharA: back from the OEM to the ANSI code page.
    virtual std::string OemToChar(const std::string& oemText) = 0;
};

}  // namespace platform
