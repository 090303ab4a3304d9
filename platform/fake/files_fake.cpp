/*
 * Keeps an in-memory tree of folders, files, links and folder security descriptors that answers
 * file-system calls as Windows would. The tree is keyed by a normalized path, and each entry also
 * keeps the spelling it was given. Most operations are logged first, then checked against the maps
 * and the test's lists of held-open, unreadable and unsecurable paths before anything changes, so
 * a refused call leaves the state as it was. Writes draw on an optional free-space count that
 * deletes and replacements give back. Search patterns go through a local wildcard matcher, and
 * paths are stepped by whole characters, so the second byte of a double-byte character is never
 * read as a separator or wildcard.
 */
#include "platform/fake/files_fake.h"

#include <algorithm>

#include "platform/path_steps.h"

namespace platform::fake {

// Paths are stepped by characters, as Windows reads them (platform/path_steps.h).
namespace {

// No name holds these; a second byte that equals one of them is part of its character.
bool HasForbiddenCharacter(const std::string& path) {
    // Only single-byte characters are tested, so a forbidden byte that is the second half of a
    // double-byte character does not count.
    for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at))
        if (NextCharacter(path, at) == at + 1 && std::string("<>\"|?*").find(path[at]) != std::string::npos)
            return true;
    return false;
}

// A name against a search pattern, both case folded, as Windows matches them: "*" any run of
// characters, "?" one character; "*.*" matches every name, with a dot or without.
bool MatchesWildcard(const std::string& name, const std::string& pattern, std::size_t n = 0, std::size_t p = 0) {
    // *.* matches whatever is left of the name, even nothing, so it accepts names without a dot.
    if (pattern.compare(p, std::string::npos, "*.*") == 0) return true;
    if (p == pattern.size()) return n == name.size();
    if (pattern[p] == '*')
        for (std::size_t from = n;; from = NextCharacter(name, from)) {
            if (MatchesWildcard(name, pattern, from, p + 1)) return true;
            if (from >= name.size()) return false;
        }
    // An ended name cannot match a pattern character that is not a star.
    if (n == name.size()) return false;
    const std::size_t nameNext = NextCharacter(name, n), patternNext = NextCharacter(pattern, p);
    // A question mark stands for one whole character only when it is itself a single-byte
    // character. Otherwise the characters must be equal byte for byte, so ? against ab fails when
    // the pattern ends before the name.
    const bool same = (pattern[p] == '?' && patternNext == p + 1) ||
                      name.compare(n, nameNext - n, pattern, p, patternNext - p) == 0;
    return same && MatchesWildcard(name, pattern, nameNext, patternNext);
}

}  // namespace

std::string FakeFileSystem::Normal(const std::string& path) {
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '/', '\\');
    // Slashes become backslashes first, so C:/Dir/ and c:\dir share one key.
    return AsciiLowerCase(WithoutTrailingSeparators(normal));
}

namespace {
std::string ParentOf(const std::string& normal) {
    const std::size_t at = LastSeparator(normal);
    return at == std::string::npos ? std::string() : normal.substr(0, at);
}
}  // namespace

// Exposes the same one-step-up rule, giving an empty string at the top.
std::string FakeFileSystem::ParentPath(const std::string& normal) { return ParentOf(normal); }

bool FakeFileSystem::DirectoryExists(const Text& path) {
    const std::string normal = Normal(path.Joined());
    return !normal.empty() && directories_.count(normal) != 0;
}

bool FakeFileSystem::FileExists(const Text& path) { return files_.count(Normal(path.Joined())) != 0; }

bool FakeFileSystem::CreateDirectory(const Text& text) {
    log_.Add("CreateDirectory(" + Marked(text) + ")");
    const std::string path = text.Joined();
    const std::string normal = Normal(path);
    if (normal.empty() || directories_.count(normal) || files_.count(normal)) return false;
    const std::string parent = ParentOf(normal);
    if (!parent.empty() && !directories_.count(parent)) return false;
    // As Windows answers: a drive the test did not add does not exist, and no name holds these.
    if (IsDriveRoot(normal) || HasForbiddenCharacter(normal)) return false;
    directories_[normal] = path;
    return true;
}

bool FakeFileSystem::DeleteFile(const Text& path) {
    log_.Add("DeleteFile(" + Marked(path) + ")");
    const std::string normal = Normal(path.Joined());
    const auto file = files_.find(normal);
    // As Windows answers: a read-only file or one another program holds open stays.
    if (file == files_.end() || (file->second.attributes & FileAttributeReadOnly) || IsHeldOpen(normal)) return false;
    Release(file->second);
    files_.erase(file);
    return true;
}

