/*
 * Records each platform call that the code under test makes in the shared call log, and answers it
 * from state a test sets up beforehand. That state covers environment values, queued random bytes,
 * queued dialog answers, known windows and an in-memory tree of folders and files. FakeSystem,
 * FakeDesktop and FakeShell mostly log and replay. FakeFileSystem keeps folders and files in maps
 * keyed by a normalized path, and also keeps the spelling each entry was given, so lookups ignore
 * case and slash direction while listings show the original names. An optional free-space count is
 * drawn down by writes and given back by deletes and replacements, and FakeShell deletes through
 * the same FakeFileSystem.
 */
#include "platform/fake/fakes.h"

#include <algorithm>

#include "common/path_helpers.h"

namespace platform::fake {

// ---- system

std::optional<std::string> FakeSystem::GetEnvironmentVariable(const std::string& name) {
    // Reading a value is not logged, and a name the test never set yields an empty optional rather
    // than an empty string.
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

bool FakeSystem::SetEnvironmentVariable(const std::string& name, const std::string& value) {
    // Always reported as success, and a second call with the same name overwrites the first value.
    log_.Add("SetEnvironmentVariable(" + name + "," + value + ")");
    environment[name] = value;
    return true;
}

bool FakeSystem::RandomBytes(void* buffer, std::size_t size) {
    log_.Add("RandomBytes(" + std::to_string(size) + ")");
    // The call is logged even when randomFails makes it fail, and in that case no byte of the
    // buffer is written.
    if (randomFails) return false;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte takes the next queued value while one is left; otherwise it counts on from the
        // last byte given. With randomBytes holding only 5, a request for 3 bytes fills 5, 6, 7
        // and leaves the queue empty.
        if (!randomBytes.empty()) {
            nextRandom_ = randomBytes.front();
            randomBytes.pop_front();
        }
        bytes[i] = nextRandom_++;
    }
    return true;
}

bool FakeSystem::StartProcess(const std::string& application, const std::string& commandLine,
                              const std::string& directory, int showCommand) {
    log_.Add("StartProcess(" + application + "|" + commandLine + "|" + directory + "|" + std::to_string(showCommand) +
             ")");
    // A failing start is still logged, but onStart runs only for starts that succeed, and the show
    // command is not passed to it.
    if (startFails) return false;
    if (onStart) onStart(application, commandLine, directory);
    return true;
}

void FakeSystem::Sleep(std::uint32_t milliseconds) {
    log_.Add("Sleep(" + std::to_string(milliseconds) + ")");
    // onSleep gets the number of sleeps recorded so far (1 on the first call), so a callback can
    // act on the nth sleep.
    sleeps.push_back(milliseconds);
    if (onSleep) onSleep(sleeps.size());
}

KernelHandle FakeSystem::CreateFileMapping(const std::string& name, std::uint32_t size, std::uint32_t& lastError) {
    log_.Add("CreateFileMapping(" + name + "," + std::to_string(size) + ")");
    // Only the first holder of a name counts as its creator. A first call for "m" returns handle h
    // with lastError 0 and maps h to "m". A second call returns h+1 with ErrorAlreadyExists and is
    // not recorded, so closing h+1 leaves the name held while closing h frees it.
    lastError = heldMappings.count(name) ? ErrorAlreadyExists : 0;
    if (lastError == 0) createdMappings_[nextHandle_] = name;
    heldMappings.insert(name);
    return nextHandle_++;
}

void FakeSystem::CloseHandle(KernelHandle handle) {
    log_.Add("CloseHandle(" + Hex(handle) + ")");
    // Closing the only handle of a mapping this process made frees its name.
    auto created = createdMappings_.find(handle);
    // Handles from later CreateFileMapping calls for a name, and handles this fake never issued,
    // are logged and change nothing else.
    if (created == createdMappings_.end()) return;
    heldMappings.erase(created->second);
    createdMappings_.erase(created);
}

bool FakeSystem::IsLeadByte(unsigned char byte) {
    // Lead bytes exist only when ansiCodePage is 932. With any other value every byte is a whole
    // character; with 932 a byte such as 0x90 is a lead byte while 0x41 is not.
    return ansiCodePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

// ---- desktop

int FakeDesktop::Answer(Box box) {
    // The box is stored before onBox runs, so the callback sees it as the last entry of boxes.
    // When no answer is queued, the dialog counts as answered with IdOk.
    boxes.push_back(box);
    if (onBox) onBox(boxes.back());
    if (answers.empty()) return IdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

int FakeDesktop::MessageBoxW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags) {
    // The log keeps only the caption and the flags; the Box keeps the text both joined and marked.
    log_.Add("MessageBoxW(" + Marked(caption) + "," + Hex(flags) + ")");
    return Answer(Box{"MessageBoxW", owner, text.Joined(), caption.Joined(), flags, 0, Marked(text), Marked(caption)});
}

int FakeDesktop::MessageBoxExW(WindowHandle owner, const Text& text, const Text& caption, std::uint32_t flags,
                               std::uint16_t language) {
    log_.Add("MessageBoxExW(" + Marked(caption) + "," + Hex(flags) + "," + Hex(language) + ")");
    return Answer(
        Box{"MessageBoxExW", owner, text.Joined(), caption.Joined(), flags, language, Marked(text), Marked(caption)});
}

int FakeDesktop::MessageBoxExA(WindowHandle owner, const std::string& text, const std::string& caption,
                               std::uint32_t flags, std::uint16_t language) {
    log_.Add("MessageBoxExA(" + caption + "," + Hex(flags) + "," + Hex(language) + ")");
    // Narrow text carries no marked forms, so the last two Box fields stay empty for this variant.
    return Answer(Box{"MessageBoxExA", owner, text, caption, flags, language, {}, {}});
}

WindowHandle FakeDesktop::FindWindowA(const std::string& className) {
    log_.Add("FindWindowA(" + className + ")");
    auto found = windows.find(className);
    // A class name the test did not add to windows yields 0 as the window handle.
    return found == windows.end() ? 0 : found->second;
}

bool FakeDesktop::PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    // Posting, showing and foregrounding only leave a log line and report success; no window state
    // changes.
    log_.Add("PostMessageA(" + Hex(window) + "," + Hex(message) + "," + std::to_string(wParam) + "," +
             std::to_string(lParam) + ")");
    return true;
}

bool FakeDesktop::ShowWindow(WindowHandle window, int command) {
    log_.Add("ShowWindow(" + Hex(window) + "," + std::to_string(command) + ")");
    return true;
}

bool FakeDesktop::SetForegroundWindow(WindowHandle window) {
    log_.Add("SetForegroundWindow(" + Hex(window) + ")");
    return true;
}

// ---- files

namespace {
// Paths are stepped by characters, as Windows reads them: on a double-byte code page the
// second byte of a character may be 0x5C, which is then no backslash.
std::size_t LastBackslash(const std::string& path) {
    // A byte counts as a backslash only when NextCharacter steps past it alone. For c:\a\b, last
    // ends at 4; a path with no such byte gives npos.
    std::size_t last = std::string::npos;
    for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at))
        if (path[at] == '\\' && NextCharacter(path, at) == at + 1) last = at;
    return last;
}
std::string WithoutTrailingBackslashes(const std::string& path) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at))
        if (path[at] != '\\' || NextCharacter(path, at) != at + 1) end = NextCharacter(path, at);
    return path.substr(0, end);
}
}  // namespace

