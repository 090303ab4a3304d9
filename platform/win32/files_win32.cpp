#include "platform/win32/windows_api.h"
#include "platform/win32/files_win32.h"

#include <sddl.h>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

namespace {
DWORD AttributesOf(const WideString& path) { return ::GetFileAttributesW(path.c_str()); }
}  // namespace

bool Win32FileSystem::DirectoryExists(const Text& path) {
    const DWORD attributes = AttributesOf(WideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FileExists(const Text& path) {
    const DWORD attributes = AttributesOf(WideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateDirectory(const Text& path) {
    return ::CreateDirectoryW(WideText(path).c_str(), nullptr) != FALSE;
}

namespace {
// Works on UTF-16, where a backslash is always a character of its own (in a double-byte code
// page the second byte of a character may be 0x5C).
bool ForceWideDirectories(WideString folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty()) return false;
    const DWORD attributes = AttributesOf(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::size_t parentEnd = folder.find_last_of(L"\\/");
    if (parentEnd != WideString::npos) {
        const WideString parent = folder.substr(0, parentEnd);
        // A drive root ("C:") is not made: it exists or the path cannot be created.
        if (!(parent.size() == 2 && parent[1] == L':') && !parent.empty() && !ForceWideDirectories(parent))
            return false;
    }
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    const DWORD made = AttributesOf(folder);
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

bool Win32FileSystem::ForceDirectories(const std::string& path) { return ForceWideDirectories(WideText(path, CP_ACP)); }

bool Win32FileSystem::DeleteFile(const Text& path) { return ::DeleteFileW(WideText(path).c_str()) != FALSE; }

bool Win32FileSystem::RemoveDirectory(const std::string& path) { return ::RemoveDirectoryA(path.c_str()) != FALSE; }

namespace {
struct LocalMemoryTraits {
    using Handle = PSECURITY_DESCRIPTOR;
    static Handle Empty() { return nullptr; }
    static void Close(Handle memory) { ::LocalFree(memory); }
};
}  // namespace

bool Win32FileSystem::CreateSecuredDirectory(const std::string& path, const std::string& securityDescriptor) {
    UniqueHandle<LocalMemoryTraits> descriptor;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(securityDescriptor.c_str(), SDDL_REVISION_1,
                                                                descriptor.put(), nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
    // The descriptor is the folder's from its creation: there is no moment with inherited rights.
    return ::CreateDirectoryA(path.c_str(), &attributes) != FALSE;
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

std::vector<FoundFile> Win32FileSystem::FindFiles(const std::string& pattern, std::uint32_t attributes) {
    std::vector<FoundFile> found;
    WIN32_FIND_DATAA data{};
    unique_find search(::FindFirstFileA(pattern.c_str(), &data));
    if (!search) return found;
    do {
        // The attribute set chooses which special entries count, as the class library's search does.
        const DWORD special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
        if ((data.dwFileAttributes & special & ~attributes) != 0) continue;
        found.push_back(FoundFile{data.cFileName, data.dwFileAttributes,
                                  (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (::FindNextFileA(search.get(), &data));
    return found;
}

bool Win32FileSystem::WriteFile(const Text& path, const void* data, std::size_t size) {
    const WideString widePath = WideText(path);
    const DWORD existing = AttributesOf(widePath);
    const DWORD attributes = AttributesForReplacing(existing == INVALID_FILE_ATTRIBUTES
                                                        ? std::nullopt
                                                        : std::optional<std::uint32_t>(existing));
    unique_file file(::CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    return file && WriteAll(file.get(), data, size);
}

bool Win32FileSystem::WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    // A link of that name is not followed: the create fails on the link itself.
    unique_file file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Flushed before it can take another file's place, so a power cut leaves no file in its place
    // whose blocks were never written.
    return file && WriteAll(file.get(), data, size) && ::FlushFileBuffers(file.get()) != FALSE;
}

bool Win32FileSystem::MoveReplacing(const std::string& source, const std::string& target) {
    return ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::SetCurrentDirectory(const std::string& path) { return ::SetCurrentDirectoryA(path.c_str()) != FALSE; }

}  // namespace platform::win32
