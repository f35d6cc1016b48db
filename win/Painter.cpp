/*
 * Measures and paints menu items, menu bar entries and tool items with plain GDI, and derives
 * darkened, grey and resized icons from existing ones. Measuring and drawing are written as pairs:
 * margins, font and icon square in one must match the other, or text is cut off or misplaced. Menu
 * entries share the cached font of GetMenuFont, while tool items use the font, padding and colours
 * of the control itself. Text colour, background mode and font of the caller's device context are
 * restored before a drawing method returns.
 */
#include "win/Painter.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "win/Component.h"
#include "win/Geometry.h"
#include "win/IconList.h"
#include "win/ToolItem.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// Text drawing in this build's character set.
int DrawStr(HDC dc, const wchar* text, RECT& r, UINT format) {
    // A null text is drawn as an empty one, so callers can pass on what GetText returns without a
    // test.
    WinText t(text ? text : u"");
    return DrawText(dc, t, -1, &r, format);
}

// DT_CALCRECT makes DrawText extend the rectangle instead of drawing. It starts empty and has no
// height to align in, so the vertical alignment flags are taken out and the result is the bare
// text size.
SizeI TextExtent(HDC dc, const wchar* text, UINT format) {
    RECT r = {0, 0, 0, 0};
    DrawStr(dc, text, r, (format | DT_CALCRECT) & ~(DT_VCENTER | DT_BOTTOM));
    return SizeI{Width(r), Height(r)};
}

// Selects a font into a device context for as long as it lives.
class FontScope {
public:
    // A null font selects nothing and so restores nothing. The scope has to end before its device
    // context is released or its font deleted, which is why several callers open an extra block
    // around it.
    FontScope(HDC dc, HFONT font) : mDc(dc), mOld(font ? SelectObject(dc, font) : nullptr) {}
    ~FontScope() {
        if (mOld) SelectObject(mDc, mOld);
    }

private:
    HDC mDc;
    HGDIOBJ mOld;
};

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

} // namespace

Painter::Painter() : mMenuFont(nullptr) {}

Painter::~Painter() {
    // The member may hold the stock font of the fallback in GetMenuFont; deleting a stock object
    // does no harm, so the two cases need no telling apart.
    if (mMenuFont) DeleteObject(mMenuFont);
}

// The painter keeps ownership of the font, so callers must not delete it. With recreate set the
// old font is deleted first, and a handle kept from an earlier call is no longer valid.
HFONT Painter::GetMenuFont(bool recreate) {
    if (mMenuFont && !recreate) return mMenuFont;
    if (mMenuFont) DeleteObject(mMenuFont);
    mMenuFont = nullptr;
    // The record is given the size of this build's structure, so the system
    // fills exactly what it declares.
    NONCLIENTMETRICS ncm;
    std::memset(&ncm, 0, sizeof(ncm));
    ncm.cbSize = sizeof(ncm);
    BOOL got = SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
#if WINVER >= 0x0600
    if (!got) {
        // a system older than the record's last field knows the record without it
        std::memset(&ncm, 0, sizeof(ncm));
        ncm.cbSize = offsetof(NONCLIENTMETRICS, iPaddedBorderWidth);
        got = SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    }
#endif
    if (got) {
        // The texts drawn with it are this program's own: in the narrow build
        // they are bytes of the system code page, which a font of the default
        // character set converts them by, whatever set the system's metrics
        // name (a Western one in a prefix or profile made under another
        // locale draws Japanese bytes as Latin letters).
        ncm.lfMenuFont.lfCharSet = DEFAULT_CHARSET;
        mMenuFont = CreateFontIndirect(&ncm.lfMenuFont);
    }
    // The fallback covers both a failed query and a failed font creation, and is cached like a
    // font of our own.
    if (!mMenuFont) mMenuFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return mMenuFont;
}

