/*
 * Plays system calls from public fields that a test sets. Most calls are logged, and the hooks
 * onStart and onSleep let a test act during them. Named mappings keep the names in use in
 * heldMappings, and each name this process created is tied to the handle that frees it.
 */
#include "platform/fake/system_fake.h"

namespace platform::fake {

std::optional<std::string> FakeSystem::GetEnvironmentVariable(const std::string& name) {
    // Looks up the exact name, so letter case counts.
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

// Always succeeds and replaces any earlier value.
bool FakeSystem::SetEnvironmentVariable(const std::string& name, const std::string& value) {
    log_.Add("SetEnvironmentVariable(" + name + "," + value + ")");
    environment[name] = value;
    return true;
}

bool FakeSystem::RandomBytes(void* buffer, std::size_t size) {
    log_.Add("RandomBytes(" + std::to_string(size) + ")");
    if (randomFails) return false;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // Each byte takes the next queued value, or else counts on from the last one, wrapping at 255.
    // With a queue of 5 and 9, a request for 4 bytes gives 5, 9, 10, 11.
    for (std::size_t i = 0; i < size; ++i) {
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
    if (startFails) return false;
    if (onStart) onStart(application, commandLine, directory);
    return true;
}

void FakeSystem::Sleep(std::uint32_t milliseconds) {
    log_.Add("Sleep(" + std::to_string(milliseconds) + ")");
    sleeps.push_back(milliseconds);
    if (onSleep) onSleep(sleeps.size());
}

KernelHandle FakeSystem::CreateFileMapping(const std::string& name, std::uint32_t size, std::uint32_t& lastError) {
    log_.Add("CreateFileMapping(" + name + "," + std::to_string(size) + ")");
    // A held name still gets a new handle but reports ErrorAlreadyExists, and only the creating
    // handle is recorded, so closing the other handles does not free the name.
    lastError = heldMappings.count(name) ? ErrorAlreadyExists : 0;
    if (lastError == 0) createdMappings_[nextHandle_] = name;
    heldMappings.insert(name);
    return nextHandle_++;
}

void FakeSystem::CloseHandle(KernelHandle handle) {
    log_.Add("CloseHandle(" + Hex(handle) + ")");
    // Closing the only handle of a mapping this process made frees its name.
    auto created = createdMappings_.find(handle);
    // Handles that did not create a mapping change nothing.
    if (created == createdMappings_.end()) return;
    heldMappings.erase(created->second);
    createdMappings_.erase(created);
}

bool FakeSystem::IsLeadByte(unsigned char byte) {
    // Only code page 932 has lead bytes; any other code page gives false for every byte.
    return ansiCodePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

bool FakeSystem::EnforceRedirectionTrust() {
    log_.Add("EnforceRedirectionTrust()");
    return redirectionTrustAvailable;
}

}  // namespace platform::fake