std::string FakeFileSystem::Normal(const std::string& path) {
    std::string normal = path;
    // Slash direction, trailing backslashes and ASCII letter case are folded, so C:/Dir/ and
    // c:\dir reach the same map key. Bytes from 0x80 up keep their value.
    std::replace(normal.begin(), normal.end(), '/', '\\');
    normal = WithoutTrailingBackslashes(normal);
    std::transform(normal.begin(), normal.end(), normal.begin(),
                   [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; });
    return normal;
}

namespace {
std::string ParentOf(const std::string& normal) {
    const std::size_t at = LastBackslash(normal);
    // Goes one step up: c:\a\b gives c:\a, while c: has no backslash and gives an empty string,
    // which marks the top.
    return at == std::string::npos ? std::string() : normal.substr(0, at);
}
bool IsDriveRoot(const std::string& normal) { return normal.size() == 2 && normal[1] == ':'; }
}  // namespace

bool FakeFileSystem::DirectoryExists(const Text& path) {
    const std::string normal = Normal(path.Joined());
    // An empty normal form, as from an empty path or one made only of backslashes, is never a
    // folder.
    return !normal.empty() && directories_.count(normal) != 0;
}

bool FakeFileSystem::FileExists(const Text& path) { return files_.count(Normal(path.Joined())) != 0; }

