/*
 * Creates and caches the GDI fonts and bitmaps the form's controls share, and measures text for
 * layout. FontCache makes one ANSI logical font per distinct name, height, weight, slant and
 * charset. Measure selects that font into a screen DC to size the text converted to UTF-16.
 * Bitmaps are loaded from the executable as DIB sections so their pixels can be rewritten in
 * place. LoadPicture swaps the bottom-left colour for the button face, and GreyedCopy turns a copy
 * into light greys.
 */
#include "platform/win32/form_gdi_win32.h"

#include <cstdint>

#include "platform/win32/wide_text_win32.h"

namespace platform::win32 {

HFONT FontCache::Get(const forms::Font& font) {
    // The key holds every font field passed to CreateFontA, so two form fonts equal in all five
    // share one handle.
    const Key key{font.name, font.height, font.bold, font.italic, font.charset};
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        // If CreateFontA fails, the null handle is still cached. Later calls then return null for
        // that font without trying again.
        HFONT made = ::CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE, FALSE,
                                   static_cast<BYTE>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
        found = fonts_.emplace(key, unique_gdi(made)).first;
    }
    return static_cast<HFONT>(found->second.get());
}

SIZE FontCache::Measure(const std::string& text, const forms::Font& font) {
    WindowDc screen(nullptr);
    Selection selected(screen.get(), Get(font));
    const WideString shown = WideText(text, forms::CodePageOfCharset(font.charset));
    SIZE size{};
    ::GetTextExtentPoint32W(screen.get(), shown.c_str(), static_cast<int>(shown.size()), &size);
    // An empty string has zero extent, so the height is taken from the font's line height instead.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(screen.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

namespace {

// The pixels of a 24- or 32-bit section, blue-green-red, for a function to rewrite in place;
// false for other sections.
template <class Rewrite>
bool RewritePixels(HBITMAP picture, Rewrite rewrite) {
    DIBSECTION section{};
    if (::GetObjectA(picture, sizeof section, &section) != sizeof section) return false;
    const BITMAP& bitmap = section.dsBm;
    // Only whole-byte formats are accepted: 24 bits give 3 bytes and 32 give 4. Palette and 16-bit
    // sections are refused.
    const int bytesPerPixel = bitmap.bmBitsPixel / 8;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || bitmap.bmBits == nullptr) return false;
    ::GdiFlush();
    auto* bits = static_cast<std::uint8_t*>(bitmap.bmBits);
    // Rows of a bottom-up section start with the picture's bottom row.
    const bool bottomUp = section.dsBmih.biHeight > 0;
    // In a top-down section the bottom row comes last. For example, height 16 and stride 48 put it
    // at byte 720.
    const std::uint8_t* corner = bits + (bottomUp ? 0 : (bitmap.bmHeight - 1) * bitmap.bmWidthBytes);
    // Pixels are stored blue, green, red, so bytes 2, 1 and 0 give the RGB value.
    const COLORREF bottomLeft = RGB(corner[2], corner[1], corner[0]);
    for (int y = 0; y < bitmap.bmHeight; ++y) {
        // Rows advance by bmWidthBytes, which includes the padding at the end of each row.
        std::uint8_t* pixel = bits + y * bitmap.bmWidthBytes;
        for (int x = 0; x < bitmap.bmWidth; ++x, pixel += bytesPerPixel) rewrite(pixel, bottomLeft);
    }
    return true;
}

COLORREF ColourOf(const std::uint8_t* pixel) { return RGB(pixel[2], pixel[1], pixel[0]); }

void SetColour(std::uint8_t* pixel, COLORREF colour) {
    pixel[0] = GetBValue(colour);
    pixel[1] = GetGValue(colour);
    pixel[2] = GetRValue(colour);
}

}  // namespace

unique_gdi LoadPicture(const std::string& name, bool transparent) {
    unique_gdi picture(::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!picture || !transparent) return picture;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Only exact colour matches are replaced. bottomLeft is sampled before the loop, so rewriting
    // the corner pixel itself does not change the key.
    RewritePixels(static_cast<HBITMAP>(picture.get()), [face](std::uint8_t* pixel, COLORREF bottomLeft) {
        if (ColourOf(pixel) == bottomLeft) SetColour(pixel, face);
    });
    return picture;
}

unique_gdi GreyedCopy(HBITMAP picture) {
    // Works on a DIB-section copy, so the original stays intact for drawing the enabled state.
    unique_gdi copy(::CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!copy) return copy;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const bool rewritten = RewritePixels(static_cast<HBITMAP>(copy.get()), [face](std::uint8_t* pixel, COLORREF) {
        if (ColourOf(pixel) == face) return;
        // Luminance is weighted 30, 59 and 11 per cent, then halved and lifted by 128, so every
        // grey lies in 128 to 255. For example, pure red gives 76, then 166.
        const int luminance = (pixel[2] * 30 + pixel[1] * 59 + pixel[0] * 11) / 100;
        const auto grey = static_cast<BYTE>(128 + luminance / 2);
        SetColour(pixel, RGB(grey, grey, grey));
    });
    // A copy that could not be greyed is dropped, so the caller gets empty rather than a copy
    // still in colour.
    if (!rewritten) copy.reset();
    return copy;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // A null or unreadable handle gives 0 by 0.
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace platform::win32
