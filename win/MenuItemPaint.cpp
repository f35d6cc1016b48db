/*
 * Draws and measures owner-drawn items by handing App's painter a small record of the item's
 * state. The record is made anew for each call, so a changed check mark or shortcut needs no
 * notice to the painter.
 */
#include "win/MenuItem.h"

#include "win/App.h"
#include "win/Painter.h"

namespace kq {
namespace win {

// MenuItem, its owner-drawn look through the process-wide painter.

namespace {

MenuPaintItem PaintRecord(MenuItem* item) {
    MenuPaintItem p;
    p.item = item;
    p.shortcut = item->ShowsShortcutName() ? item->GetShortcutName() : nullptr;
    p.separator = item->IsSeparator();
    p.checked = item->GetChecked();
    p.disabled = !item->GetEnabled();
    return p;
}

} // namespace

bool MenuItem::ShowsShortcutName() const { return GetShowShortcut() && GetShortcutName() != nullptr; }

void MenuItem::PaintItem(WinMessage& m) {
    // A null lParam skips the drawing, yet the message still counts as handled and answers TRUE,
    // as a processed WM_DRAWITEM should.
    if (const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam))
        App::GetPainter()->DrawMenuItem(PaintRecord(this), *d);
    m.handled = true;
    m.result = TRUE;
}

void MenuItem::MeasureWithPainter(WinMessage& m) {
    if (MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam)) {
        SizeI s = App::GetPainter()->MeasureMenuItem(PaintRecord(this));
        mi->itemWidth = static_cast<UINT>(s.cx);
        mi->itemHeight = static_cast<UINT>(s.cy);
    }
    m.handled = true;
    m.result = TRUE;
}

} // namespace win
} // namespace kq
