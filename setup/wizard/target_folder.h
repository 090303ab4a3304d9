#pragma once
#include <string>

#include "install/install_folder.h"

// Ready when `folder` is ready to install into (PrepareInstallFolder). A folder that the
// product's uninstaller would not remove (the installation folder rule), one that holds a
// character Windows forbids in names, one with a name ending in a space or a period, and one
// whose installed files would not fit in a Windows path are refused (NotMade) before anything is
// made, and so is one through a link (ThroughLink).
InstallFolderState EnsureTargetFolder(const std::string& folder, const std::string& shortName);
