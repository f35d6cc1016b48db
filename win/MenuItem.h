#ifndef KQ_WIN_MENUITEM_H
#define KQ_WIN_MENUITEM_H

#include "win/EventHandler.h"
#include "win/Menu.h"
#include "win/WinMessage.h"

namespace kq {
namespace win {

// A command or a submenu of a menu. Owner-drawn items are measured and drawn
// by the process-wide painter unless a DrawItem or MeasureItem handler marks
// the message handled.
class MenuItem : public Menu {
public:
    MenuItem();
    explicit MenuItem(const wchar* name, const wchar* text = nullptr, int shortcut = 0);
    ~MenuItem() override;

    Str GetTypeName() const override;

    // The message is the menu command (or none for a shortcut key).
    virtual void PerformClick(WinMessage* m);
    // WM_DRAWITEM / WM_MEASUREITEM with this item's record in lParam.
    virtual void Draw(WinMessage& m);
    virtual void Measure(WinMessage& m);
    virtual void PopupOpening(WinMessage& m);
    virtual void Selected(WinMessage& m);

    // What the painter gets to know of this item.
    bool ShowsShortcutName() const;

    EventHandler Click;
    EventHandler DrawItem;
    EventHandler MeasureItem;
    EventHandler Popup;
    EventHandler Select;

private:
    // The framework's own look (MenuItemPaint.cpp).
    void PaintItem(WinMessage& m);
    void MeasureWithPainter(WinMessage& m);
};

} // namespace win
} // namespace kq

#endif