bool FakeFileSystem::CreateDirectory(const Text& text) {
    log_.Add("CreateDirectory(" + Marked(text) + ")");
    const std::string path = text.Joined();
    const std::string normal = Normal(path);
    // A path with no backslash has no parent to check, so only the folder checks below apply to
    // it.
    if (normal.empty() || directories_.count(normal) || files_.count(normal)) return false;
    const std::string parent = ParentOf(normal);
    if (!parent.empty() && !directories_.count(parent)) return false;
    // As Windows answers: a drive the test did not add does not exist, and no name holds these.
    if (IsDriveRoot(normal) || normal.find_first_of("<>\"|?*") != std::string::npos) return false;
    // The key is normalized, but the value keeps the caller's spelling, which Subfolders and
    // SearchEntries hand back.
    directories_[normal] = path;
    return true;
}

bool FakeFileSystem::DeleteFile(const Text& path) {
    log_.Add("DeleteFile(" + Marked(path) + ")");
    const std::string normal = Normal(path.Joined());
    const auto file = files_.find(normal);
    // As Windows answers: a read-only file or one another program holds open stays.
    if (file == files_.end() || (file->second.attributes & FileAttributeReadOnly) || IsHeldOpen(normal)) return false;
    // The file's bytes are returned to freeSpace before the entry goes.
    Release(file->second);
    files_.erase(file);
    return true;
}

bool FakeFileSystem::RemoveDirectory(const std::string& path) {
    log_.Add("RemoveDirectory(" + path + ")");
    const std::string normal = Normal(path);
    if (!directories_.count(normal)) return false;
    // Both scans look for any direct child; a folder with either a child folder or a child file
    // stays. Its security descriptor is dropped only when the folder goes.
    for (const auto& entry : directories_)
        if (ParentOf(entry.first) == normal) return false;
    for (const auto& entry : files_)
        if (ParentOf(entry.first) == normal) return false;
    directories_.erase(normal);
    security_.erase(normal);
    return true;
}

bool FakeFileSystem::CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) {
    log_.Add("CreateSecuredDirectory(" + path + "," + securityDescriptor + ")");
    const std::string normal = Normal(path);
    // Unlike CreateDirectory, this needs a registered parent even for a path with no backslash,
    // since ParentOf then gives an empty string that AddDirectory never stores. The stored
    // spelling also loses its trailing backslashes.
    if (normal.empty() || directories_.count(normal) || files_.count(normal)) return false;
    if (!directories_.count(ParentOf(normal))) return false;
    directories_[normal] = WithoutTrailingBackslashes(path);
    security_[normal] = securityDescriptor;
    return true;
}

std::string FakeFileSystem::Security(const std::string& path) const {
    auto found = security_.find(Normal(path));
    // An empty string means no descriptor was set for that folder.
    return found == security_.end() ? std::string() : found->second;
}

std::vector<std::string> FakeFileSystem::Subfolders(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& [normal, original] : directories_)
        if (ParentOf(normal) == Normal(folder)) found.push_back(original);
    return found;
}

void FakeFileSystem::Release(const File& file) {
    // When freeSpace is unset, nothing is counted.
    if (freeSpace) *freeSpace += file.content.size();
}

bool FakeFileSystem::IsHeldOpen(const std::string& normal) const {
    // Entries in unwritablePaths may use any spelling; each is normalized before it is compared
    // with the already normalized argument.
    for (const std::string& held : unwritablePaths)
        if (Normal(held) == normal) return true;
    return false;
}

