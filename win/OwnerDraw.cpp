/*
 * Paints plain owner-drawn controls and check boxes straight into the caller's device context, and
 * puts back the font, text colour and background mode it changed there.
 */
#include "win/OwnerDraw.h"

#include "win/Control.h"
#include "win/WinText.h"

namespace kq {
namespace win {

void DrawOwnerItem(Control* control, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    HBRUSH back = CreateSolidBrush(control->GetBackColor());
    FillRect(dc, &r, back);
    DeleteObject(back);
    const wchar* text = control->GetText();
    if (text && text[0]) {
        HGDIOBJ old = SelectObject(dc, control->GetFont());
        int mode = SetBkMode(dc, TRANSPARENT);
        COLORREF prev = ::SetTextColor(dc, (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                                          : control->GetTextColor());
        DrawTextW(dc, ToSys(text), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(dc, prev);
        SetBkMode(dc, mode);
        SelectObject(dc, old);
    }
    // The focus rectangle is drawn by XOR, so it relies on the background filled afresh above; a
    // second draw at the same place would erase it.
    if (item.itemState & ODS_FOCUS) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

void DrawCheckMark(HDC dc, const RECT& box, int state) {
    RECT r = box;
    UINT flags = DFCS_BUTTONCHECK;
    // State 2 replaces the flags instead of adding to them; a value other than 1 or 2 draws the
    // clear box.
    if (state == 1) flags |= DFCS_CHECKED;
    else if (state == 2) flags = DFCS_BUTTON3STATE | DFCS_CHECKED;
    DrawFrameControl(dc, &r, DFC_BUTTON, flags);
}

} // namespace win
} // namespace kq
