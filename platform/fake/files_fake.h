#pragma once
// The file system played in memory, answering as Windows does where the logic depends on it.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/fake/call_log.h"
#include "platform/files.h"

namespace platform::fake {

// CreateFileA with CREATE_ALWAYS over an existing file, as Windows answers it (Wine does not refuse
// the hidden and system cases): a read-only file is refused, and so is a hidden or system file
// unless the new file is asked for with those attributes.
bool WindowsReplacesFile(std::uint32_t existingAttributes, std::uint32_t requestedAttributes);

class FakeFileSystem : public FileSystem {
public:
    explicit FakeFileSystem(CallLog& log) : log_(log) {}
    bool DirectoryExists(const Text& path) override;
    bool FileExists(const Text& path) override;
    bool CreateDirectory(const Text& path) override;
    bool DeleteFile(const Text& path) override;
    bool RemoveDirectory(const std::string& path) override;
    bool SetFileAttributes(const std::string& path, std::uint32_t attributes) override;
    bool SecureDirectory(const std::string& path, const std::string& securityDescriptor) override;
    PathEntry Examine(const Text& path) override;
    bool CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) override;
    bool WriteNewFile(const std::string& path, const void* data, std::size_t size) override;
    bool MoveReplacing(const std::string& source, const std::string& target) override;
    bool MoveAside(const Text& source, const Text& target) override;
    bool SetCurrentDirectory(const std::string& path) override;
    std::unique_ptr<HeldFolder> HoldFolder(const Text& path) override;
    std::optional<FileId> RunningProgramId() override;

    // A link or junction at `path` (as written): a folder held through it or below it is refused,
    // and Examine tells it. One that should read as a folder, as Windows follows it, is added too.
    void AddLink(const std::string& path) { links_.insert(Normal(path)); }
    // Windows 95, 98 and Me cannot open a folder as a handle: no folder can be held.
    bool foldersCanBeHeld = true;
    // The file this program was started from; none: its identity cannot be told.
    std::optional<std::string> runningProgram;
    // The identity of a file or folder that exists; the volume is told by the drive letter.
    FileId IdOf(const std::string& path);

    // Test set-up and inspection; paths as Windows writes them, letter case ignored.
    void AddDirectory(const std::string& path);
    void AddFile(const std::string& path, const std::string& content, std::uint32_t attributes = 0x20);
    // Entries Examine cannot open (access denied).
    std::set<std::string> unreadablePaths;
    // Folders SecureDirectory cannot set rights on.
    std::set<std::string> unsecurablePaths;
    const std::string* FileContent(const std::string& path) const;
    void RemoveTree(const std::string& path);
    // Files another program holds open (as written, letter case ignored): they cannot be written or replaced.
    std::set<std::string> unwritablePaths;
    // What the writes may still put on the disk; a file that does not fit is written as far as it
    // fits and the write fails, as on a full disk. None: no limit.
    std::optional<std::size_t> freeSpace;
    std::uint32_t Attributes(const std::string& path) const;  // of a file that exists
    // The security descriptor a folder was made with; empty for one made without.
    std::string Security(const std::string& path) const;
    // The folders directly in `folder`, as written.
    std::vector<std::string> Subfolders(const std::string& folder) const;
    // FindFiles reports this size for the file instead of its content's length (e.g. files over 4 GB).
    void SetReportedSize(const std::string& path, std::uint64_t size) { reportedSizes_[Normal(path)] = size; }
    std::string currentDirectory;

    static std::string Normal(const std::string& path);

protected:
    std::optional<std::uint32_t> AttributesOf(const Text& path) override;
    bool CreateAlwaysAndWrite(const Text& path, std::uint32_t attributes, const void* data, std::size_t size) override;
    std::vector<FoundFile> SearchEntries(const std::string& pattern, std::uint32_t attributes) override;

private:
    friend class FakeHeldFolder;
    static std::string ParentPath(const std::string& normal);
    struct File {
        std::string path;
        std::string content;
        std::uint32_t attributes;
        std::uint64_t index = 0;  // given when first asked for, kept when the file is moved
    };
    void Release(const File& file);
    std::string Fitting(const void* data, std::size_t size);  // takes the space it uses
    bool IsHeldOpen(const std::string& normal) const;
    std::map<std::string, std::string> directories_;  // normal path -> as written
    std::map<std::string, File> files_;
    std::map<std::string, std::uint64_t> reportedSizes_;
    std::map<std::string, std::string> security_;
    std::set<std::string> links_;
    std::map<std::string, std::uint64_t> directoryIndexes_;
    std::uint64_t nextIndex_ = 0;
    CallLog& log_;
};

}  // namespace platform::fake
