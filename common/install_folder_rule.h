#pragma once
#include <string>

// The one rule for an installation folder. The setup form accepts no other folder and the
// uninstaller removes no other, so every folder that the setup writes into the uninstall
// entry is one that its uninstaller removes: a full path below a drive or share root, with no
// empty, "." or ".." step and no character a folder name cannot hold, whose steps below the
// root contain the product word (ASCII letters case folded).
bool IsRemovableInstallFolder(const std::string& folder, const std::string& productWord);

// Whether the text holds a control character or one of :*?"<>|, which no file or folder name holds.
bool HasCharacterNamesCannotHold(const std::string& text);
