#pragma once
// Windows-1251 to and from code page 866 as Windows converts them: the letters both code pages
// hold map exactly; a character that 866 lacks gets a best-fit look-alike where Windows has one
// (Ukrainian "і" becomes Latin "i") and "?" otherwise. ASCII is kept.
#include "platform/fake/call_log.h"
#include "platform/oem_text.h"

namespace platform::fake {

class FakeOemText : public OemText {
public:
    explicit FakeOemText(CallLog& log) : log_(log) {}
    std::string CharToOem(const std::string& ansiText) override;
    std::string OemToChar(const std::string& oemText) override;

private:
    CallLog& log_;
};

}  // namespace platform::fake
