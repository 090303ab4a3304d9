#pragma once
#include <gtest/gtest.h>

#include "common/common_settings.h"
#include "common/system_identification.h"
#include "platform/fake/fakes.h"
#include "setup/product_constants.h"

using platform::RootKey;
using platform::fake::Marked;

// How the platform gets a file or folder of one of the program's fixed names (Windows-1251)
// under a folder the system gave: the name marked with its code page, as Marked writes it.
inline std::string MarkedFixedName(const std::string& folder, const std::string& name) {
    return folder + (name.empty() ? "" : "{1251:" + name + "}");
}

// Fresh fakes and fresh process-wide state for every test.
class PlatformTest : public testing::Test {
protected:
    PlatformTest() {
        CommonSettings = CommonSettingsBlock{};
        Is64BitWindows = false;
    }
    ~PlatformTest() override { CommonSettings = CommonSettingsBlock{}; }

    // The common initialisation plus the product identity, as both programs start.
    void StartCommonModules(std::uint32_t lcid = 0x0419) {
        fake.system.lcid = lcid;
        CommonInitialization();
        CommonSettings.SetIdentity(MorvalenIdentity());
    }

    platform::fake::FakePlatform fake;
};