bool FakeFileSystem::RemoveDirectory(const std::string& path) {
    log_.Add("RemoveDirectory(" + path + ")");
    const std::string normal = Normal(path);
    if (!directories_.count(normal)) return false;
    for (const auto& entry : directories_)
        if (ParentOf(entry.first) == normal) return false;
    for (const auto& entry : files_)
        if (ParentOf(entry.first) == normal) return false;
    directories_.erase(normal);
    security_.erase(normal);
    directoryIndexes_.erase(normal);  // a folder made again at this path is another folder
    return true;
}

bool FakeFileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
    log_.Add("SetFileAttributes(" + path + "," + Hex(attributes) + ")");
    // Only files take attributes here; a folder or a missing path gives false. The value replaces
    // the whole attribute set rather than adding to it.
    const auto file = files_.find(Normal(path));
    if (file == files_.end()) return false;
    file->second.attributes = attributes;
    return true;
}

bool FakeFileSystem::SecureDirectory(const std::string& path, const std::string& securityDescriptor) {
    log_.Add("SecureDirectory(" + path + "," + securityDescriptor + ")");
    const std::string normal = Normal(path);
    // A folder that is a link, or one named in unsecurablePaths in any spelling, is refused. A
    // later call on the same folder replaces the earlier descriptor.
    if (!directories_.count(normal) || links_.count(normal)) return false;
    for (const std::string& refused : unsecurablePaths)
        if (Normal(refused) == normal) return false;
    security_[normal] = securityDescriptor;
    return true;
}

PathEntry FakeFileSystem::Examine(const Text& text) {
    log_.Add("Examine(" + Marked(text) + ")");
    const std::string path = text.Joined();
    const std::string normal = Normal(path);
    // Checks run in order: a listed unreadable path wins even over a link or a missing entry, then
    // a link, then any folder or file.
    for (const std::string& unreadable : unreadablePaths)
        if (Normal(unreadable) == normal) return PathEntry::Unreadable;
    if (links_.count(normal)) return PathEntry::Link;
    return directories_.count(normal) || files_.count(normal) ? PathEntry::Plain : PathEntry::None;
}


bool FakeFileSystem::CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) {
    log_.Add("CreateSecuredDirectory(" + path + "," + securityDescriptor + ")");
    const std::string normal = Normal(path);
    if (normal.empty() || directories_.count(normal) || files_.count(normal)) return false;
    if (!directories_.count(ParentOf(normal))) return false;
    directories_[normal] = WithoutTrailingSeparators(path);
    security_[normal] = securityDescriptor;
    return true;
}

std::string FakeFileSystem::Security(const std::string& path) const {
    auto found = security_.find(Normal(path));
    return found == security_.end() ? std::string() : found->second;
}

std::vector<std::string> FakeFileSystem::Subfolders(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& [normal, original] : directories_)
        if (ParentOf(normal) == Normal(folder)) found.push_back(original);
    return found;
}

void FakeFileSystem::Release(const File& file) {
    if (freeSpace) *freeSpace += file.content.size();
}

bool FakeFileSystem::IsHeldOpen(const std::string& normal) const {
    for (const std::string& held : unwritablePaths)
        if (Normal(held) == normal) return true;
    return false;
}

// As Windows answers: the entries whose names match the pattern's last step, and in every
// folder but a drive's root "." and ".." (when the pattern takes them).
std::vector<FoundFile> FakeFileSystem::SearchEntries(const std::string& pattern, std::uint32_t attributes) {
    log_.Add("FindFiles(" + pattern + "," + Hex(attributes) + ")");
    const std::string normalPattern = Normal(pattern);
    const std::string folder = ParentOf(normalPattern);
    // The name pattern is whatever follows the folder and its backslash: for C:\Dir\*.TXT it is
    // *.txt, already lowered by Normal.
    const std::string namePattern = normalPattern.substr(folder.size() + 1);
    std::vector<FoundFile> found;
    if (!directories_.count(folder)) return found;
    auto add = [&](FoundFile entry) {
        // Entry names are lowered the same way before matching. The dot entries pass through the
        // pattern too, so * keeps them and *.txt leaves them out.
        if (MatchesWildcard(AsciiLowerCase(entry.name), namePattern)) found.push_back(std::move(entry));
    };
    if (!IsDriveRoot(folder)) {
        add(FoundFile{".", FileAttributeDirectory, 0});
        add(FoundFile{"..", FileAttributeDirectory, 0});
    }
    for (const auto& [normal, original] : directories_)
        if (ParentOf(normal) == folder)
            add(FoundFile{original.substr(LastSeparator(original) + 1),
                          FileAttributeDirectory | (links_.count(normal) ? FileAttributeReparsePoint : 0u), 0});
    for (const auto& [normal, file] : files_) {
        if (ParentOf(normal) != folder) continue;
        const auto reported = reportedSizes_.find(normal);
        add(FoundFile{file.path.substr(LastSeparator(file.path) + 1), file.attributes,
                      reported != reportedSizes_.end() ? reported->second : file.content.size()});
    }
    return found;
}

