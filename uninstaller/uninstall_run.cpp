#include "uninstaller/uninstall_run.h"

#include <memory>

#include "common/common_settings.h"
#include "common/install_folder_rule.h"
#include "common/messages.h"
#include "install/undo_journal.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/service.h"
#include "uninstaller/cleanup_script.h"
#include "uninstaller/information_message.h"
#include "uninstaller/install_folder_removal.h"
#include "uninstaller/uninstall_confirmation.h"
#include "uninstaller/uninstall_context.h"
#include "uninstaller/uninstall_removal.h"

namespace {

void ShowNoRightMessage() {
    ShowErrorMessage("You have no right to uninstall applications!", "У Вас нет права удалять программы!");
}

// The uninstall entry is not trusted: a folder that is missing, that is not plainly the
// product's own, or that is not the one the setup made (a link at or above it, another folder
// in its place) is reported as not found and nothing is removed.
std::unique_ptr<platform::HeldFolder> FindInstallFolder() {
    const std::string& folder = UninstallContext.InstallFolder;
    const std::string& name = CommonSettings.ShortName;
    if (IsRemovableInstallFolder(folder, name))
        if (std::unique_ptr<platform::HeldFolder> held = HoldInstallFolder()) return held;
    using platform::Text;
    ShowBilingualTexts("Can't find " + folder + " folder\nof the " + name + " program.",
                       Text::Russian("Не удалось найти папку ") + Text(folder) +
                           Text::Russian("\n" "удаляемой программы " + name),
                       ErrorBoxFlags);
    return nullptr;
}

// The final message; when the uninstaller's own file had to stay, it says that the folder stays.
void ShowFinalMessage(bool folderStays) {
    using platform::Text;
    Text english =
        "The program is now removed from your system.\r\n\r\n"
        "If you created any shortcuts for launching the program,\r\nyou may need to remove them manually.";
    Text russian = Text::Russian(
        "Программа удалена из системы.\r\n\r\n"
        "Если Вы сами создавали ярлыки для запуска программы,\r\nих придётся удалить вручную.");
    if (folderStays) {
        const std::string& folder = UninstallContext.InstallFolder;
        english += Text("\r\n\r\nThe folder " + folder + " could not be removed; please delete it yourself.");
        russian += Text::Russian("\r\n\r\nПапку ") + Text(folder) +
                   Text::Russian(" удалить не удалось; удалите её, пожалуйста, сами.");
    }
    ShowInformationMessage(english, russian);
}

}  // namespace

bool RunUninstall() {
    try {
        if (!UninstallContext.UninstallAllowed) {
            ShowNoRightMessage();
            return false;
        }
        // Held from here on: no one can rename the folder, or put a link in its place, meanwhile.
        std::unique_ptr<platform::HeldFolder> folder = FindInstallFolder();
        if (!folder || !UserConfirmsUninstall()) return false;
        // Found through the record under the entry, so before the entry goes.
        DeleteWhatAnEndedRunKept();
        RemoveRegistryEntries();
        DeleteShortcutFiles();
        RemoveMenuFolders();
        // Before the final message: a setup started while it is open, or right after, finds the
        // folder gone and writes nothing that is deleted later.
        const InstallFolderRemoval removal = RemoveInstallFolder(std::move(folder));
        ShowFinalMessage(removal.uninstallerStays);
        if (removal.script) StartCleanupScript(*removal.script);
        return true;
    } catch (const platform::RegistryError&) {
        ShowNoRightMessage();
        return false;
    }
}
