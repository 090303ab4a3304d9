#include "platform/fake/oem_text_fake.h"

namespace platform::fake {
namespace {

struct Pair {
    unsigned char ansi, oem;
};

// Characters of 1251 outside А..я that 866 holds too: Ё ё Є є Ї ї Ў ў ° · № ¤ and the no-break space.
constexpr Pair SharedCharacters[] = {{0xA8, 0xF0}, {0xB8, 0xF1}, {0xAA, 0xF2}, {0xBA, 0xF3}, {0xAF, 0xF4},
                                     {0xBF, 0xF5}, {0xA1, 0xF6}, {0xA2, 0xF7}, {0xB0, 0xF8}, {0xB7, 0xFA},
                                     {0xB9, 0xFC}, {0xA4, 0xFD}, {0xA0, 0xFF}};
// Letters 866 lacks, written as the Latin letters they look like: І і Ј ј Ѕ ѕ.
constexpr Pair LookAlikes[] = {{0xB2, 'I'}, {0xB3, 'i'}, {0xA3, 'J'}, {0xBC, 'j'}, {0xBD, 'S'}, {0xBE, 's'}};

unsigned char Cp1251ToCp866(unsigned char c) {
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x40);  // А..Я, а..п
    if (c >= 0xF0) return static_cast<unsigned char>(c - 0x10);                // р..я
    for (const Pair& p : SharedCharacters)
        if (p.ansi == c) return p.oem;
    for (const Pair& p : LookAlikes)
        if (p.ansi == c) return p.oem;
    return '?';
}

unsigned char Cp866ToCp1251(unsigned char c) {
    if (c < 0x80) return c;
    if (c <= 0xAF) return static_cast<unsigned char>(c + 0x40);               // А..Я, а..п
    if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c + 0x10);  // р..я
    for (const Pair& p : SharedCharacters)
        if (p.oem == c) return p.ansi;
    return '?';  // the box-drawing characters
}

std::string Converted(const std::string& text, unsigned char (*convert)(unsigned char)) {
    std::string converted = text;
    for (char& c : converted) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return converted;
}

}  // namespace

std::string FakeOemText::CharToOem(const std::string& ansiText) {
    log_.Add("CharToOemA(" + ansiText + ")");
    return Converted(ansiText, Cp1251ToCp866);
}

std::string FakeOemText::OemToChar(const std::string& oemText) {
    log_.Add("OemToCharA(" + oemText + ")");
    return Converted(oemText, Cp866ToCp1251);
}

}  // namespace platform::fake
