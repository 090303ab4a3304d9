#pragma once
// In-memory fakes of the platform interfaces for the unit tests, each in its own file; this
// header brings them together and installs them as the platform for a test.
#include "platform/fake/call_log.h"
#include "platform/fake/desktop_fake.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/files_fake.h"
#include "platform/fake/shell_fake.h"
#include "platform/fake/system_fake.h"
#include "platform/service.h"

namespace platform::fake {

// All fakes, installed as the platform for the lifetime of a test.
struct FakePlatform {
    CallLog log;
    FakeSystem system{log};
    FakeDesktop desktop{log};
    FakeFileSystem files{log};
    FakeShell shell{log, files};
    FakeRegistryStore registry{log};
    ServiceScope<System> systemScope{system};
    ServiceScope<Desktop> desktopScope{desktop};
    ServiceScope<FileSystem> filesScope{files};
    ServiceScope<Shell> shellScope{shell};
    ServiceScope<RegistryFactory> registryScope{registry};
};

}  // namespace platform::fake
