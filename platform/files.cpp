/*
 * Gives FileSystem the parts that need no system call of their own: the attribute rules for
 * replacing a file and for counting search results, and the making of a folder with its missing
 * parents. Each part reaches the platform only through the virtual members that a realisation
 * supplies, and decides what to do with their answers.
 */
#include "platform/files.h"

#include <cstring>

#include "platform/path_steps.h"

namespace platform {

std::uint32_t AttributesForReplacing(std::optional<std::uint32_t> existing) {
    // Only the hidden and system bits of the existing file survive. Example: existing 0x23
    // (read-only, hidden, archive) keeps 0x02.
    const std::uint32_t kept = existing ? *existing & (FileAttributeHidden | FileAttributeSystem) : 0;
    // Zero, from no file or from a file with neither bit, becomes Normal, since that attribute is
    // given only on its own.
    return kept != 0 ? kept : FileAttributeNormal;
}

bool SearchCounts(std::uint32_t found, std::uint32_t asked) {
    const std::uint32_t special = FileAttributeHidden | FileAttributeSystem | FileAttributeDirectory;
    // An entry is dropped when it has any special bit the caller left out. Example: found 0x12 (a
    // hidden folder) with asked 0x10 leaves 0x02, so it is not counted.
    return (found & special & ~asked) == 0;
}

std::vector<FoundFile> FileSystem::FindFiles(const std::string& pattern, std::uint32_t attributes) {
    std::vector<FoundFile> counted;
    for (FoundFile& entry : SearchEntries(pattern, attributes))
        if (SearchCounts(entry.attributes, attributes)) counted.push_back(std::move(entry));
    return counted;
}

bool FileSystem::WriteFile(const Text& path, const void* data, std::size_t size) {
    // The attributes are read before the file is replaced, so a hidden or system file is made
    // again with those bits.
    return CreateAlwaysAndWrite(path, AttributesForReplacing(AttributesOf(path)), data, size);
}

bool FileSystem::CopyToNewFile(const std::string& path, const void* source, char* buffer, std::size_t size) {
    std::memcpy(buffer, source, size);
    return WriteNewFile(path, buffer, size);
}

bool FileSystem::ForceDirectories(const std::string& path, const std::string& securityDescriptor) {
    const std::string folder = WithoutTrailingSeparators(path);
    // A path of separators only is empty here and makes nothing.
    if (folder.empty()) return false;
    if (DirectoryExists(folder)) return true;
    // The parent is found by characters, so a double-byte character whose second byte is a
    // backslash does not split the path.
    const std::size_t parentEnd = LastSeparator(folder);
    if (parentEnd != std::string::npos) {
        const std::string parent = folder.substr(0, parentEnd);
        // A drive root ("C:") is not made: it exists or the path cannot be created.
        if (!IsDriveRoot(parent) && !parent.empty() && !ForceDirectories(parent, securityDescriptor)) return false;
    }
    // Made meanwhile by someone else is as good as made.
    const bool made = securityDescriptor.empty() ? CreateDirectory(folder)
                                                 : CreateSecuredDirectory(folder, securityDescriptor);
    return made || DirectoryExists(folder);
}

}  // namespace platform
