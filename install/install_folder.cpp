#include "install/install_folder.h"

#include "common/messages.h"
#include "common/path_helpers.h"
#include "common/path_links.h"
#include "platform/files.h"
#include "platform/service.h"

const char* const InstallFolderSecurity = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

InstallFolderState PrepareInstallFolder(const std::string& folder) {
    if (PathPassesThroughLink(folder)) return InstallFolderState::ThroughLink;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    // An existing folder of the user's is taken over: the earlier installation's folder, which is
    // proposed, must stay installable, and the files written into it are new ones that take its
    // rights. What else it holds keeps its own rights and is neither run nor written by the setup.
    if (!files.ForceDirectories(folder, InstallFolderSecurity) ||
        !files.SecureDirectory(WithoutTrailingBackslash(folder), InstallFolderSecurity))
        return InstallFolderState::NotMade;
    // Looked at again: a level made a link while the folders were made is not installed through.
    return PathPassesThroughLink(folder) ? InstallFolderState::ThroughLink : InstallFolderState::Ready;
}

// Russian in both interface languages, as the settings page's other warnings: it is met there.
void ShowFolderThroughLinkWarning() {
    const platform::Text text = platform::Text::Russian(
        "Папка или одна из папок над ней является ссылкой на другое место!\r\nВыберите другую папку.");
    ShowBilingualTexts(text, text, WarningBoxFlags);
}