// Reads the icon's colour bitmap as 32-bit pixels, hands each to fn and makes
// a new icon of the result with the same mask. The alpha channel is kept, so
// smooth edges stay smooth in every variant.
template <typename Fn> HICON Painter::MapIconPixels(HICON icon, Fn fn) {
    // GetIconInfo hands out copies of the icon's two bitmaps, which must be deleted on every path
    // after it succeeds. An icon without a colour bitmap gives null, as does any failing step, so
    // callers have to expect null.
    if (!icon) return nullptr;
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return nullptr;
    HICON result = nullptr;
    BITMAP bm;
    if (info.hbmColor && GetObject(info.hbmColor, sizeof(bm), &bm)) {
        int w = bm.bmWidth, h = bm.bmHeight;
        BITMAPINFO bi;
        std::memset(&bi, 0, sizeof(bi));
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        // Four bytes per pixel, and 32-bit rows need no padding, so the pixels lie in one unbroken
        // run: a 16 by 16 icon takes 1024 bytes.
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        HDC screen = GetDC(nullptr);
        // Anything but the full number of rows counts as failure, so a half-read image is never
        // turned into an icon.
        if (GetDIBits(screen, info.hbmColor, 0, h, px.data(), &bi, DIB_RGB_COLORS) == h) {
            // The bytes lie in the order blue, green, red, alpha, while fn takes red, green, blue;
            // hence the reversed indexes. Byte i + 3 is not passed on, which keeps alpha as it
            // was.
            for (size_t i = 0; i + 3 < px.size(); i += 4) fn(px[i + 2], px[i + 1], px[i]);  // B G R A
            void* bits = nullptr;
            HBITMAP colour = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (colour && bits) {
                std::memcpy(bits, px.data(), px.size());
                ICONINFO made = info;
                made.fIcon = TRUE;
                made.hbmColor = colour;
                result = CreateIconIndirect(&made);
            }
            // CreateIconIndirect copies the bitmaps it is given, so the new icon does not depend
            // on this one after the call.
            if (colour) DeleteObject(colour);
        }
        ReleaseDC(nullptr, screen);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return result;
}

// The amount runs from 0, which changes nothing, to 255, which gives black. MulDiv rounds to the
// nearest value: with amount 55 keep is 200, and a channel of 128 becomes 100.
HICON Painter::DarkenIcon(HICON icon, int amount) {
    int keep = 255 - amount;
    return MapIconPixels(icon, [keep](unsigned char& r, unsigned char& g, unsigned char& b) {
        r = static_cast<unsigned char>(MulDiv(r, keep, 255));
        g = static_cast<unsigned char>(MulDiv(g, keep, 255));
        b = static_cast<unsigned char>(MulDiv(b, keep, 255));
    });
}

HICON Painter::GreyIcon(HICON icon) {
    return MapIconPixels(icon, [](unsigned char& r, unsigned char& g, unsigned char& b) {
        // in integer thousandths, so 0.299 R + 0.587 G + 0.114 B truncates exactly
        unsigned char y = static_cast<unsigned char>((299 * r + 587 * g + 114 * b) / 1000);
        // The weights add up to 1000, so white stays 255 and the result cannot overflow a byte.
        // Pure red gives 299 * 255 / 1000 = 76.
        r = g = b = y;
    });
}

// The caller owns the result in every case, because an icon that already has the wanted size is
// copied rather than handed back. Sizes of zero or less give null.
HICON Painter::ResizeIcon(HICON icon, int width, int height) {
    if (!icon || width <= 0 || height <= 0) return nullptr;
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return nullptr;
    HICON result = nullptr;
    BITMAP cm = {}, mm = {};
    GetObject(info.hbmMask, sizeof(mm), &mm);
    bool hasColour = info.hbmColor && GetObject(info.hbmColor, sizeof(cm), &cm);
    int srcW = hasColour ? cm.bmWidth : mm.bmWidth;
    // Without a colour bitmap the mask holds two images one above the other, so a mask of 32 by 64
    // belongs to an icon of 32 by 32.
    int srcH = hasColour ? cm.bmHeight : mm.bmHeight / 2;
    if (srcW == width && srcH == height) {
        result = CopyIcon(icon);
    } else {
        HDC screen = GetDC(nullptr);
        HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
        // Scales one bitmap into a new one of the same colour depth, which the caller deletes.
        // COLORONCOLOR drops surplus rows and columns without blending them. Both bitmaps are
        // deselected before the return, since a bitmap still selected into a device context cannot
        // be relied on for building the icon.
        auto stretch = [&](HBITMAP from, const BITMAP& b, int sh, int dh) -> HBITMAP {
            HBITMAP to = CreateBitmap(width, dh, b.bmPlanes, b.bmBitsPixel, nullptr);
            HGDIOBJ os = SelectObject(src, from), od = SelectObject(dst, to);
            SetStretchBltMode(dst, COLORONCOLOR);
            StretchBlt(dst, 0, 0, width, dh, src, 0, 0, b.bmWidth, sh, SRCCOPY);
            SelectObject(src, os);
            SelectObject(dst, od);
            return to;
        };
        ICONINFO made = info;
        made.fIcon = TRUE;
        made.hbmColor = hasColour ? stretch(info.hbmColor, cm, cm.bmHeight, height) : nullptr;
        // a monochrome icon keeps its image below the mask in one bitmap
        made.hbmMask = stretch(info.hbmMask, mm, mm.bmHeight, hasColour ? height : height * 2);
        result = CreateIconIndirect(&made);
        if (made.hbmColor) DeleteObject(made.hbmColor);
        DeleteObject(made.hbmMask);
        DeleteDC(src);
        DeleteDC(dst);
        ReleaseDC(nullptr, screen);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return result;
}

void Painter::DrawIcon(HDC dc, int x, int y, HICON icon, int width, int height) {
    if (icon) DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
}

// The font is made for this one call. A height of -1 takes that of the rectangle, and the positive
// value asks for the height of the whole character cell.
void Painter::DrawGlyph(HDC dc, const RECT& rect, wchar ch, bool bold, COLORREF color, int height) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = height == -1 ? Height(rect) : height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    static const tchar kMarlett[] = TEXT("Marlett");
    std::memcpy(lf.lfFaceName, kMarlett, sizeof(kMarlett));
    HFONT font = CreateFontIndirect(&lf);
    {
        FontScope scope(dc, font);
        tchar face[LF_FACESIZE] = {};
        // CreateFontIndirect succeeds even when the face is not installed, and another font is
        // then chosen silently. Asking for the face really selected is what reveals the
        // substitute, in which the glyph codes would appear as an ordinary digit or letter.
        GetTextFace(dc, LF_FACESIZE, face);
        bool marlett = FromWin(face).Equals(u"Marlett", true);
        if (!marlett && (ch == kGlyphDropDown || ch == kGlyphCheck)) {
            // a system without the font gets the two shapes drawn
            DrawGlyphShape(dc, rect, ch, bold, color);
        } else {
            COLORREF old = ::SetTextColor(dc, color);
            int mode = SetBkMode(dc, TRANSPARENT);
            wchar text[2] = {ch, 0};
            RECT r = rect;
            DrawStr(dc, text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            SetBkMode(dc, mode);
            ::SetTextColor(dc, old);
        }
    }
    // The scope above has ended, so the font is no longer selected and can be deleted.
    if (font) DeleteObject(font);
}

// Shapes have a fixed size around the centre of the rectangle and do not scale with it. In a 16 by
// 16 box at the origin the triangle has its corners at (5,7), (11,7) and (8,10). Any character
// other than the drop-down one draws the tick.
void Painter::DrawGlyphShape(HDC dc, const RECT& rect, wchar ch, bool bold, COLORREF color) {
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, bold ? 2 : 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    if (ch == kGlyphDropDown) {
        POINT tri[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
        Polygon(dc, tri, 3);
    } else {
        POINT tick[3] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
        Polyline(dc, tick, 3);
        // The second pass, one pixel lower, thickens the tick.
        for (POINT& p : tick) ++p.y;
        Polyline(dc, tick, 3);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The background mode must be transparent when this is called, as both drawing methods here
// arrange; an opaque second pass would paint over the highlight of the first.
void Painter::DrawEmbossed(HDC dc, const wchar* text, RECT r, UINT format) {
    COLORREF old = ::SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT up = r;
    OffsetRect(&up, 1, 1);
    DrawStr(dc, text, up, format);
    ::SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawStr(dc, text, r, format);
    ::SetTextColor(dc, old);
}

// The 21 pixels in front of the text are the icon column that DrawMenuItem skips. A caption of 60
// by 15 with a shortcut 40 wide gives 60 + 21 + 40 + 17 = 138 across, and the height is raised
// from 15 to 20.
SizeI Painter::MeasureMenuItem(const MenuPaintItem& item) {
    if (item.separator) return SizeI{0, 2};
    HDC dc = GetDC(nullptr);
    SizeI size;
    {
        FontScope scope(dc, GetMenuFont());
        const wchar* text = item.item ? item.item->GetText() : nullptr;
        SizeI t = TextExtent(dc, text, DT_SINGLELINE);
        size.cx = t.cx + 21;
        size.cy = t.cy;
        if (item.shortcut && item.shortcut[0]) {
            SizeI s = TextExtent(dc, item.shortcut, DT_SINGLELINE);
            size.cx += s.cx + 17;
            if (s.cy > size.cy) size.cy = s.cy;
        }
    }
    ReleaseDC(nullptr, dc);
    if (size.cy < 20) size.cy = 20;
    if (size.cx < 33) size.cx = 33;
    // Wider items are capped; DrawMenuItem then shortens the caption with an ellipsis.
    if (size.cx > 410) size.cx = 410;
    return size;
}

void Painter::DrawMenuItem(const MenuPaintItem& item, const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    if (item.separator) {
        RECT line = r;
        line.top += Height(r) / 2;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    bool selected = (dis.itemState & ODS_SELECTED) != 0;
    bool disabled = item.disabled || (dis.itemState & (ODS_DISABLED | ODS_GRAYED));
    // An unselected item is filled only when the request reports a change of selection, which
    // wipes the highlight it has just lost. In other requests its background is left as it is.
    if (selected || (dis.itemAction & ODA_SELECT)) {
        RECT back = r;
        back.top += 2;
        Fill(dc, back, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    }
    FontScope scope(dc, GetMenuFont());
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF text = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    COLORREF old = ::SetTextColor(dc, text);
    HICON icon = nullptr;
    // Disabled is tested first here and in the text colour, so a disabled item stays grey even
    // under the highlight.
    if (item.item) icon = item.item->GetIcon(disabled ? kIconGrey : selected ? kIconNormal : kIconDark);
    if (icon) {
        // The icon rests one pixel right and down, and moves up and left when an enabled item is
        // selected, so that it seems to lift.
        int shift = (selected && !disabled) ? 0 : 1;
        DrawIcon(dc, r.left + 1 + shift, r.top + (Height(r) - 16) / 2 + shift, icon, 16, 16);
    } else if (item.checked) {
        // The check box uses the same column as the icon, so a checked item that has an icon shows
        // the icon alone.
        RECT box = {r.left + 2, r.top + 3, r.left + 18, r.top + 19};
        DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
        OffsetRect(&box, 1, 1);
        DrawGlyph(dc, box, kGlyphCheck, false, text, Height(box));
    }
    int shortcutW = 0;
    if (item.shortcut && item.shortcut[0]) shortcutW = TextExtent(dc, item.shortcut, DT_SINGLELINE).cx;
    RECT tr = r;
    tr.left += 21;
    // In a rectangle of the measured width 138, starting at 0 with a shortcut of 40, the caption
    // may run to 86 and the shortcut starts at 138 - 40 - 17 = 81, just where the 60 pixels of
    // text end.
    tr.right -= 12 + shortcutW;
    const wchar* caption = item.item ? item.item->GetText() : nullptr;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // Embossing needs the plain menu colour behind it; on the highlight a disabled text is drawn
    // once in grey.
    bool emboss = disabled && !selected;
    if (emboss) DrawEmbossed(dc, caption, tr, format);
    else DrawStr(dc, caption, tr, format);
    if (shortcutW) {
        RECT sr = r;
        sr.left = r.right - shortcutW - 17;
        sr.right = sr.left + shortcutW;
        if (emboss) DrawEmbossed(dc, item.shortcut, sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        else DrawStr(dc, item.shortcut, sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    ::SetTextColor(dc, old);
    SetBkMode(dc, mode);
}

void Painter::DrawMenubarItem(HDC dc, const RECT& rect, const wchar* text, bool hot) {
    RECT back = rect;
    // The outermost pixel on each side is not painted, so the fill does not reach the neighbouring
    // entries.
    InflateRect(&back, -1, -1);
    Fill(dc, back, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    FontScope scope(dc, GetMenuFont());
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = ::SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT r = rect;
    DrawStr(dc, text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SetTextColor(dc, old);
    SetBkMode(dc, mode);
}

// Blank items keep their bounds and ignore the hint, and separators are 3 wide. For the others the
// hint is a minimum height: with padding 3 on all sides, text of 40 by 13 and hint 22, the size
// starts as 46 by 19 and grows to 22 high; an icon then takes a square of 16 and a gap of 3,
// giving a width of 65.
SizeI Painter::MeasureToolItem(Control* item, int heightHint) {
    RECT b = item->GetBounds();
    unsigned opts = item->GetBehaviour();
    if (opts & kToolBlank) return SizeI{Width(b), Height(b)};
    int hint = heightHint == -1 ? Height(b) : heightHint;
    if (opts & kToolSeparator) return SizeI{3, hint};
    RECT pad = item->GetPadding();
    int hm = pad.left + pad.right, vm = pad.top + pad.bottom;
    const wchar* text = item->GetText();
    bool hasText = text && text[0];
    SizeI size = {0, 0};
    if (hasText) {
        HDC dc = GetDC(nullptr);
        {
            FontScope scope(dc, item->GetFont());
            size = TextExtent(dc, text, item->GetTextFormat());
        }
        ReleaseDC(nullptr, dc);
        size.cx += hm;
        size.cy += vm;
    }
    if (size.cy < hint) size.cy = hint;
    if (item->GetIcon(kIconNormal)) {
        // The square is the height inside the padding, the same one DrawToolItem derives from its
        // content rectangle.
        int square = size.cy - vm;
        size.cx = hasText ? size.cx + square + 3 : hm + square;
    } else if (!hasText) {
        size.cx = hm;
    }
    // Owner-drawn controls that are not tool items also come through here; for them the cast gives
    // null and no arrow is added.
    ToolItem* tool = dynamic_cast<ToolItem*>(item);
    if (tool && tool->HasDropDownArrow()) size.cx += kToolArrowWidth;
    return size;
}

void Painter::DrawToolItem(Control* item, const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    unsigned opts = item->GetBehaviour();
    unsigned state = dis.itemState;
    bool pressed = (state & kDrawPressed) != 0;
    bool disabled = (state & kDrawDisabled) != 0;
    bool focused = (state & kDrawFocused) != 0;
    bool menuOpen = (state & kDrawMenuOpen) != 0;
    // An open menu and the focus count as hot even when the pointer is elsewhere, so colours, icon
    // and edge below follow one single flag.
    bool hot = menuOpen || focused || (item->GetStyleOptions() & kOptMouseInside);
    bool flat = (opts & kToolFlat) != 0, raised = (opts & kToolRaised) != 0;
    bool check = (opts & kToolCheckStyle) != 0;
    ToolItem* tool = dynamic_cast<ToolItem*>(item);
    bool arrow = tool && tool->HasDropDownArrow();

    // 1. background
    COLORREF back;
    if (opts & (kToolSeparator | kToolBlank))
        back = item->GetParent() ? item->GetParent()->GetBackColor() : GetSysColor(COLOR_BTNFACE);
    else if (hot) back = item->GetBackColor2();
    else if (pressed && check) back = GetSysColor(COLOR_BTNHIGHLIGHT);
    else back = item->GetBackColor();
    Fill(dc, r, back);
    // 2. blank items and separators
    if (opts & kToolBlank) return;
    if (opts & kToolSeparator) {
        // The flat form builds its line from two neighbouring columns, each one pixel wide.
        if (flat) {
            RECT a = r;
            a.right = a.left + 1;
            DrawEdge(dc, &a, BDR_RAISEDINNER, BF_LEFT);
            OffsetRect(&a, 1, 0);
            DrawEdge(dc, &a, BDR_RAISEDOUTER, BF_RIGHT);
        } else {
            RECT line = r;
            // The width decides the direction: a separator of the measured width 3 gets a vertical
            // line in its middle, one of 5 or more a horizontal line at half its height.
            if (Width(r) < 5) {
                line.left += Width(r) / 2;
                DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            } else {
                line.top += Height(r) / 2;
                DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            }
        }
        return;
    }
    // 3. content
    RECT pad = item->GetPadding();
    RECT content = {r.left + pad.left, r.top + pad.top, r.right - pad.right, r.bottom - pad.bottom};
    if (arrow) content.right -= kToolArrowWidth;
    FontScope scope(dc, item->GetFont());
    int mode = SetBkMode(dc, TRANSPARENT);
    const wchar* text = item->GetText();
    bool hasText = text && text[0];
    // 4. icon
    HICON icon = nullptr;
    // A content area narrower than it is high has no room for the square icon. The icon then stays
    // null, which also leaves an item without text without its button edge in step 7.
    if (Width(content) >= Height(content)) {
        int variant = disabled ? kIconGrey : (!hot && !pressed && !flat) ? kIconDark : kIconNormal;
        icon = item->GetIcon(variant);
        if (icon) {
            int square = Height(content);
            int shift = (hot || pressed || flat) ? 0 : 1;
            DrawIcon(dc, content.left + shift, content.top + shift, icon, square, square);
            // The text starts after the square and the gap of 3 that MeasureToolItem added.
            content.left += square + 3;
        }
    }
    // 5. text
    COLORREF textColor = hot ? item->GetTextColor2() : item->GetTextColor();
    if (hasText) {
        UINT format = item->GetTextFormat();
        if (disabled) {
            DrawEmbossed(dc, text, content, format);
        } else {
            COLORREF old = ::SetTextColor(dc, textColor);
            DrawStr(dc, text, content, format);
            ::SetTextColor(dc, old);
        }
    }
    SetBkMode(dc, mode);
    // 6. drop-down arrow with an edge of its own
    RECT edge = r;
    if (arrow) {
        RECT a = {r.right - 10, r.top, r.right, r.bottom};
        if (disabled) {
            RECT up = a;
            OffsetRect(&up, 1, 1);
            DrawGlyph(dc, up, kGlyphDropDown, false, GetSysColor(COLOR_BTNHIGHLIGHT), 18);
            DrawGlyph(dc, a, kGlyphDropDown, false, GetSysColor(COLOR_BTNSHADOW), 18);
        } else {
            DrawGlyph(dc, a, kGlyphDropDown, false, textColor, 18);
        }
        if (!flat) {
            if (pressed || menuOpen) DrawEdge(dc, &a, BDR_SUNKENOUTER, BF_RECT);
            else if (hot) DrawEdge(dc, &a, BDR_RAISEDINNER, BF_RECT);
            else if (raised) DrawEdge(dc, &a, EDGE_RAISED, BF_RECT | BF_SOFT);
        }
        // The arrow has its own edge, so the button edge and the focus rectangle are kept to the
        // part beside it.
        edge.right -= kToolArrowWidth;
    }
    // 7. button edge and focus
    if (!flat && (hasText || icon)) {
        if (hot) {
            if (pressed) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
            else if (raised) DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
            else DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
        } else if (pressed && check) {
            DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        } else if (raised) {
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
        }
    }
    // Focus is shown on flat items too, although they get no edge. The background was filled at
    // the start, so the XOR drawing cannot cancel an earlier rectangle.
    if (focused) {
        RECT f = edge;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

// Passing through the virtual method means that a subclass which overrides only the tool item
// methods changes these controls as well.
SizeI Painter::MeasureControl(Control* item, int heightHint) { return MeasureToolItem(item, heightHint); }

void Painter::DrawControl(Control* item, const DRAWITEMSTRUCT& dis) { DrawToolItem(item, dis); }

} // namespace win
} // namespace kq
