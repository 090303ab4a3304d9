/*
 * Draws random hex names in a folder and hands the first one nothing holds to the caller's `make`,
 * drawing again on a taken name up to FreshNameAttempts times. NameInUse asks the platform file
 * system for both a file and a folder. MakeUnderFreshName builds each name from the system's
 * random source through HexText.
 */
#include "common/fresh_name.h"

#include <vector>

#include "platform/files.h"
#include "platform/service.h"
#include "platform/system.h"

namespace {

// Another entry can hold a fresh name only by chance, or by a guess that was seen to fail.
constexpr int FreshNameAttempts = 8;

// Two lowercase hex digits per byte, high half first: the byte 0x3A gives "3a", so n bytes give 2n
// characters.
std::string HexText(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

bool NameInUse(const platform::Text& path) {
    platform::FileSystem& files = platform::Use<platform::FileSystem>();
    return files.FileExists(path) || files.DirectoryExists(path);
}

std::optional<std::string> MakeUnderFreshName(const std::string& folder, const std::string& prefix,
                                              const std::string& suffix, std::size_t randomBytes, AfterFailure afterFailure,
                                              const std::function<bool(const std::string& path)>& make) {
    for (int attempt = 0; attempt < FreshNameAttempts; ++attempt) {
        std::vector<unsigned char> random(randomBytes);
        if (!platform::Use<platform::System>().RandomBytes(random.data(), random.size())) return std::nullopt;
        const std::string path = folder + prefix + HexText(random.data(), random.size()) + suffix;
        // A taken name uses up an attempt without calling `make`, so eight taken names in a row
        // end with no path.
        if (NameInUse(path)) continue;
        if (make(path)) return path;
        if (afterFailure == AfterFailure::GiveUp) return std::nullopt;
    }
    return std::nullopt;
}
