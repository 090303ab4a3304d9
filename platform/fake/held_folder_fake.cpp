// The fake file system's held folders: a folder reached without a link, acted on by its entries'
// names inside it, as the Windows realisation does by handle.
#include <memory>

#include "platform/fake/files_fake.h"

namespace platform::fake {

// A held folder keeps the normal path and the identity taken when it was held; each operation
// first checks Present(), since the folder can be removed after it is held, and it works on the
// file system's private maps through friendship.
class FakeHeldFolder : public HeldFolder {
public:
    FakeHeldFolder(FakeFileSystem& files, CallLog& log, std::string normal)
        : files_(files), log_(log), normal_(std::move(normal)), id_(files.IdOf(normal_)) {}
    FileId Id() const override { return id_; }

    // Lists every folder first, then every file, each in the order of its normal-path key; names
    // come from the as-written paths, and asking for ids gives an index to any entry that had
    // none.
    std::vector<Entry> Entries() override {
        log_.Add("HeldEntries(" + normal_ + ")");
        std::vector<Entry> entries;
        for (const auto& [normal, original] : files_.directories_)
            if (FakeFileSystem::ParentPath(normal) == normal_)
                entries.push_back(Entry{NameOf(original), true, files_.IdOf(normal)});
        for (const auto& [normal, file] : files_.files_)
            if (FakeFileSystem::ParentPath(normal) == normal_)
                entries.push_back(Entry{NameOf(file.path), false, files_.IdOf(normal)});
        return entries;
    }

    // As Windows answers a disposition: a read-only file or one held open stays, a folder is no file.
    bool DeleteFile(const std::string& name) override {
        const std::string normal = Inside(name);
        log_.Add("HeldDeleteFile(" + normal + ")");
        const auto file = files_.files_.find(normal);
        // The folder must still exist and the entry must be a file; a read-only file or one in
        // unwritablePaths is refused.
        if (!Present() || file == files_.files_.end() || (file->second.attributes & FileAttributeReadOnly) ||
            files_.IsHeldOpen(normal))
            return false;
        // Release runs while the map entry still exists, because it takes the file by reference
        // and the erase below would leave that reference dangling.
        files_.Release(file->second);
        files_.files_.erase(file);
        return true;
    }

    // A file held open (a running program) can be moved, as Windows lets a running image be renamed.
    bool MoveFileInto(const std::string& name, HeldFolder& target, const std::string& newName) override {
        // The target must be another held folder of this fake; a dynamic_cast to a reference
        // throws std::bad_cast otherwise.
        auto& into = dynamic_cast<FakeHeldFolder&>(target);
        const std::string source = Inside(name);
        const std::string destination = into.Inside(newName);
        log_.Add("HeldMoveFile(" + source + "," + destination + ")");
        const auto file = files_.files_.find(source);
        // Both folders must still exist and share the drive letter that serves as the volume
        // serial, and the new name must not already be taken by a file or a folder.
        if (!Present() || !into.Present() || file == files_.files_.end() || into.id_.volumeSerial != id_.volumeSerial ||
            files_.files_.count(destination) || files_.directories_.count(destination))
            return false;
        // The copy is taken before the erase and keeps its index, so the file keeps its identity
        // under the new name.
        FakeFileSystem::File moved = file->second;
        moved.path = into.original() + "\\" + newName;
        files_.files_.erase(file);
        files_.files_[destination] = moved;
        // Iterates over a copy because the loop erases from and inserts into the same set; this
        // way the held-open mark follows the file, e.g. from C:\App\run.exe to C:\Old\run.exe.
        for (const std::string& held : std::set<std::string>(files_.unwritablePaths))
            if (FakeFileSystem::Normal(held) == source) {
                files_.unwritablePaths.erase(held);
                files_.unwritablePaths.insert(moved.path);
            }
        return true;
    }

    std::unique_ptr<HeldFolder> HoldSubfolder(const std::string& name) override {
        const std::string normal = Inside(name);
        log_.Add("HeldHoldSubfolder(" + normal + ")");
        // Only this entry is checked for a link, because the folders above it were checked when
        // this folder was held.
        if (!Present() || !files_.directories_.count(normal) || files_.links_.count(normal)) return nullptr;
        return std::make_unique<FakeHeldFolder>(files_, log_, normal);
    }

    bool RemoveIfEmpty() override {
        log_.Add("HeldRemoveIfEmpty(" + normal_ + ")");
        return files_.RemoveDirectory(original());
    }

private:
    // Normalising the joined path means the name's letter case does not matter.
    std::string Inside(const std::string& name) const { return FakeFileSystem::Normal(normal_ + "\\" + name); }
    bool Present() const { return files_.directories_.count(normal_) != 0; }
    std::string original() const { return files_.directories_.at(normal_); }
    // With no backslash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is the
    // name.
    static std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

    FakeFileSystem& files_;
    CallLog& log_;
    std::string normal_;
    FileId id_;
};

// The volume is the first byte of the normal path, or 0 when the path is empty. Indexes start at
// 1, so 0 marks a file that has none yet. A file keeps its index in its record; any other path,
// even one that does not exist, gets an index in directoryIndexes_ when it is first asked for.
FileId FakeFileSystem::IdOf(const std::string& path) {
    const std::string normal = Normal(path);
    const std::uint32_t volume = normal.empty() ? 0 : static_cast<unsigned char>(normal[0]);
    auto file = files_.find(normal);
    if (file != files_.end()) {
        if (file->second.index == 0) file->second.index = ++nextIndex_;
        return FileId{volume, file->second.index};
    }
    auto [directory, added] = directoryIndexes_.emplace(normal, 0);
    if (added) directory->second = ++nextIndex_;
    return FileId{volume, directory->second};
}

std::unique_ptr<HeldFolder> FakeFileSystem::HoldFolder(const Text& path) {
    log_.Add("HoldFolder(" + Marked(path) + ")");
    const std::string normal = Normal(path.Joined());
    if (!foldersCanBeHeld || !directories_.count(normal)) return nullptr;
    // Walks up from the folder to the root; a link anywhere on the way refuses the hold, e.g.
    // C:\a\b is refused when C:\a is a link.
    for (std::string step = normal; !step.empty(); step = ParentPath(step))
        if (links_.count(step)) return nullptr;
    return std::make_unique<FakeHeldFolder>(*this, log_, normal);
}

std::optional<FileId> FakeFileSystem::RunningProgramId() {
    // None when no program is set or its file no longer exists.
    if (!runningProgram || !files_.count(Normal(*runningProgram))) return std::nullopt;
    return IdOf(*runningProgram);
}

}  // namespace platform::fake
