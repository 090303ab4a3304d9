#include "setup/wizard/browse_for_folder.h"

#include "platform/files.h"
#include "platform/folder_picker.h"
#include "platform/forms.h"
#include "platform/service.h"

FolderPick BrowseForFolder(const std::string& title, std::string& folder) {
    if (!platform::Use<platform::FileSystem>().DirectoryExists(folder)) folder.clear();
    // The title is one of the wizard's Russian texts, in the code page of the form's character set.
    const std::optional<platform::PickedFolder> picked = platform::Use<platform::FolderPicker>().PickFolder(
        title, forms::CodePageOfCharset(forms::RussianCharset), folder);
    if (!picked) return FolderPick::Cancelled;
    if (!picked->exact) return FolderPick::NotNameable;
    folder = picked->path;
    return FolderPick::Picked;
}
