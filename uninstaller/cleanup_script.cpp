#include "uninstaller/cleanup_script.h"

#include <cstdint>

#include "common/path_helpers.h"
#include "platform/files.h"
#include "platform/oem_text.h"
#include "platform/service.h"
#include "platform/system.h"
#include "platform/types.h"
#include "uninstaller/uninstall_context.h"

const char* const CleanupScriptName = "q's_unin.cmd";
const char* const CleanupFolderSecurity = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

namespace {

// Read-only, hidden, system, volume label, archive: every entry but a folder.
constexpr std::uint32_t ListedAttributes = 0x2F;

// Fresh names tried before giving up: another folder can hold a name only by chance.
constexpr int FolderNameAttempts = 8;

const char* const PathVariablePrefix = "MorvalenPath";

// Bytes no Windows file name holds; after the conversion they mean a substitute.
bool IsForeignToFileNames(unsigned char c) {
    return c < 0x20 || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|';
}

// A folder that can stand unquoted in a command line, inside or outside quotes alike.
bool IsPlainFolder(const std::string& folder) {
    if (folder.size() < 3) return false;
    for (unsigned char c : folder)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '\\' ||
              c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

std::string DoublePercentSigns(const std::string& text) {
    std::string doubled;
    for (char c : text) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    return doubled;
}

class ScriptWriter {
public:
    // `command` followed by the quoted path; nothing when no file name could hold the path.
    void AddPathLine(const char* command, const std::string& ansiPath) {
        for (unsigned char c : ansiPath)
            if (IsForeignToFileNames(c)) return;
        text_.lines.push_back(std::string(command) + "\"" + PathText(ansiPath) + "\"");
    }
    void AddLine(std::string line) { text_.lines.push_back(std::move(line)); }
    CleanupScriptText Result() && { return std::move(text_); }

private:
    // The interpreter reads the script in the OEM code page, where a look-alike for a missing
    // character would name another file; the environment carries any path exactly.
    std::string PathText(const std::string& ansiPath) {
        const std::string oem = ToOemText(ansiPath);
        bool exact = platform::Use<platform::OemText>().OemToChar(oem) == ansiPath;
        for (unsigned char c : oem) exact = exact && !IsForeignToFileNames(c);
        if (exact) return DoublePercentSigns(oem);
        const std::string name = PathVariablePrefix + std::to_string(text_.variables.size() + 1);
        text_.variables.emplace_back(name, ansiPath);
        return "%" + name + "%";
    }

    CleanupScriptText text_;
};

std::string HexText(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// A folder made for this run in `parent`, under a name nobody can foresee, that only
// Administrators and SYSTEM may change; never one that existed before.
std::optional<std::string> MakeCleanupFolder(const std::string& parent) {
    platform::System& system = platform::Use<platform::System>();
    for (int attempt = 0; attempt < FolderNameAttempts; ++attempt) {
        unsigned char random[8];
        if (!system.RandomBytes(random, sizeof random)) return std::nullopt;
        const std::string folder = parent + "mv-" + HexText(random, sizeof random);
        if (platform::Use<platform::FileSystem>().CreateSecuredDirectory(folder, CleanupFolderSecurity))
            return folder + "\\";
    }
    return std::nullopt;
}

}  // namespace

std::string ToOemText(const std::string& text) {
    if (text.empty()) return text;
    return platform::Use<platform::OemText>().CharToOem(text);
}

std::string CleanupDelayLine(const std::string& systemFolder) {
    const std::string ping = systemFolder + "\\ping.exe";
    return ping + " 127.0.0.1 -n 3 > nul || " + ping + " ::1 -n 3 > nul";
}

CleanupScriptText CleanupScriptFor(const std::string& installFolder, const std::vector<std::string>& fileNames,
                                   const std::string& systemFolder, const std::string& scriptFolder) {
    ScriptWriter script;
    script.AddLine("@echo off");
    script.AddLine(CleanupDelayLine(systemFolder));
    for (const std::string& name : fileNames) script.AddPathLine("del ", installFolder + name);
    script.AddLine(CleanupDelayLine(systemFolder));
    script.AddPathLine("rd ", WithoutTrailingBackslash(installFolder));
    // The interpreter may hold the script open until it ends, so the script's folder is
    // removed by a second one after a pause.
    const std::string folder = WithoutTrailingBackslash(scriptFolder);
    script.AddLine("del \"" + folder + "\\" + CleanupScriptName + "\" & start \"\" /b " + systemFolder +
                   "\\cmd.exe /d /c \"" + systemFolder + "\\ping.exe 127.0.0.1 -n 2 > nul & rd /s /q " + folder + "\"");
    return std::move(script).Result();
}

std::optional<CleanupScript> WriteCleanupScript() {
    const UninstallContextBlock& c = UninstallContext;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    platform::System& system = platform::Use<platform::System>();
    const std::string systemFolder = system.SystemFolder();
    if (!IsPlainFolder(c.TempFolder) || !IsPlainFolder(systemFolder)) return std::nullopt;
    const std::optional<std::string> folder = MakeCleanupFolder(c.TempFolder);
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    for (const platform::FoundFile& found : files.FindFiles(c.InstallFolder + "*.*", ListedAttributes))
        if (!found.IsDirectory()) names.push_back(found.name);  // a subfolder and what it holds stay
    const CleanupScriptText script = CleanupScriptFor(c.InstallFolder, names, systemFolder, *folder);
    bool ready = true;
    for (const auto& [name, path] : script.variables) ready = ready && system.SetEnvironmentVariable(name, path);
    std::string text;
    for (const std::string& line : script.lines) text += line + "\r\n";
    const std::string file = *folder + CleanupScriptName;
    if (ready && files.WriteNewFile(file, text.data(), text.size())) return CleanupScript{*folder, file, systemFolder};
    files.DeleteFile(file);
    files.RemoveDirectory(*folder);
    return std::nullopt;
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
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    files.DeleteFile(script.file);
    files.RemoveDirectory(script.folder);
}
