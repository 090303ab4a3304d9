#include "platform/registry.h"

namespace platform {

KeyPath ResolveKeyPath(const std::string& path, bool keyIsOpen) {
    const bool fromRoot = !path.empty() && path[0] == '\\';
    return KeyPath{!fromRoot && keyIsOpen, fromRoot ? path.substr(1) : path};
}

}  // namespace platform