std::optional<std::uint32_t> FakeFileSystem::AttributesOf(const Text& path) {
    const std::string normal = Normal(path.Joined());
    // A folder is found before files are looked at and reports only FileAttributeDirectory. A path
    // that is neither gives an empty optional.
    if (directories_.count(normal)) return FileAttributeDirectory;
    const auto file = files_.find(normal);
    if (file == files_.end()) return std::nullopt;
    return file->second.attributes;
}

// As Windows answers CreateFile with CREATE_ALWAYS (logged as the WriteFile the logic called).
bool FakeFileSystem::CreateAlwaysAndWrite(const Text& text, std::uint32_t requested, const void* data,
                                          std::size_t size) {
    log_.Add("WriteFile(" + Marked(text) + "," + std::to_string(size) + ")");
    const std::string path = text.Joined();
    const std::string normal = Normal(path);
    if (IsHeldOpen(normal) || directories_.count(normal)) return false;  // a folder is no file to replace
    const std::string parent = ParentOf(normal);
    if (!parent.empty() && !directories_.count(parent)) return false;
    auto existing = files_.find(normal);
    // The caller's requested attributes decide whether an existing hidden or system file may be
    // replaced, and they also form the new file's attributes below.
    if (existing != files_.end() && !WindowsReplacesFile(existing->second.attributes, requested)) return false;
    const std::uint32_t created = (requested & ~FileAttributeNormal) | FileAttributeArchive;
    // The old content is cut away first; the new one is written as far as it fits.
    if (existing != files_.end()) Release(existing->second);
    files_[normal] = File{path, Fitting(data, size), created};
    // Returns true only when every byte fit; a cut-short file still stays.
    return files_[normal].content.size() == size;
}

std::string FakeFileSystem::Fitting(const void* data, std::size_t size) {
    const std::size_t fits = freeSpace ? std::min(size, *freeSpace) : size;
    // Example: freeSpace 3 and size 5 keep 3 bytes and leave 0 free.
    if (freeSpace) *freeSpace -= fits;
    return std::string(static_cast<const char*>(data), fits);
}

bool FakeFileSystem::WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    log_.Add("WriteNewFile(" + path + "," + std::to_string(size) + ")");
    const std::string normal = Normal(path);
    const std::string parent = ParentOf(normal);
    // Any existing file or folder refuses the write, as do a held-open path and a missing parent.
    if (IsHeldOpen(normal) || files_.count(normal) || directories_.count(normal)) return false;
    if (!parent.empty() && !directories_.count(parent)) return false;
    files_[normal] = File{path, Fitting(data, size), FileAttributeArchive};
    return files_[normal].content.size() == size;
}

// MoveFileExA with MOVEFILE_REPLACE_EXISTING, as Windows answers it: a read-only target, a folder
// or a file held open is refused; a hidden or system file is replaced.
bool FakeFileSystem::MoveReplacing(const std::string& source, const std::string& target) {
    log_.Add("MoveReplacing(" + source + "," + target + ")");
    const auto moved = files_.find(Normal(source));
    const std::string normal = Normal(target);
    if (moved == files_.end() || directories_.count(normal) || IsHeldOpen(normal)) return false;
    const auto replaced = files_.find(normal);
    if (replaced != files_.end()) {
        // A read-only target stays and the move is refused; otherwise its space is given back
        // before the moved file takes its key.
        if (replaced->second.attributes & FileAttributeReadOnly) return false;
        Release(replaced->second);
    }
    File file = moved->second;
    file.path = target;
    files_.erase(moved);
    files_[normal] = file;
    return true;
}

