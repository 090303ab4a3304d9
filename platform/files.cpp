#include "platform/files.h"

#include <cstring>

#include "common/path_helpers.h"

namespace platform {

std::uint32_t AttributesForReplacing(std::optional<std::uint32_t> existing) {
    const std::uint32_t kept = existing ? *existing & (FileAttributeHidden | FileAttributeSystem) : 0;
    return kept != 0 ? kept : FileAttributeNormal;
}

bool SearchCounts(std::uint32_t found, std::uint32_t asked) {
    const std::uint32_t special = FileAttributeHidden | FileAttributeSystem | FileAttributeDirectory;
    return (found & special & ~asked) == 0;
}

std::vector<FoundFile> FileSystem::FindFiles(const std::string& pattern, std::uint32_t attributes) {
    std::vector<FoundFile> counted;
    for (FoundFile& entry : SearchEntries(pattern, attributes))
        if (SearchCounts(entry.attributes, attributes)) counted.push_back(std::move(entry));
    return counted;
}

bool FileSystem::CopyToNewFile(const std::string& path, const void* source, char* buffer, std::size_t size) {
    std::memcpy(buffer, source, size);
    return WriteNewFile(path, buffer, size);
}

bool FileSystem::ForceDirectories(const std::string& path) {
    // Stepped by characters: in a double-byte code page the second byte of one may be 0x5C,
    // which is then no backslash.
    std::size_t folderEnd = 0;                      // after the last character that is no separator
    std::size_t parentEnd = std::string::npos;      // the separator before that character
    std::size_t lastSeparator = std::string::npos;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t next = NextCharacter(path, at);
        if (next == at + 1 && IsPathSeparator(path[at])) {
            lastSeparator = at;
        } else {
            folderEnd = next;
            parentEnd = lastSeparator;
        }
        at = next;
    }
    if (folderEnd == 0) return false;
    const std::string folder = path.substr(0, folderEnd);
    if (DirectoryExists(folder)) return true;
    if (parentEnd != std::string::npos) {
        const std::string parent = folder.substr(0, parentEnd);
        // A drive root ("C:") is not made: it exists or the path cannot be created.
        if (!(parent.size() == 2 && parent[1] == ':') && !parent.empty() && !ForceDirectories(parent)) return false;
    }
    // Made meanwhile by someone else is as good as made.
    return CreateDirectory(folder) || DirectoryExists(folder);
}

}  // namespace platform
