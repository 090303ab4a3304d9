#pragma once
// The one machine the unit tests describe: its registry keys and its folders, each written once.
// Fixtures and tests derive their paths from these, so the setup's tests and the uninstaller's
// see the same machine.
#include <string>

struct TestMachine {
    static inline const std::string CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    static inline const std::string ShellFolders = CurrentVersion + "\\Explorer\\Shell Folders";
    static inline const std::string UninstallKey = CurrentVersion + "\\Uninstall";
    static inline const std::string Entry = UninstallKey + "\\Morvalen";
    // The same entry in the 32-bit registry view.
    static inline const std::string WowEntry =
        "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvalen";

    // As the system reports them, without a final backslash.
    static inline const std::string WindowsFolder = "C:\\Windows";
    static inline const std::string SystemFolder = WindowsFolder + "\\system32";

    // The folders below end with a backslash, as the programs keep them; the registry holds them
    // without it.
    static inline const std::string Temp = WindowsFolder + "\\Temp\\";  // the system's
    static inline const std::string ProgramFiles = "C:\\Program Files\\";
    // The product's folder when no earlier installation names another.
    static inline const std::string InstallFolder = ProgramFiles + "Morvalen\\";
    static inline const std::string CommonDesktop = "C:\\users\\Public\\Desktop\\";
    static inline const std::string CommonPrograms = "C:\\ProgramData\\Start Menu\\Programs\\";
    static inline const std::string UserPrograms = "C:\\users\\anna\\Start Menu\\Programs\\";
    static inline const std::string UserDesktop = "C:\\users\\anna\\Desktop\\";
    static inline const std::string Startup = UserPrograms + "Startup\\";
    static inline const std::string UserTemp = "C:\\users\\anna\\Temp\\";

    static std::string WithoutBackslash(const std::string& folder) {
        return !folder.empty() && folder.back() == '\\' ? folder.substr(0, folder.size() - 1) : folder;
    }
};
