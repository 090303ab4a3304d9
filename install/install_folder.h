#pragma once
#include <string>

// The installation folder's security descriptor, the programs folder's in short: owner
// Administrators; Administrators and SYSTEM may do everything, Users read and run; inherited by
// every file and folder made in it, none inherited from above.
extern const char* const InstallFolderSecurity;

enum class InstallFolderState {
    Ready,        // the folder exists, is no link, lies under none, and has InstallFolderSecurity
    ThroughLink,  // the folder or one above it is a link: nothing made
    NotMade,      // it could not be made or given its rights
};

// Makes `folder` ready to install into: refuses a path through a link, makes the missing folders
// with InstallFolderSecurity, and gives an existing installation folder that descriptor too.
InstallFolderState PrepareInstallFolder(const std::string& folder);

// The warning for a folder that is or lies under a link.
void ShowFolderThroughLinkWarning();
