#pragma once
#include <string>

// True when `folder` exists or has now been made with all its missing parents. A folder that
// the product's uninstaller would not remove (the installation folder rule), one that holds a
// character Windows forbids in names, one with a name ending in a space or a period, and one
// whose installed files would not fit in a Windows path are refused before anything is made.
bool EnsureTargetFolder(const std::string& folder, const std::string& shortName);
