/*
 * Sets up a group box and lets it report focus only on behalf of its children.
 */
#include "win/Group.h"

namespace kq {
namespace win {

Group::Group() {
    SetWindowClass(u"Button");
    SetText(u"Group");
    SetBoundsAndLayout(0, 0, 84, 60);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_GROUPBOX);
    SetExStyle(WS_EX_NOPARENTNOTIFY);
}

Str Group::GetTypeName() const { return Str(u"kq::win::Group"); }

bool Group::CanFocus() {
    if (!IsEnabled() || !(GetStyle() & WS_VISIBLE)) return false;
    // A box without children, or with none that can take the focus, gives false.
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->CanFocus()) return true;
    return false;
}

} // namespace win
} // namespace kq