// As Windows answers: every folder but a drive's root starts with "." and "..".
std::vector<FoundFile> FakeFileSystem::SearchEntries(const std::string& pattern, std::uint32_t attributes) {
    log_.Add("FindFiles(" + pattern + "," + Hex(attributes) + ")");
    // Only the folder part of the pattern is used. For c:\a\* the folder is c:\a, and every direct
    // child is listed whatever the last step says. An unknown folder gives an empty list.
    const std::string folder = ParentOf(Normal(pattern));
    std::vector<FoundFile> found;
    if (!directories_.count(folder)) return found;
    if (!IsDriveRoot(folder)) {
        found.push_back(FoundFile{".", FileAttributeDirectory, 0});
        found.push_back(FoundFile{"..", FileAttributeDirectory, 0});
    }
    for (const auto& [normal, original] : directories_)
        if (ParentOf(normal) == folder)
            found.push_back(FoundFile{original.substr(LastBackslash(original) + 1), FileAttributeDirectory, 0});
    for (const auto& [normal, file] : files_) {
        if (ParentOf(normal) != folder) continue;
        // A size set in reportedSizes_ replaces the content's length in the listing.
        const auto reported = reportedSizes_.find(normal);
        found.push_back(FoundFile{file.path.substr(LastBackslash(file.path) + 1), file.attributes,
                                  reported != reportedSizes_.end() ? reported->second : file.content.size()});
    }
    return found;
}

bool FakeFileSystem::WriteFile(const Text& text, const void* data, std::size_t size) {
    log_.Add("WriteFile(" + Marked(text) + "," + std::to_string(size) + ")");
    const std::string path = text.Joined();
    const std::string normal = Normal(path);
    if (IsHeldOpen(normal) || directories_.count(normal)) return false;  // a folder is no file to replace
    const std::string parent = ParentOf(normal);
    if (!parent.empty() && !directories_.count(parent)) return false;
    auto existing = files_.find(normal);
    // The Win32 layer's choice of attributes, answered as Windows answers it.
    const std::uint32_t requested = AttributesForReplacing(
        existing != files_.end() ? std::optional<std::uint32_t>(existing->second.attributes) : std::nullopt);
    if (existing != files_.end() && !WindowsReplacesFile(existing->second.attributes, requested)) return false;
    // The normal flag is dropped and the archive flag is added to whatever was requested.
    const std::uint32_t created = (requested & ~FileAttributeNormal) | FileAttributeArchive;
    // The old content is cut away first; the new one is written as far as it fits.
    if (existing != files_.end()) Release(existing->second);
    // Worked case: with freeSpace 10 and an old 4-byte file, writing 12 bytes first gives back 4
    // (14 free), keeps all 12, leaves 2 free and returns true. Writing 15 bytes instead keeps 14
    // and returns false, and the shortened file stays.
    files_[normal] = File{path, Fitting(data, size), created};
    return files_[normal].content.size() == size;
}

std::string FakeFileSystem::Fitting(const void* data, std::size_t size) {
    // With freeSpace 3 and size 5, the first 3 bytes are kept and freeSpace drops to 0.
    const std::size_t fits = freeSpace ? std::min(size, *freeSpace) : size;
    if (freeSpace) *freeSpace -= fits;
    return std::string(static_cast<const char*>(data), fits);
}

bool FakeFileSystem::WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    log_.Add("WriteNewFile(" + path + "," + std::to_string(size) + ")");
    const std::string normal = Normal(path);
    const std::string parent = ParentOf(normal);
    // Unlike WriteFile, any existing file at the path is a refusal, and the new file gets only the
    // archive attribute.
    if (IsHeldOpen(normal) || files_.count(normal) || directories_.count(normal)) return false;
    if (!parent.empty() && !directories_.count(parent)) return false;
    files_[normal] = File{path, Fitting(data, size), FileAttributeArchive};
    return files_[normal].content.size() == size;
}

// MoveFileExA with MOVEFILE_REPLACE_EXISTING, as Windows answers it: a read-only target, a folder
// or a file held open is refused; a hidden or system file is replaced.
bool FakeFileSystem::MoveReplacing(const std::string& source, const std::string& target) {
    log_.Add("MoveReplacing(" + source + "," + target + ")");
    // A missing source, or a target that is a folder or held open, ends the move before any
    // change.
    const auto moved = files_.find(Normal(source));
    const std::string normal = Normal(target);
    if (moved == files_.end() || directories_.count(normal) || IsHeldOpen(normal)) return false;
    const auto replaced = files_.find(normal);
    if (replaced != files_.end()) {
        if (replaced->second.attributes & FileAttributeReadOnly) return false;
        // Only the replaced file's space comes back. The moved file keeps its content and
        // attributes and takes the target's spelling.
        Release(replaced->second);
    }
    File file = moved->second;
    file.path = target;
    files_.erase(moved);
    files_[normal] = file;
    return true;
}

