#include "platform/win32/windows_api.h"
#include "platform/win32/files_win32.h"

#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/win32/entry_win32.h"
#include "platform/win32/handles.h"
#include "platform/win32/held_folder_win32.h"
#include "platform/win32/thread_win32.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

namespace {
DWORD AttributesAt(const WideString& path) { return ::GetFileAttributesW(path.c_str()); }
}  // namespace

bool Win32FileSystem::DirectoryExists(const Text& path) {
    const DWORD attributes = AttributesAt(WideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FileExists(const Text& path) {
    const DWORD attributes = AttributesAt(WideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateDirectory(const Text& path) {
    return ::CreateDirectoryW(WideText(path).c_str(), nullptr) != FALSE;
}

bool Win32FileSystem::DeleteFile(const Text& path) { return ::DeleteFileW(WideText(path).c_str()) != FALSE; }

bool Win32FileSystem::RemoveDirectory(const std::string& path) { return ::RemoveDirectoryA(path.c_str()) != FALSE; }

bool Win32FileSystem::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
    return ::SetFileAttributesA(path.c_str(), attributes) != FALSE;
}

namespace {
struct LocalMemoryTraits {
    using Handle = PSECURITY_DESCRIPTOR;
    static Handle Empty() { return nullptr; }
    static void Close(Handle memory) { ::LocalFree(memory); }
};
using SecurityDescriptor = UniqueHandle<LocalMemoryTraits>;

// The descriptor an SDDL text describes; empty when the text is not one.
SecurityDescriptor DescriptorOf(const std::string& sddl) {
    SecurityDescriptor descriptor;
    ::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, descriptor.put(), nullptr);
    return descriptor;
}
}  // namespace

bool Win32FileSystem::CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) {
    const SecurityDescriptor descriptor = DescriptorOf(securityDescriptor);
    if (!descriptor) return false;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
    // The descriptor is the folder's from its creation: there is no moment with inherited rights.
    return ::CreateDirectoryA(path.c_str(), &attributes) != FALSE;
}

PathEntry Win32FileSystem::Examine(const Text& path) {
    const WideString widePath = WideText(path);
    const unique_file entry = OpenWithoutFollowing(widePath, FILE_READ_ATTRIBUTES);
    if (!entry) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathEntry::None
                                                                               : PathEntry::Unreadable;
    }
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = EntryInformation(widePath, entry);
    if (!information) return PathEntry::Unreadable;
    return IsLink(*information) ? PathEntry::Link : PathEntry::Plain;
}

// Set through a handle to the folder itself, with the call that sets just this object's
// descriptor: SetSecurityInfo would also rewrite what the folder holds, a link or a hard link to
// another file included.
bool Win32FileSystem::SecureDirectory(const std::string& path, const std::string& securityDescriptor) {
    const SecurityDescriptor descriptor = DescriptorOf(securityDescriptor);
    if (!descriptor) return false;
    const WideString widePath = WideText(path, 0);
    const unique_file folder = OpenWithoutFollowing(widePath, READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES);
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = EntryInformation(widePath, folder);
    if (!information || !IsPlainFolder(*information)) return false;
    return ::SetKernelObjectSecurity(folder.get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                     descriptor.get()) != FALSE;
}

namespace {
bool WriteAll(HANDLE file, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > (1u << 24) ? (1u << 24) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}
}  // namespace

std::vector<FoundFile> Win32FileSystem::SearchEntries(const std::string& pattern, std::uint32_t) {
    std::vector<FoundFile> found;
    WIN32_FIND_DATAA data{};
    unique_find search(::FindFirstFileA(pattern.c_str(), &data));
    if (!search) return found;
    do {
        found.push_back(FoundFile{data.cFileName, data.dwFileAttributes,
                                  (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (::FindNextFileA(search.get(), &data));
    return found;
}

std::optional<std::uint32_t> Win32FileSystem::AttributesOf(const Text& path) {
    const DWORD attributes = AttributesAt(WideText(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attributes;
}

bool Win32FileSystem::CreateAlwaysAndWrite(const Text& path, std::uint32_t attributes, const void* data,
                                           std::size_t size) {
    unique_file file(
        ::CreateFileW(WideText(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    return file && WriteAll(file.get(), data, size);
}

namespace {

// A link of that name is not followed: the create fails on the link itself.
unique_file CreateNewFile(const std::string& path) {
    return unique_file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Flushed before it can take another file's place, so a power cut leaves no file in its place
// whose blocks were never written.
bool Flush(const unique_file& file) { return ::FlushFileBuffers(file.get()) != FALSE; }

// How far a copy has come, shared by the thread that copies and the one that writes.
struct CopyProgress {
    std::atomic<std::size_t> copied{0};
    std::atomic<bool> abandoned{false};
    unique_handle partCopied{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

// Copies the source into the buffer part by part on a thread of its own, and says so after each.
class PartCopier : public Thread {
public:
    static constexpr std::size_t PartSize = 1u << 20;
    PartCopier(const char* source, char* buffer, std::size_t size, CopyProgress& progress)
        : source_(source), buffer_(buffer), size_(size), progress_(progress) {}
    ~PartCopier() override { WaitForEnd(); }

protected:
    void Execute() override {
        for (std::size_t done = 0; done < size_ && !progress_.abandoned;) {
            const std::size_t part = std::min(PartSize, size_ - done);
            std::memcpy(buffer_ + done, source_ + done, part);
            done += part;
            progress_.copied = done;
            ::SetEvent(progress_.partCopied.get());
        }
    }

private:
    const char* source_;
    char* buffer_;
    std::size_t size_;
    CopyProgress& progress_;
};

// Writes each part of the buffer once the copier has filled it.
bool WriteAsCopied(HANDLE file, const char* buffer, std::size_t size, CopyProgress& progress) {
    for (std::size_t written = 0; written < size;) {
        std::size_t copied;
        while ((copied = progress.copied) == written) ::WaitForSingleObject(progress.partCopied.get(), INFINITE);
        if (!WriteAll(file, buffer + written, copied - written)) return false;
        written = copied;
    }
    return true;
}

}  // namespace

bool Win32FileSystem::WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    const unique_file file = CreateNewFile(path);
    return file && WriteAll(file.get(), data, size) && Flush(file);
}

// Both the copy and the write fill memory the process has not touched before, which dominates
// for a large image; on two processors they overlap and take about the time of one.
// Without a second thread, the plain copy and then the write.
bool Win32FileSystem::CopyToNewFile(const std::string& path, const void* source, char* buffer, std::size_t size) {
    CopyProgress progress;
    PartCopier copier(static_cast<const char*>(source), buffer, size, progress);
    if (!progress.partCopied || !copier.Start()) return FileSystem::CopyToNewFile(path, source, buffer, size);
    const unique_file file = CreateNewFile(path);
    const bool written = file && WriteAsCopied(file.get(), buffer, size, progress);
    progress.abandoned = true;  // after a failed create or write the copier stops at its next part
    return written && Flush(file);
}

bool Win32FileSystem::MoveReplacing(const std::string& source, const std::string& target) {
    return ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::MoveAside(const Text& source, const Text& target) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of copying.
    return ::MoveFileExW(WideText(source).c_str(), WideText(target).c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::SetCurrentDirectory(const std::string& path) { return ::SetCurrentDirectoryA(path.c_str()) != FALSE; }

std::unique_ptr<HeldFolder> Win32FileSystem::HoldFolder(const Text& path) { return HoldFolderWithoutLinks(path); }

std::optional<FileId> Win32FileSystem::RunningProgramId() { return RunningProgramFileId(); }

}  // namespace platform::win32