bool FakeFileSystem::MoveAside(const Text& sourceText, const Text& targetText) {
    log_.Add("MoveAside(" + Marked(sourceText) + "," + Marked(targetText) + ")");
    const std::string source = Normal(sourceText.Joined());
    const std::string target = Normal(targetText.Joined());
    const std::string targetAsWritten = WithoutTrailingSeparators(targetText.Joined());
    // Whether a file or a folder moves, the target must not exist yet and its parent must.
    if (directories_.count(target) || files_.count(target) || !directories_.count(ParentOf(target))) return false;
    if (const auto file = files_.find(source); file != files_.end()) {
        // A single file moves with its content and attributes under the target's spelling; a
        // held-open file stays.
        if (IsHeldOpen(source)) return false;
        File moved = file->second;
        moved.path = targetAsWritten;
        files_.erase(file);
        files_[target] = moved;
        return true;
    }
    if (!directories_.count(source)) return false;
    // A folder takes everything under it along; nothing in it may be held open.
    const std::string inside = source + "\\";
    for (const auto& entry : files_)
        if (entry.first.compare(0, inside.size(), inside) == 0 && IsHeldOpen(entry.first)) return false;
    const auto renamed = [&](const std::string& normal, const std::string& written) {
        // Swaps the source prefix for the target's in both forms. Moving c:\a to C:\B turns
        // c:\a\x, written C:\A\X, into c:\b\x and C:\B\X. This relies on the written form having
        // as many bytes before the rest as the normal source.
        return std::make_pair(target + normal.substr(source.size()), targetAsWritten + written.substr(source.size()));
    };
    // New maps are built beside the old ones and swapped in only at the end, after every refusal
    // has been checked.
    std::map<std::string, std::string> directories;
    for (const auto& [normal, written] : directories_) {
        if (normal == source || normal.compare(0, inside.size(), inside) == 0)
            directories.insert(renamed(normal, written));
        else
            directories.emplace(normal, written);
    }
    std::map<std::string, File> files;
    for (const auto& [normal, file] : files_) {
        if (normal.compare(0, inside.size(), inside) != 0) {
            files.emplace(normal, file);
            continue;
        }
        const auto [newNormal, newPath] = renamed(normal, file.path);
        File moved = file;
        moved.path = newPath;
        files.emplace(newNormal, moved);
    }
    // A link moved is still a link, as Windows renames the link itself.
    std::set<std::string> links;
    for (const std::string& link : links_)
        links.insert(link == source || link.compare(0, inside.size(), inside) == 0 ? renamed(link, link).first : link);
    directories_ = std::move(directories);
    files_ = std::move(files);
    links_ = std::move(links);
    return true;
}

// Uses at, so a path that is not a file throws std::out_of_range.
std::uint32_t FakeFileSystem::Attributes(const std::string& path) const { return files_.at(Normal(path)).attributes; }

bool WindowsReplacesFile(std::uint32_t existingAttributes, std::uint32_t requestedAttributes) {
    // An existing hidden file with requested normal gives false, and with requested hidden gives
    // true. A read-only file gives false whatever is requested.
    if (existingAttributes & FileAttributeReadOnly) return false;
    const std::uint32_t mustKeep = existingAttributes & (FileAttributeHidden | FileAttributeSystem);
    return (mustKeep & ~requestedAttributes) == 0;
}

bool FakeFileSystem::SetCurrentDirectory(const std::string& path) {
    log_.Add("SetCurrentDirectory(" + path + ")");
    // Stored as the caller wrote it, after the normalized existence check.
    if (!DirectoryExists(path)) return false;
    currentDirectory = path;
    return true;
}

void FakeFileSystem::AddDirectory(const std::string& path) {
    std::string normal = Normal(path);
    std::string original = path;
    original = WithoutTrailingSeparators(original);
    // Walks up one level per pass, and emplace keeps a spelling already stored. Cutting original
    // to normal's length works because normalizing keeps each step's length.
    while (!normal.empty()) {
        directories_.emplace(normal, original);
        normal = ParentOf(normal);
        original = original.substr(0, std::min(original.size(), normal.size()));
    }
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content, std::uint32_t attributes) {
    const std::string normal = Normal(path);
    // Parent folders are created first. Nothing here is logged, and an existing file is replaced
    // outright.
    if (!ParentOf(normal).empty()) AddDirectory(path.substr(0, LastSeparator(path)));
    files_[normal] = File{path, content, attributes};
}

const std::string* FakeFileSystem::FileContent(const std::string& path) const {
    auto found = files_.find(Normal(path));
    // Returns null when no file is at the path; otherwise a pointer into the map entry.
    return found == files_.end() ? nullptr : &found->second.content;
}

void FakeFileSystem::RemoveTree(const std::string& path) {
    const std::string normal = Normal(path);
    auto inside = [&](const std::string& candidate) {
        // The trailing backslash keeps c:\ab out of a removal of c:\a.
        return candidate == normal || candidate.compare(0, normal.size() + 1, normal + "\\") == 0;
    };
    for (auto it = directories_.begin(); it != directories_.end();) it = inside(it->first) ? directories_.erase(it) : std::next(it);
    for (auto it = files_.begin(); it != files_.end();) it = inside(it->first) ? files_.erase(it) : std::next(it);
    for (auto it = security_.begin(); it != security_.end();) it = inside(it->first) ? security_.erase(it) : std::next(it);
    // Removed folders also lose their index entries, and no free space is given back.
    for (auto it = directoryIndexes_.begin(); it != directoryIndexes_.end();)
        it = inside(it->first) ? directoryIndexes_.erase(it) : std::next(it);
}

}  // namespace platform::fake
