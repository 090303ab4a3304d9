#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern const char* const CleanupScriptName;
// Administrators and SYSTEM only, passed on to everything made inside; nothing inherited.
extern const char* const CleanupFolderSecurity;

// The text converted from the ANSI to the OEM code page (CharToOemA); "" stays "".
std::string ToOemText(const std::string& text);

// The delay line, with ping named by its full path in the system folder.
std::string CleanupDelayLine(const std::string& systemFolder);

// What the script is made of: its lines, and the environment variables (name, path) through
// which it names the paths that its own text cannot carry.
struct CleanupScriptText {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> variables;
};

// The script for these file names of the install folder (which ends with a backslash), lying in
// `scriptFolder` (a plain path, with its backslash), with programs from `systemFolder`.
// A path is written in the OEM code page, in which the command interpreter reads the script,
// every % doubled; a path that the OEM code page cannot carry exactly is named by a variable
// instead. A path holding a character no file name can hold gets no line.
CleanupScriptText CleanupScriptFor(const std::string& installFolder, const std::vector<std::string>& fileNames,
                                   const std::string& systemFolder, const std::string& scriptFolder);

struct CleanupScript {
    std::string folder;  // made for this run, ends with a backslash
    std::string file;
    std::string systemFolder;
};

// Makes a folder of its own in the Temp folder and writes the script there, new, from
// UninstallContext. Empty, with nothing left behind, when that cannot be done: the folder
// is then left in place.
std::optional<CleanupScript> WriteCleanupScript();

// Starts the command interpreter on the script, hidden, in the system folder. When it cannot
// be started, the script and its folder are removed at once.
void StartCleanupScript(const CleanupScript& script);
