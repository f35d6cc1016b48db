/*
 * Turns calls on an item into its events, with the item as sender and the message as argument.
 * Drawing and measuring go on to the painter unless a handler marked the message handled.
 */
#include "win/MenuItem.h"

#include "win/WinText.h"

namespace kq {
namespace win {

MenuItem::MenuItem() {
    mMenuOptions |= kMenuIsItem | kMenuInBuilt;
    // Sets the text directly, without the rebuild mark and Update of SetText.
    ReplaceText(mText, u"MenuItem");
}

MenuItem::MenuItem(const wchar* name, const wchar* text, int shortcut) : MenuItem() {
    SetName(name);
    if (text) ReplaceText(mText, text);
    mShortcut = shortcut;
}

MenuItem::~MenuItem() {}

Str MenuItem::GetTypeName() const { return Str(u"kq::win::MenuItem"); }

void MenuItem::PerformClick(WinMessage* m) { Click.Invoke(this, m); }

void MenuItem::Draw(WinMessage& m) {
    DrawItem.Invoke(this, &m);
    if (m.handled) return;
    PaintItem(m);
}

void MenuItem::Measure(WinMessage& m) {
    MeasureItem.Invoke(this, &m);
    if (m.handled) return;
    MeasureWithPainter(m);
}

void MenuItem::PopupOpening(WinMessage& m) { Popup.Invoke(this, &m); }

void MenuItem::Selected(WinMessage& m) { Select.Invoke(this, &m); }

} // namespace win
} // namespace kq
