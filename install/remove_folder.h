#pragma once
#include <string>

#include "platform/text.h"

// Deletes the folder with all it holds, silently, not into the recycle bin.
// False when the folder does not exist or the shell refused.
bool RemoveFolder(const platform::Text& folder);
