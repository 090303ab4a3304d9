#pragma once
// Windows' command interpreter running a batch file over the fake file system, for the few
// commands the clean-up script uses. Like Windows (and unlike Wine): a plain `del` skips hidden
// and system files and refuses read-only ones, `rd` removes only an empty folder, the script is
// read in the OEM code page line by line, anew for each line, so a script that deletes itself
// ends after that line; %% stands for %, %Name% for the variable's value, which is not converted.
#include <string>
#include <vector>

#include "platform/fake/files_fake.h"
#include "platform/fake/system_fake.h"
#include "platform/oem_text.h"

namespace platform::fake {

class FakeCommandInterpreter {
public:
    FakeCommandInterpreter(FakeFileSystem& files, FakeSystem& system, OemText& oem)
        : files_(files), system_(system), oem_(oem) {}
    // Runs the script file, starting in `directory`, then what it started in the background.
    void RunScript(const std::string& script, const std::string& directory);

    std::vector<std::string> programs;  // each program started, as named, with its arguments
    std::vector<std::string> failures;  // each command that failed

private:
    std::string Expanded(const std::string& line) const;
    bool RunLine(const std::string& line);
    bool RunCommand(const std::string& command);
    std::string Resolved(const std::string& path) const;

    FakeFileSystem& files_;
    FakeSystem& system_;
    OemText& oem_;
    std::string directory_;
    std::vector<std::string> background_;
};

}  // namespace platform::fake
