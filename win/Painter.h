#ifndef KQ_WIN_PAINTER_H
#define KQ_WIN_PAINTER_H

#include <windows.h>

#include "core/Object.h"
#include "core/Types.h"
#include "win/Control.h"

namespace kq {
namespace win {

class Component;

// State bits of a tool item's draw record (itemState of DRAWITEMSTRUCT).
enum : unsigned {
    kDrawPressed = ODS_SELECTED,   // 0x1
    kDrawDisabled = ODS_DISABLED,  // 0x4
    kDrawFocused = ODS_FOCUS,      // 0x10
    kDrawMenuOpen = 0x8000,
};

// What the painter needs to know of one menu item to measure or draw it.
struct MenuPaintItem {
    Component* item;          // text and icons (GetText, GetIcon)
    const wchar* shortcut;    // the shortcut's name when it is shown, else null
    bool separator;
    bool checked;
    bool disabled;
};

// Glyphs of the Marlett font.
constexpr wchar kGlyphCheck = u'b';
constexpr wchar kGlyphDropDown = u'6';  // the down-pointing triangle

// The one process-wide drawing object: icon variants, menu items, the menu
// bar, tool items and owner-drawn controls, and their measuring for
// auto-size. A subclass set through App::SetPainter draws differently.
class Painter : public Object {
public:
    Painter();
    ~Painter() override;

    // The non-client menu font, created once; recreate makes it anew
    // (after a settings change).
    virtual HFONT GetMenuFont(bool recreate = false);
    // New icons (owned by the caller): channels scaled by (255 - amount) / 255.
    virtual HICON DarkenIcon(HICON icon, int amount);
    // Luminance 0.299 R + 0.587 G + 0.114 B, truncated, in all three channels.
    virtual HICON GreyIcon(HICON icon);
    virtual HICON ResizeIcon(HICON icon, int width, int height);
    virtual void DrawIcon(HDC dc, int x, int y, HICON icon, int width, int height);
    // A Marlett character centred in the rectangle; height -1 = the rectangle's.
    virtual void DrawGlyph(HDC dc, const RECT& rect, wchar ch, bool bold, COLORREF color, int height);
    virtual SizeI MeasureMenuItem(const MenuPaintItem& item);
    virtual void DrawMenuItem(const MenuPaintItem& item, const DRAWITEMSTRUCT& dis);
    virtual void DrawMenubarItem(HDC dc, const RECT& rect, const wchar* text, bool hot);
    // The size of a tool item (or owner-drawn control) for the height hint
    // (-1 = keep the current height).
    virtual SizeI MeasureToolItem(Control* item, int heightHint);
    virtual void DrawToolItem(Control* item, const DRAWITEMSTRUCT& dis);
    // Owner-drawn labels and buttons come here; they draw as tool items.
    virtual SizeI MeasureControl(Control* item, int heightHint);
    virtual void DrawControl(Control* item, const DRAWITEMSTRUCT& dis);

protected:
    // A copy of the icon with every colour pixel passed through fn (alpha kept).
    template <typename Fn> HICON MapIconPixels(HICON icon, Fn fn);
    // The drop-down arrow and the check mark drawn as shapes.
    static void DrawGlyphShape(HDC dc, const RECT& rect, wchar ch, bool bold, COLORREF color);
    // Text drawn embossed: highlight at +1/+1, then shadow in place.
    static void DrawEmbossed(HDC dc, const wchar* text, RECT r, UINT format);

    HFONT mMenuFont;
};

} // namespace win
} // namespace kq

#endif
