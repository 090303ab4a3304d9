/*
 * Builds and compares text made of code-page pieces. Appending merges into the last piece when the
 * code pages match and ignores empty input. This keeps every piece non-empty and neighbours
 * different, so equal texts have equal piece lists.
 */
#include "platform/text.h"

namespace platform {

Text Text::Russian(std::string windows1251Text) {
    Text text;
    text.Append(std::move(windows1251Text), RussianCodePage);
    return text;
}

void Text::Append(std::string bytes, unsigned codePage) {
    if (bytes.empty()) return;
    // Appending "b" in 1251 to ["a" 1251] gives ["ab" 1251]; appending it to ["a" 0] gives two
    // pieces.
    if (!pieces_.empty() && pieces_.back().codePage == codePage)
        pieces_.back().bytes += bytes;
    else
        pieces_.push_back(Piece{std::move(bytes), codePage});
}

Text& Text::operator+=(const Text& more) {
    for (const Piece& piece : more.pieces_) Append(piece.bytes, piece.codePage);
    return *this;
}

std::string Text::Joined() const {
    std::string joined;
    for (const Piece& piece : pieces_) joined += piece.bytes;
    return joined;
}

Text Text::WithLastBytes(std::string bytes) const {
    Text copy = *this;
    // With no pieces, the bytes become text in the system code page.
    if (copy.pieces_.empty()) return Text(std::move(bytes));
    copy.pieces_.back().bytes = std::move(bytes);
    // An emptied last piece is dropped, which keeps the no-empty-piece rule.
    if (copy.pieces_.back().bytes.empty()) copy.pieces_.pop_back();
    return copy;
}

Text operator+(Text a, const Text& b) {
    a += b;
    return a;
}

bool operator==(const Text& a, const Text& b) {
    if (a.Pieces().size() != b.Pieces().size()) return false;
    for (std::size_t i = 0; i < a.Pieces().size(); ++i)
        if (a.Pieces()[i].bytes != b.Pieces()[i].bytes || a.Pieces()[i].codePage != b.Pieces()[i].codePage)
            return false;
    return true;
}

}  // namespace platform
