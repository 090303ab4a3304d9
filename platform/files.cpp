#include "platform/files.h"

namespace platform {

std::uint32_t AttributesForReplacing(std::optional<std::uint32_t> existing) {
    const std::uint32_t kept = existing ? *existing & (FileAttributeHidden | FileAttributeSystem) : 0;
    return kept != 0 ? kept : FileAttributeNormal;
}

}  // namespace platform
