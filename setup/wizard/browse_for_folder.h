#pragma once
#include <string>

enum class FolderPick {
    Cancelled,
    Picked,
    // The picked folder's name holds a character that the system's code page lacks.
    NotNameable,
};

// The shell's folder picker opened on `folder`; on Picked the picked path (without a trailing
// backslash, as the shell gives it) is in `folder`. A folder that does not exist is emptied first,
// so the picker opens with nothing selected. The title is a Russian text of the wizard
// (Windows-1251); the folder is in the system's code page.
FolderPick BrowseForFolder(const std::string& title, std::string& folder);
