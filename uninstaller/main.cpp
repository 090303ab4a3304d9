/*
 * Keeps the Win32 services alive while the uninstaller's main sequence runs.
 */
#include "common/main_sequence.h"
#include "platform/win32/services.h"
#include "uninstaller/uninstaller_program.h"

int main() {
    platform::win32::Services services;
    return RunMainSequence(RunUninstallerProgram);
}
