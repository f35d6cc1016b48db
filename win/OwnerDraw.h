#ifndef KQ_WIN_OWNERDRAW_H
#define KQ_WIN_OWNERDRAW_H

#include <windows.h>

namespace kq {
namespace win {

class Control;

// The few drawing steps the standard controls need of their own. They are
// kept here, behind these functions, so that the framework's painter can take
// them over in one place.

// Draws an owner-drawn label or button item: its text in its colours.
void DrawOwnerItem(Control* control, const DRAWITEMSTRUCT& item);
// A check box of a check list in state 0 (clear), 1 (checked) or 2 (indeterminate).
void DrawCheckMark(HDC dc, const RECT& box, int state);

} // namespace win
} // namespace kq

#endif
