/*
 * Paints the owner-drawn parts of a form with GDI: labels, glyph buttons, panels and group boxes.
 * Label, panel and group box painting starts by filling the area with the button face colour,
 * while a glyph button is drawn as a system push-button frame. Fonts stay selected only for the
 * call, through Selection. Text arrives from the caller already in UTF-16. Disabled text goes
 * through the local DrawText, which embosses it.
 */
#include "platform/win32/form_paint_win32.h"

#include "platform/win32/form_gdi_win32.h"

namespace platform::win32 {
namespace {

constexpr int GlyphSpacing = 4;  // between a glyph and its caption
// Distance from the group box's left edge to its caption.
constexpr int GroupCaptionIndent = 8;

void FillFace(HDC dc, const RECT& area) { ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE)); }

// Disabled text is embossed: a highlight one pixel down-right under the shadow.
void DrawText(HDC dc, const WideString& text, RECT area, UINT format, bool enabled) {
    ::SetBkMode(dc, TRANSPARENT);
    if (enabled) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextW(dc, text.c_str(), -1, &area, format);
        return;
    }
    RECT shifted = area;
    ::OffsetRect(&shifted, 1, 1);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(dc, text.c_str(), -1, &shifted, format);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
    ::DrawTextW(dc, text.c_str(), -1, &area, format);
}

SIZE TextSize(HDC dc, const WideString& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void DrawGlyph(HDC dc, int x, int y, const GlyphImage& glyph) {
    // A button without a glyph draws its caption only.
    if (glyph.bitmap == nullptr) return;
    MemoryDc source(dc);
    // Copies glyph.size pixels starting at column glyph.left of the bitmap, so only part of a
    // wider bitmap is drawn.
    Selection selected(source.get(), glyph.bitmap);
    ::BitBlt(dc, x, y, glyph.size.cx, glyph.size.cy, source.get(), glyph.left, 0, SRCCOPY);
}

}  // namespace

void DrawLabel(HDC dc, RECT area, const forms::Label& label, const WideString& text, HFONT font) {
    FillFace(dc, area);
    Selection selected(dc, font);
    // Ampersands are never treated as mnemonics. wordWrap chooses between wrapping and a single
    // line.
    UINT format = DT_NOPREFIX | (label.wordWrap ? DT_WORDBREAK : DT_SINGLELINE) | (label.centred ? DT_CENTER : DT_LEFT);
    // Centred labels are centred vertically too. DT_CALCRECT measures the text height and half the
    // spare room goes above it; for example, an area 40 high and text 13 high move the top down by
    // 13. Text taller than the area stays at the top.
    if (label.centred) {
        RECT needed = area;
        ::DrawTextW(dc, text.c_str(), -1, &needed, format | DT_CALCRECT);
        const int spare = (area.bottom - area.top) - (needed.bottom - needed.top);
        if (spare > 0) area.top += spare / 2;
    }
    DrawText(dc, text, area, format, label.Usable());
}

void DrawGlyphButton(HDC dc, RECT area, const forms::GlyphButton& button, const WideString& caption, HFONT font,
                     const GlyphImage& glyph, ButtonState state) {
    // The default button gets a one-pixel frame, and the push button is drawn inside that frame.
    if (state.showsAsDefault) {
        ::FrameRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOWFRAME));
        ::InflateRect(&area, -1, -1);
    }
    ::DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pushed ? DFCS_PUSHED : 0));

    Selection selected(dc, font);
    const SIZE text = TextSize(dc, caption);
    const int glyphWidth = glyph.bitmap ? glyph.size.cx + GlyphSpacing : 0;
    // Glyph and caption are centred together; pressing moves both a pixel down-right.
    const int push = state.pushed ? 1 : 0;
    // For example, an area 100 wide with a 16-pixel glyph plus 4 spacing and 40-pixel text gives
    // start = left + 20, or +21 when pushed.
    const int start = area.left + ((area.right - area.left) - (glyphWidth + text.cx)) / 2 + push;
    const int middle = (area.top + area.bottom) / 2 + push;
    const bool glyphFirst = button.glyphLayout == forms::GlyphLayout::Left;
    const int textLeft = glyphFirst ? start + glyphWidth : start;
    // The glyph goes left of the caption for the Left layout. For any other layout it goes right
    // of the caption, after GlyphSpacing.
    DrawGlyph(dc, glyphFirst ? start : start + text.cx + GlyphSpacing, middle - glyph.size.cy / 2, glyph);
    RECT textArea{textLeft, middle - text.cy / 2, textLeft + text.cx, middle - text.cy / 2 + text.cy};
    DrawText(dc, caption, textArea, DT_NOPREFIX | DT_SINGLELINE, state.enabled);

    // The focus rectangle sits 4 pixels inside the button's drawn area.
    if (state.focused) {
        RECT focus = area;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(dc, &focus);
    }
}

void PaintPanel(HDC dc, RECT area) {
    FillFace(dc, area);
    ::DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
}

void PaintGroupBox(HDC dc, RECT area, const forms::GroupBox& group, const WideString& text, HFONT font) {
    FillFace(dc, area);
    Selection selected(dc, font);
    // An empty caption is measured as "0", so the frame still sits at half a text height.
    const SIZE caption = TextSize(dc, text.empty() ? WideString(L"0") : text);
    RECT frame = area;
    // The frame's top runs through the caption's middle. For example, a caption 13 high moves it
    // down 5.
    frame.top += caption.cy / 2 - 1;
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (text.empty()) return;
    RECT captionArea{area.left + GroupCaptionIndent, area.top, area.left + GroupCaptionIndent + caption.cx,
                     area.top + caption.cy};
    // Filling behind the caption erases the etched line where the text goes.
    FillFace(dc, captionArea);
    DrawText(dc, text, captionArea, DT_NOPREFIX | DT_SINGLELINE, group.Usable());
}

}  // namespace platform::win32
