#pragma once
// Text for the platform's Unicode calls, made of pieces that each know their code page: the
// program's fixed Russian texts are Windows-1251, what the system gave (folders, the user's
// choice) is in the system's ANSI code page. The platform converts each piece from its own
// code page, so a Russian name reads, and is stored, the same on any system.
#include <string>
#include <vector>

namespace platform {

// Windows numbers the system's ANSI code page 0 (CP_ACP).
constexpr unsigned SystemCodePage = 0;
constexpr unsigned RussianCodePage = 1251;

class Text {
public:
    struct Piece {
        std::string bytes;
        unsigned codePage = SystemCodePage;
    };

    Text() = default;
    // Text in the system's code page: paths and anything else the system gave.
    Text(std::string systemText) { Append(std::move(systemText), SystemCodePage); }
    Text(const char* systemText) : Text(std::string(systemText)) {}
    // One of the program's fixed Russian texts (ASCII reads alike in both).
    static Text Russian(std::string windows1251Text);

    Text& operator+=(const Text& more);
    const std::vector<Piece>& Pieces() const { return pieces_; }
    bool empty() const { return pieces_.empty(); }
    // The bytes one after the other, as a system whose code page is Windows-1251 reads them.
    std::string Joined() const;
    // The same text with the last piece's bytes replaced (for trimming a path's end).
    Text WithLastBytes(std::string bytes) const;

private:
    void Append(std::string bytes, unsigned codePage);
    std::vector<Piece> pieces_;  // never an empty piece; neighbours differ in code page
};

Text operator+(Text a, const Text& b);
bool operator==(const Text& a, const Text& b);
inline bool operator!=(const Text& a, const Text& b) { return !(a == b); }

}  // namespace platform
