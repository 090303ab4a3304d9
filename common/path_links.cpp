/*
 * Walks a path's levels below its root from the outside in, asking the file system what each level
 * is without following it. A missing level ends the walk with false. A link or an unreadable level
 * ends it with true.
 */
#include "common/path_links.h"

#include "common/path_helpers.h"
#include "platform/files.h"
#include "platform/path_steps.h"
#include "platform/service.h"

bool PathPassesThroughLink(const std::string& path) {
    const std::size_t root = PathRootLength(path);
    if (root == 0) return true;
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    for (std::size_t at = root; at < path.size();) {
        const std::size_t end = platform::PathStepEnd(path, at);
        // A zero-length step, as between doubled separators, is not examined.
        if (end > at) {
            switch (files.Examine(path.substr(0, end))) {
                case platform::PathEntry::None: return false;
                case platform::PathEntry::Plain: break;
                case platform::PathEntry::Link:
                case platform::PathEntry::Unreadable: return true;
            }
        }
        at = end + 1;
    }
    return false;
}
