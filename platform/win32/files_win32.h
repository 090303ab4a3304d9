/*
 * Declares the Windows implementation of the platform FileSystem interface. Every member is an
 * override of a base declaration, so the type adds no interface of its own. Paths arrive as Text
 * for some members and as std::string for others. The three protected overrides, for attribute
 * lookup, create-always writing and pattern search, can be reached only from FileSystem and its
 * subclasses.
 */
#pragma once
#include "platform/files.h"

namespace platform::win32 {

// Holds no data members of its own; all of its behaviour lies in the overrides below.
class Win32FileSystem : public FileSystem {
public:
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
    bool CopyToNewFile(const std::string& path, const void* source, char* buffer, std::size_t size) override;
    bool MoveReplacing(const std::string& source, const std::string& target) override;
    bool MoveAside(const Text& source, const Text& target) override;
    bool SetCurrentDirectory(const std::string& path) override;
    std::unique_ptr<HeldFolder> HoldFolder(const Text& path) override;
    std::optional<FileId> RunningProgramId() override;

protected:
    // These overrides are protected rather than public, so outside callers cannot reach them
    // through this type.
    std::optional<std::uint32_t> AttributesOf(const Text& path) override;
    bool CreateAlwaysAndWrite(const Text& path, std::uint32_t attributes, const void* data, std::size_t size) override;
    std::vector<FoundFile> SearchEntries(const std::string& pattern, std::uint32_t attributes) override;
};

}  // namespace platform::win32
