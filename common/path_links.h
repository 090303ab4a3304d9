#pragma once
#include <string>

// Whether a folder at or above the end of `path`, below its root, is a link (a symbolic link, a
// junction, a mount point) or cannot be looked at: each existing level is opened itself, never
// followed. Levels that do not exist yet end the walk. A path without a full root counts as
// passing through a link: where it leads depends on where the program stands.
bool PathPassesThroughLink(const std::string& path);
