/*
 * Turns a folder's FileId into fixed-width lowercase hex text and back, so it can be kept as a
 * registry string and compared later. HexDigits pads to a fixed width. HexValue accepts only the
 * lowercase digits HexDigits writes, so upper-case text fails to parse.
 */
#include "common/install_folder_identity.h"

#include <cstdint>

const char* const InstallFolderIdValue = "InstallFolderId";

namespace {

constexpr std::size_t VolumeDigits = 8;
constexpr std::size_t IndexDigits = 16;

std::string HexDigits(std::uint64_t value, std::size_t digits) {
    static const char hex[] = "0123456789abcdef";
    std::string text(digits, '0');
    // Fills from the right, four bits per digit, and drops higher digits that do not fit: 0x1F
    // with 4 digits gives "001f".
    for (std::size_t at = digits; at-- > 0; value >>= 4) text[at] = hex[value & 0xF];
    return text;
}

std::optional<std::uint64_t> HexValue(const std::string& text) {
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace

std::string InstallFolderIdText(const platform::FileId& id) {
    return HexDigits(id.volumeSerial, VolumeDigits) + "-" + HexDigits(id.fileIndex, IndexDigits);
}

std::optional<platform::FileId> ParseInstallFolderId(const std::string& text) {
    // Exactly 8 + 1 + 16 = 25 characters with the dash at position 8; anything else is refused
    // before parsing.
    if (text.size() != VolumeDigits + 1 + IndexDigits || text[VolumeDigits] != '-') return std::nullopt;
    const auto volume = HexValue(text.substr(0, VolumeDigits));
    const auto index = HexValue(text.substr(VolumeDigits + 1));
    if (!volume || !index) return std::nullopt;
    // The volume part came from 8 hex digits, so its value fits in 32 bits and the cast keeps it
    // whole.
    return platform::FileId{static_cast<std::uint32_t>(*volume), *index};
}
