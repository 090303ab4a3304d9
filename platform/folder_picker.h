#pragma once
// The shell's folder picker.
#include <optional>
#include <string>

namespace platform {

struct PickedFolder {
    std::string path;  // in the system's code page; empty when it has no exact form there
    // False when the picked folder's name holds a character the system's code page lacks:
    // no ANSI path names that folder.
    bool exact = true;
};

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // Shows the picker with `title`, the whole namespace from the desktop down, only file-system
    // folders confirmable, `preselected` selected when not empty. `title` is text in the code page
    // `titleCodePage` (0: the system's); paths are in the system's code page. The picked folder's
    // path as the shell gives it (in UTF-16, converted exactly or not at all); empty when the user
    // cancels or the shell cannot show the picker.
    virtual std::optional<PickedFolder> PickFolder(const std::string& title, unsigned titleCodePage,
                                                   const std::string& preselected) = 0;
};

}  // namespace platform
