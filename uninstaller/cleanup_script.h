#pragma once
#include <optional>
#include <string>
#include <vector>

extern const char* const CleanupScriptName;
// Administrators and SYSTEM only, passed on to everything made inside; nothing inherited.
extern const char* const CleanupFolderSecurity;
// The name under which the uninstaller's own file waits in the clean-up folder.
extern const char* const WaitingUninstallerName;

// The delay line, with ping named by its full path in the system folder.
std::string CleanupDelayLine(const std::string& systemFolder);

// The script's lines: wait until the uninstaller has ended, delete its file, wait, then delete
// the script and remove its folder. Every path lies in the clean-up folder (a plain path with
// its backslash) or in the system folder, neither of which anyone but an administrator can change.
std::vector<std::string> CleanupScriptLines(const std::string& cleanupFolder, const std::string& systemFolder);

struct CleanupScript {
    std::string folder;  // made for this run, ends with a backslash
    std::string file;
    std::string systemFolder;
};

// Makes a clean-up folder of its own in `parent` (ending with a backslash) and writes the script
// there, new. Empty, with nothing left behind, when that cannot be done.
std::optional<CleanupScript> WriteCleanupScript(const std::string& parent);

// Deletes the script and removes its folder: nothing was handed to it.
void DiscardCleanupScript(const CleanupScript& script);

// Starts the command interpreter on the script, hidden, in the system folder. When it cannot
// be started, the script and its folder are removed at once.
void StartCleanupScript(const CleanupScript& script);
