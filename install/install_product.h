#pragma once
#include <string>

// Registers the product in the list of installed programs, clears and recreates its
// menu folder, installs its files and makes its shortcuts. False when it stopped early:
// after the rights message, when there was nothing to install, or when a file could not be
// written (the installation run has shown that; no shortcut is made).
bool InstallProduct(bool createDesktopShortcut);

// TargetFolder + ShortName + ".exe": the installed product's executable.
std::string ProductExecutablePath();
