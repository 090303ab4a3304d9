#include "setup/setup_program.h"

#include "common/messages.h"
#include "install/undo_journal.h"
#include "platform/registry.h"
#include "platform/service.h"
#include "platform/system.h"
#include "setup/completion.h"
#include "setup/startup_checks.h"
#include "setup/wizard/MVSetupForm.h"

int RunSetupProgram() {
    // Before any file is opened: where Windows has it, no link that a non-administrator made is
    // followed by this process; elsewhere the setup looks at the folder's levels itself.
    platform::Use<platform::System>().EnforceRedirectionTrust();
    try {
        if (!RunStartupChecks()) return 0;
        // A setup ended by force is undone (or completed) first, so the wizard meets the machine as
        // that run found it.
        FinishEndedRun();
    } catch (const platform::RegistryError&) {
        // A machine-wide value of an unexpected type: nothing has been written yet.
        ShowNoRegistryAccess();
        return 0;
    }
    RunSetupForm();
    CompleteSetup();
    return 0;
}