// Uses at, so a path that is not a file throws std::out_of_range.
std::uint32_t FakeFileSystem::Attributes(const std::string& path) const { return files_.at(Normal(path)).attributes; }

bool WindowsReplacesFile(std::uint32_t existingAttributes, std::uint32_t requestedAttributes) {
    // A read-only file is never replaced. Otherwise each of hidden and system that the file has
    // must also be requested: an existing hidden file with requested normal gives false, and with
    // requested hidden gives true.
    if (existingAttributes & FileAttributeReadOnly) return false;
    const std::uint32_t mustKeep = existingAttributes & (FileAttributeHidden | FileAttributeSystem);
    return (mustKeep & ~requestedAttributes) == 0;
}

bool FakeFileSystem::SetCurrentDirectory(const std::string& path) {
    log_.Add("SetCurrentDirectory(" + path + ")");
    // The path is checked through its normal form but stored as written.
    if (!DirectoryExists(path)) return false;
    currentDirectory = path;
    return true;
}

void FakeFileSystem::AddDirectory(const std::string& path) {
    std::string normal = Normal(path);
    std::string original = path;
    original = WithoutTrailingBackslashes(original);
    while (!normal.empty()) {
        directories_.emplace(normal, original);
        normal = ParentOf(normal);
        original = original.substr(0, std::min(original.size(), normal.size()));
    }
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content, std::uint32_t attributes) {
    const std::string normal = Normal(path);
    // Parent folders are made first. Nothing here is logged, and an existing file at the path is
    // overwritten along with its attributes.
    if (!ParentOf(normal).empty()) AddDirectory(path.substr(0, LastBackslash(path)));
    files_[normal] = File{path, content, attributes};
}

const std::string* FakeFileSystem::FileContent(const std::string& path) const {
    auto found = files_.find(Normal(path));
    // Returns null when no file exists at the path; otherwise the pointer aims into the map entry.
    return found == files_.end() ? nullptr : &found->second.content;
}

void FakeFileSystem::RemoveTree(const std::string& path) {
    const std::string normal = Normal(path);
    auto inside = [&](const std::string& candidate) {
        // The backslash in the prefix keeps c:\ab out of a removal of c:\a, while the folder
        // itself matches by equality.
        return candidate == normal || candidate.compare(0, normal.size() + 1, normal + "\\") == 0;
    };
    // erase returns the next iterator, which keeps the walk valid as entries go. No free space is
    // given back here.
    for (auto it = directories_.begin(); it != directories_.end();) it = inside(it->first) ? directories_.erase(it) : std::next(it);
    for (auto it = files_.begin(); it != files_.end();) it = inside(it->first) ? files_.erase(it) : std::next(it);
    for (auto it = security_.begin(); it != security_.end();) it = inside(it->first) ? security_.erase(it) : std::next(it);
}

// ---- shell

int FakeShell::DeleteWithShell(const Text& path, std::uint16_t flags) {
    log_.Add("SHFileOperationW(FO_DELETE," + Marked(path) + "," + Hex(flags) + ")");
    // A missing folder gives 2 and changes nothing; otherwise the whole subtree goes through
    // RemoveTree.
    if (!files_.DirectoryExists(path)) return 2;
    files_.RemoveTree(path.Joined());
    return 0;
}

std::intptr_t FakeShell::ShellExecuteA(WindowHandle owner, const std::string& verb, const std::string& file,
                                       const std::string& parameters, const std::string& directory,
                                       int showCommand) {
    log_.Add("ShellExecuteA(" + Hex(owner) + "," + verb + "," + file + "," + parameters + "," + directory + "," +
             std::to_string(showCommand) + ")");
    // onExecute sees only the file; every call returns 42, whatever the arguments.
    if (onExecute) onExecute(file);
    return 42;
}

bool FakeShell::SaveShellLink(const ShellLink& link, const Text& file) {
    log_.Add("SaveShellLink(" + Marked(file) + ")");
    // links is keyed by the joined path as written, not normalized, so a later save to the same
    // text replaces the earlier link.
    if (failLinkSaves) return false;
    links[file.Joined()] = link;
    return true;
}

}  // namespace platform::fake
