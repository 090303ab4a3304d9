#pragma once
// Files, folders and the process's current directory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace platform {

constexpr std::uint32_t FileAttributeReadOnly = 0x01;
constexpr std::uint32_t FileAttributeHidden = 0x02;
constexpr std::uint32_t FileAttributeSystem = 0x04;
constexpr std::uint32_t FileAttributeDirectory = 0x10;
constexpr std::uint32_t FileAttributeArchive = 0x20;
constexpr std::uint32_t FileAttributeNormal = 0x80;
constexpr std::uint32_t FileAttributeReparsePoint = 0x400;

// The attributes to create a file with that replaces one with `existing` attributes (none when
// there is no such file). Windows refuses to replace a hidden or system file by a plain one, but
// not by one that keeps those attributes; a read-only file stays refused either way.
std::uint32_t AttributesForReplacing(std::optional<std::uint32_t> existing);

// Whether a search asked for with the attribute set `asked` counts an entry with `found`
// attributes: hidden, system and folder entries only when their attribute is asked for, as the
// class library's search does.
bool SearchCounts(std::uint32_t found, std::uint32_t asked);

// What stands at a path itself, a link not followed.
enum class PathEntry {
    None,        // nothing
    Plain,       // a file or folder that is no link
    Link,        // a reparse point: a symbolic link, a junction, a mount point
    Unreadable,  // something that could not be opened to tell
};

struct FoundFile {
    std::string name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    bool IsDirectory() const { return (attributes & FileAttributeDirectory) != 0; }
};

// A file's or folder's identity: its volume's serial number and its index on that volume, the
// same under every name and path that reaches it.
struct FileId {
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    bool operator==(const FileId& other) const {
        return volumeSerial == other.volumeSerial && fileIndex == other.fileIndex;
    }
    bool operator!=(const FileId& other) const { return !(*this == other); }
};

// A folder held open. Everything done in it goes through the handle, never through its path
// again: an entry is opened relative to the folder without following a link, and acted on by
// its own handle. While it is held, no one else can rename or delete the folder.
class HeldFolder {
public:
    struct Entry {
        std::string name;
        bool isDirectory = false;
        std::optional<FileId> id;  // empty when the entry could not be opened
    };
    virtual ~HeldFolder() = default;
    virtual FileId Id() const = 0;
    // The entries directly in the folder, "." and ".." left out, in the file system's order.
    virtual std::vector<Entry> Entries() = 0;
    // Deletes the file `name` of the folder; false when it stays (a folder, read-only, in use).
    virtual bool DeleteFile(const std::string& name) = 0;
    // Moves the file `name` into `target` as `newName`, replacing nothing; false when it cannot
    // (another volume, say). A running program's file can be moved, though not deleted.
    virtual bool MoveFileInto(const std::string& name, HeldFolder& target, const std::string& newName) = 0;
    // The subfolder `name`, held as HoldFolder holds a folder: null when it is a link or junction.
    virtual std::unique_ptr<HeldFolder> HoldSubfolder(const std::string& name) = 0;
    // Deletes the folder if it is empty and lets it go; false when it stays.
    virtual bool RemoveIfEmpty() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // These take a Text: a path may end in one of the program's Russian names (menu folders, shortcuts).
    virtual bool DirectoryExists(const Text& path) = 0;
    virtual bool FileExists(const Text& path) = 0;
    virtual bool CreateDirectory(const Text& path) = 0;    // one level
    // The folder with all its missing parents, made level by level with CreateDirectory, or with
    // CreateSecuredDirectory when a security descriptor is given.
    bool ForceDirectories(const std::string& path, const std::string& securityDescriptor = "");
    virtual bool DeleteFile(const Text& path) = 0;
    virtual bool RemoveDirectory(const std::string& path) = 0;  // an empty folder
    virtual bool SetFileAttributes(const std::string& path, std::uint32_t attributes) = 0;
    // Makes one folder that has this security descriptor (SDDL text) from the moment it exists;
    // false when anything, a link included, is already at the path or the folder cannot be made.
    virtual bool CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) = 0;
    // Gives the existing folder at `path` (never what a link there names) this security
    // descriptor's owner and protected access list; what it holds keeps its own. False when
    // nothing or a link is there, or the rights cannot be set.
    virtual bool SecureDirectory(const std::string& path, const std::string& securityDescriptor) = 0;
    // What is at `path`: opened without following a link, its attributes read from the handle.
    virtual PathEntry Examine(const Text& path) = 0;
    // The entries a search of `pattern` returns with that attribute set, in the file system's order.
    std::vector<FoundFile> FindFiles(const std::string& pattern, std::uint32_t attributes);
    // Creates or replaces the file, cut to exactly these bytes, with the attributes
    // AttributesForReplacing chooses for what is there now.
    bool WriteFile(const Text& path, const void* data, std::size_t size);
    // Creates the file, refusing anything that already has its name (never opening or following it),
    // writes exactly these bytes and has them on the disk before it returns. A file made but not
    // completely written stays for the caller to delete.
    virtual bool WriteNewFile(const std::string& path, const void* data, std::size_t size) = 0;
    // Copies `size` bytes of `source` into `buffer`, then writes the buffer as WriteNewFile does.
    // A realisation may write each part as soon as it is copied, while the next is copied.
    virtual bool CopyToNewFile(const std::string& path, const void* source, char* buffer, std::size_t size);
    // Puts the file `source` in the place of `target` in one step, replacing a file there; the file
    // keeps the attributes of `source`. Both lie in the same folder.
    virtual bool MoveReplacing(const std::string& source, const std::string& target) = 0;
    // Gives a file or folder a new name on the same volume, in one step; refuses when anything
    // already has the new name, and never copies.
    virtual bool MoveAside(const Text& source, const Text& target) = 0;
    virtual bool SetCurrentDirectory(const std::string& path) = 0;
    // Holds the folder `path` (a full path, no final backslash) when neither it nor a folder above
    // it is a link or junction and the handle names that path; null otherwise, or when it is missing.
    virtual std::unique_ptr<HeldFolder> HoldFolder(const Text& path) = 0;
    // The identity of this program's own file; empty when it cannot be told.
    virtual std::optional<FileId> RunningProgramId() = 0;

protected:
    // The attributes of the file or folder at `path`; none when there is nothing.
    virtual std::optional<std::uint32_t> AttributesOf(const Text& path) = 0;
    // CreateFile with CREATE_ALWAYS and these attributes, then the bytes written.
    virtual bool CreateAlwaysAndWrite(const Text& path, std::uint32_t attributes, const void* data,
                                      std::size_t size) = 0;
    // Every entry the search of `pattern` returns, "." and ".." included, in the file system's
    // order. `attributes` is the set FindFiles was asked for; the search itself does not apply it.
    virtual std::vector<FoundFile> SearchEntries(const std::string& pattern, std::uint32_t attributes) = 0;
};

}  // namespace platform
