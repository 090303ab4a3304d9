#include "uninstaller/cleanup_script.h"

#include "common/fresh_name.h"
#include "common/path_helpers.h"
#include "platform/files.h"
#include "platform/service.h"
#include "platform/system.h"
#include "platform/types.h"

const char* const CleanupScriptName = "q's_unin.cmd";
const char* const CleanupFolderSecurity = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
const char* const WaitingUninstallerName = "uninstall.exe";

namespace {

// A folder that can stand unquoted in a command line, inside or outside quotes alike, and that
// the command interpreter reads alike in every code page.
bool IsPlainFolder(const std::string& folder) {
    if (folder.size() < 3) return false;
    for (unsigned char c : folder)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '\\' ||
              c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// A folder made for this run in `parent`, under a name nobody can foresee, that only
// Administrators and SYSTEM may change; never one that existed before.
std::optional<std::string> MakeCleanupFolder(const std::string& parent) {
    const std::optional<std::string> folder = MakeUnderFreshName(parent, "mv-", "", 8, AfterFailure::TryAnotherName, [](const std::string& path) {
        return platform::Use<platform::FileSystem>().CreateSecuredDirectory(path, CleanupFolderSecurity);
    });
    return folder ? std::optional<std::string>(*folder + "\\") : std::nullopt;
}

}  // namespace

std::string CleanupDelayLine(const std::string& systemFolder) {
    const std::string ping = systemFolder + "\\ping.exe";
    return ping + " 127.0.0.1 -n 3 > nul || " + ping + " ::1 -n 3 > nul";
}

std::vector<std::string> CleanupScriptLines(const std::string& cleanupFolder, const std::string& systemFolder) {
    const std::string folder = WithoutTrailingBackslash(cleanupFolder);
    return {
        "@echo off",
        CleanupDelayLine(systemFolder),
        "del \"" + cleanupFolder + WaitingUninstallerName + "\"",
        CleanupDelayLine(systemFolder),
        // The interpreter may hold the script open until it ends, so the script's folder is
        // removed by a second one after a pause.
        "del \"" + folder + "\\" + CleanupScriptName + "\" & start \"\" /b " + systemFolder + "\\cmd.exe /d /c \"" +
            systemFolder + "\\ping.exe 127.0.0.1 -n 2 > nul & rd /s /q " + folder + "\"",
    };
}

std::optional<CleanupScript> WriteCleanupScript(const std::string& parent) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    const std::string systemFolder = platform::Use<platform::System>().SystemFolder();
    if (!IsPlainFolder(parent) || !IsPlainFolder(systemFolder)) return std::nullopt;
    const std::optional<std::string> folder = MakeCleanupFolder(parent);
    if (!folder) return std::nullopt;
    std::string text;
    for (const std::string& line : CleanupScriptLines(*folder, systemFolder)) text += line + "\r\n";
    const CleanupScript script{*folder, *folder + CleanupScriptName, systemFolder};
    if (files.WriteNewFile(script.file, text.data(), text.size())) return script;
    DiscardCleanupScript(script);
    return std::nullopt;
}

void DiscardCleanupScript(const CleanupScript& script) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    files.DeleteFile(script.file);
    files.RemoveDirectory(script.folder);
}

void StartCleanupScript(const CleanupScript& script) {
    // By full paths: no program is looked up by name, and AutoRun commands, delayed
    // expansion and file associations that a user may set do not apply.
    const std::string interpreter = script.systemFolder + "\\cmd.exe";
    const std::string commandLine = "\"" + interpreter + "\" /d /e:on /v:off /c \"\"" + script.file + "\"\"";
    // Not in the script's own folder: the console may keep its working folder until every
    // process on it has ended, the one that removes that folder included.
    if (platform::Use<platform::System>().StartProcess(interpreter, commandLine, script.systemFolder,
                                                       platform::SwHide))
        return;
    DiscardCleanupScript(script);
}
