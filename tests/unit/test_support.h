#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/common_settings.h"
#include "common/system_identification.h"
#include "install/undo_journal.h"
#include "platform/fake/fakes.h"
#include "setup/product_constants.h"
#include "tests/unit/test_machine.h"

using platform::RootKey;
using platform::fake::Marked;

namespace {
// A case of a parameterised test (a struct with a name, declared in its test file's unnamed
// namespace, where this is found) prints as that name in test lists, ctest and failures, not
// as its bytes.
template <class Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(os << c.name) {
    return os << c.name;
}
}  // namespace

// A test's folder parameter as a name of the case, in its own words: C:\Program Files\ -> C_Program_Files,
// .. -> up, a leading \\ -> Share.
inline std::string FolderCaseName(const testing::TestParamInfo<const char*>& info) {
    std::string folder = info.param, name;
    if (folder.rfind("\\\\", 0) == 0) name = "Share";
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(folder[i]);
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (folder.compare(i, 2, "..") == 0) {
            name += name.empty() || name.back() == '_' ? "up" : "_up";
            ++i;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// How the platform gets a file or folder of one of the program's fixed names (Windows-1251)
// under a folder the system gave: the name marked with its code page, as Marked writes it.
inline std::string MarkedFixedName(const std::string& folder, const std::string& name) {
    return folder + (name.empty() ? "" : "{1251:" + name + "}");
}

// The calls without those of the setup's undo record under the uninstall entry: each is made
// through a registry object of its own (CreateRegistry, SetRootKey, then its key's calls).
inline std::vector<std::string> WithoutUndoRecord(const std::vector<std::string>& calls) {
    std::vector<std::string> kept;
    enum { Outside, Created, Inside } state = Outside;
    for (const std::string& call : calls) {
        if (call.rfind("CreateRegistry(", 0) == 0) {
            state = Created;
            continue;
        }
        if (state == Created && call == "Registry.SetRootKey(HKLM)") {
            state = Inside;
            continue;
        }
        if (state == Inside && (call.find("\\Setup undo") != std::string::npos || call.rfind("Registry.WriteRaw(", 0) == 0))
            continue;
        state = Outside;
        kept.push_back(call);
    }
    return kept;
}

// Fresh fakes and fresh process-wide state for every test.
class PlatformTest : public testing::Test {
protected:
    PlatformTest() {
        CommonSettings = CommonSettingsBlock{};
        InstallJournal = UndoJournal{};
        Is64BitWindows = false;
        fake.system.windowsFolder = TestMachine::WindowsFolder;
        fake.system.systemFolder = TestMachine::SystemFolder;
    }
    ~PlatformTest() override {
        CommonSettings = CommonSettingsBlock{};
        InstallJournal = UndoJournal{};
    }

    // The common initialisation plus the product identity, as both programs start.
    void StartCommonModules(std::uint32_t lcid = 0x0419) {
        fake.system.lcid = lcid;
        CommonInitialization();
        CommonSettings.SetIdentity(MorvalenIdentity());
    }

    platform::fake::FakePlatform fake;
};
