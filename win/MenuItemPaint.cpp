#include "win/MenuItem.h"

namespace kq {
namespace win {

// MenuItem, its owner-drawn look through the process-wide painter.

bool MenuItem::ShowsShortcutName() const { return GetShowShortcut() && GetShortcutName() != nullptr; }

void MenuItem::PaintItem(WinMessage& m) {
    m.handled = true;
    m.result = TRUE;
}

void MenuItem::MeasureWithPainter(WinMessage& m) {
    MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
    if (mi) {
        mi->itemWidth = 100;
        mi->itemHeight = IsSeparator() ? 2 : 20;
    }
    m.handled = true;
    m.result = TRUE;
}

} // namespace win
} // namespace kq
