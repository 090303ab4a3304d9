/*
 * Helpers for the shared call log: picking out calls by prefix, and formatting numbers and texts
 * the way log entries show them.
 */
#include "platform/fake/call_log.h"

#include <cstdio>

namespace platform::fake {

std::vector<std::string> CallLog::Starting(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& call : calls_)
        if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
    return matching;
}

std::string Hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

std::string Marked(const Text& text) {
    std::string marked;
    for (const Text::Piece& piece : text.Pieces())
        marked += piece.codePage == SystemCodePage ? piece.bytes
                                                   : "{" + std::to_string(piece.codePage) + ":" + piece.bytes + "}";
    return marked;
}

}  // namespace platform::fake
