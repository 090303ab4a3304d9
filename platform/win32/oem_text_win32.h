/*
 * Declares the OemText service backed by the user32 code-page calls.
 */
#pragma once
#include "platform/oem_text.h"

namespace platform::win32 {

class Win32OemText : public OemText {
public:
    std::string CharToOem(const std::string& ansiText) override;
    std::string OemToChar(const std::string& oemText) override;
};

}  // namespace platform::win32
