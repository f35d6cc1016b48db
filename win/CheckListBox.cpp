/*
 * Draws a list box with a row of check boxes before each item's text. The list box's own item data
 * holds a pointer to an ItemRecord, which carries the check states, the enabled flag and the
 * caller's data, and is made on the first write. Mouse presses and the space key meet in
 * ChangeCheck, which updates the records and notifies the parent window; OnCommand turns that code
 * into ItemCheck. Records must be freed while the window still exists, since they are reachable
 * only through it.
 */
#include "win/CheckListBox.h"

#include "win/OwnerDraw.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

constexpr int kMaxColumns = 16;  // two bits each in one 32-bit word
constexpr COLORREF kDisabledText = 0x808080;

// Column 3 starts at bit 6, so its state sits under the mask 3 << 6 = 0xC0.
int ColumnShift(int column) { return column * 2; }

} // namespace

CheckListBox::CheckListBox() : mCheckStyle(BS_AUTOCHECKBOX), mColumns(1), mFontHeight(0) {
    SetWindowClass(u"LISTBOX");
    SetText(u"CheckListBox");
    SetStyle(GetStyle() | LBS_OWNERDRAWFIXED);
}

CheckListBox::~CheckListBox() {
    // The base destroys the window when this part of the object is gone
    // already; the records are freed while they can still be reached.
    FreeRecords();
}

Str CheckListBox::GetTypeName() const { return Str(u"kq::win::CheckListBox"); }

LRESULT CheckListBox::WndProc(WinMessage& m) {
    switch (m.msg) {
    // a quick second click on a check box is a click too, not a double click
    case WM_LBUTTONDBLCLK: if (PressAt(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam)))) return 0; break;
    // the records go before the system deletes the items, whoever the parent is
    case WM_DESTROY: FreeRecords(); break;
    default: break;
    }
    return ListBox::WndProc(m);
}

// Does nothing in either direction, so checks are neither saved nor restored by this call.
void CheckListBox::SaveOrLoadState(bool, IniDoc&, const Str&) {}

void CheckListBox::OnCommand(WinMessage& m) {
    if (HIWORD(m.wParam) == kNotifyItemCheck) OnItemCheck(m);
    ListBox::OnCommand(m);
}

void CheckListBox::OnItemCheck(WinMessage& m) { ItemCheck.Invoke(this, &m); }

void CheckListBox::OnMouseDown(MouseArgs& e) {
    if (e.buttons == kMouseLeft && mHwnd) {
        ::SetFocus(mHwnd);
        // The focus has moved by now, so ItemCheck handlers run with the list already focused.
        if (PressAt(e.x, e.y)) {
            e.message.handled = true;  // no selection change
            e.message.result = 0;
        }
    }
    ListBox::OnMouseDown(e);
}

void CheckListBox::OnReflected(WinMessage& m) { ListBox::OnReflected(m); }

void CheckListBox::CreateChildren() {
    ListBox::CreateChildren();
    // The system measured the items before the font was set: measure again.
    mFontHeight = 0;
    // With fixed-height items, index 0 sets the height of the whole list.
    if (mHwnd && (GetStyle() & LBS_OWNERDRAWFIXED)) Send(LB_SETITEMHEIGHT, 0, MeasureItemHeight());
}

// Returns true when a check box took the press, even if it changed nothing; false leaves the press
// to normal selection.
bool CheckListBox::PressAt(int x, int y) {
    int item, column;
    HitTest(x, y, item, column);
    if (item < 0 || column < 0) return false;
    ItemRecord* rec = GetRecord(item, false);
    if (rec && !rec->enabled) return true;  // a disabled item's box neither selects nor changes
    ChangeCheck(item, column);
    return true;
}

void CheckListBox::ChangeCheck(int item, int column) {
    // The two styles without AUTO keep their state here: only the notification goes out, and the
    // program sets the check itself.
    if (mCheckStyle != BS_CHECKBOX && mCheckStyle != BS_3STATE) {
        // Two-state boxes go 0, 1, 0 and three-state ones 0, 1, 2, 0.
        int next = (GetCheck(item, column) + 1) % (mCheckStyle == BS_AUTO3STATE ? 3 : 2);
        bool multi = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        if (multi && IsSelected(item)) {
            // Every enabled selected item takes the pressed item's next state rather than toggling
            // its own. If the pressed one is 0 and another is 1, both end at 1.
            for (int i : GetSelectedIndexes())
                if (GetItemEnabled(i)) SetCheck(i, next, column);
        } else {
            SetCheck(item, next, column);
        }
    }
    SendMessage(::GetParent(mHwnd), WM_COMMAND, MAKEWPARAM(item, kNotifyItemCheck), reinterpret_cast<LPARAM>(mHwnd));
}

// Space changes the first check of the item with the caret, as a click on its box does.
void CheckListBox::VirtualKey(WinMessage& m) {
    if (LOWORD(m.wParam) != VK_SPACE) return;
    // The cast turns a caret index of 0xFFFF into -1, which the range check below rejects.
    int item = static_cast<short>(HIWORD(m.wParam));
    if (item < 0 || item >= GetCount() || !GetItemEnabled(item)) return;
    ChangeCheck(item, 0);
    m.result = -2;  // done: the list box does nothing more with the key
    m.handled = true;
}

// Leaves both results at -1 when no item is hit, and only column at -1 when the point is beyond
// the check boxes.
void CheckListBox::HitTest(int x, int y, int& item, int& column) {
    item = -1;
    column = -1;
    if (!mHwnd) return;
    int count = GetCount();
    int top = GetTopIndex();
    unsigned style = GetStyle();
    if ((style & LBS_OWNERDRAWFIXED) && !(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
        int height = GetItemHeight(0);
        if (height > 0 && y >= 0) {
            // With top item 5, height 20 and y = 47, this gives 5 + 2 = 7. A point below the last
            // item fails the count check.
            int at = top + y / height;
            if (at < count) item = at;
        }
    } else {
        POINT p = {x, y};
        for (int i = top; i < count; ++i) {
            RECT r = GetItemRect(i);
            // Items are visited downwards, so one that starts below the point ends the search.
            if (r.top > y) break;
            if (PtInRect(&r, p)) { item = i; break; }
        }
    }
    if (item < 0) return;
    // Adding the scroll position turns a window coordinate into one within the item. A position of
    // two and a half box widths then gives column 2.
    int pos = x + GetScrollPos(mHwnd, SB_HORZ);
    if (pos >= 0 && pos < GetCheckAreaWidth()) column = pos / kCheckWidth;
}

// Item data of zero means no record yet. Readers pass create = false and use defaults (unchecked,
// enabled, user data 0), so looking at an item allocates nothing.
CheckListBox::ItemRecord* CheckListBox::GetRecord(int index, bool create) {
    if (!mHwnd || index < 0 || index >= GetCount()) return nullptr;
    LRESULT data = Send(LB_GETITEMDATA, static_cast<WPARAM>(index));
    if (data == LB_ERR) return nullptr;
    if (data) return reinterpret_cast<ItemRecord*>(data);
    if (!create) return nullptr;
    ItemRecord* rec = new ItemRecord{0, 1, 0, 0};
    Send(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rec));
    return rec;
}

void CheckListBox::FreeRecords() {
    if (!mHwnd || !IsWindow(mHwnd)) return;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        LRESULT data = Send(LB_GETITEMDATA, static_cast<WPARAM>(i));
        if (data == LB_ERR || !data) continue;
        // Cleared before the delete, so a later pass, from the destructor or DeleteItem, finds
        // zero and cannot free the record twice.
        Send(LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
        delete reinterpret_cast<ItemRecord*>(data);
    }
}

int CheckListBox::GetCheck(int index, int column) {
    ItemRecord* rec = GetRecord(index, false);
    if (!rec || column < 0 || column >= mColumns) return 0;
    // With checks = 0x24, column 0 gives 0, column 1 gives 9 & 3 = 1 and column 2 gives 2.
    return static_cast<int>((rec->checks >> ColumnShift(column)) & 3);
}

void CheckListBox::SetCheck(int index, int state, int column) {
    bool twoState = mCheckStyle == BS_CHECKBOX || mCheckStyle == BS_AUTOCHECKBOX;
    if (!(state == 2 && twoState) && column >= 0 && column < mColumns && state >= 0 && state <= 2) {
        if (ItemRecord* rec = GetRecord(index, true)) {
            // Clears the column's two bits before setting them, leaving other columns alone:
            // checks 0x1 with state 2 in column 1 becomes 0x9.
            rec->checks = (rec->checks & ~(3u << ColumnShift(column))) |
                          (static_cast<unsigned>(state) << ColumnShift(column));
            RECT r = GetItemRect(index);
            r.right = r.left + GetCheckAreaWidth();
            InvalidateRect(mHwnd, &r, FALSE);
        }
    }
    // Accessibility child ids start at 1, hence index + 1; id 0 would mean the list itself.
    if (mHwnd) NotifyWinEvent(EVENT_OBJECT_STATECHANGE, mHwnd, OBJID_CLIENT, index + 1);
}

// The third state, 2, counts as checked too.
int CheckListBox::GetCheckedCount(int column) {
    int n = 0;
    for (int i = 0, count = GetCount(); i < count; ++i)
        if (GetCheck(i, column) != 0) ++n;
    return n;
}

bool CheckListBox::GetItemEnabled(int index) {
    ItemRecord* rec = GetRecord(index, false);
    return !rec || rec->enabled != 0;
}

void CheckListBox::SetItemEnabled(int index, bool enabled) {
    if (ItemRecord* rec = GetRecord(index, true)) {
        rec->enabled = enabled ? 1 : 0;
        // The whole row is repainted because the text colour changes along with the flag.
        RECT r = GetItemRect(index);
        InvalidateRect(mHwnd, &r, FALSE);
    }
}

// The caller's value lives in the record because the system's item data slot holds the record
// pointer. Sending LB_SETITEMDATA directly would overwrite that pointer.
LPARAM CheckListBox::GetItemData(int index) {
    ItemRecord* rec = GetRecord(index, false);
    return rec ? rec->userData : 0;
}

bool CheckListBox::SetItemData(int index, LPARAM data) {
    ItemRecord* rec = GetRecord(index, true);
    if (!rec) return false;
    rec->userData = data;
    return true;
}

void CheckListBox::SetColumnCount(int columns) {
    // 0 becomes 1 and 20 becomes 16. Lowering the count keeps the bits of the hidden columns,
    // which show again when it is raised.
    mColumns = columns < 1 ? 1 : (columns > kMaxColumns ? kMaxColumns : columns);
    if (mHwnd) InvalidateRect(mHwnd, nullptr, TRUE);
}

int CheckListBox::MeasureItemHeight() {
    unsigned style = GetStyle();
    if (!(style & LBS_OWNERDRAWFIXED) || !(style & LBS_HASSTRINGS)) return kCheckHeight;
    // Zero means not measured yet; CreateChildren resets it after a font is set.
    if (mFontHeight == 0) {
        HDC dc = GetDC(mHwnd);
        HGDIOBJ old = SelectObject(dc, GetFont());
        TEXTMETRICW tm;
        if (GetTextMetricsW(dc, &tm)) mFontHeight = tm.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(mHwnd, dc);
    }
    return mFontHeight > kCheckHeight ? mFontHeight : kCheckHeight;
}

void CheckListBox::MeasureItem(MEASUREITEMSTRUCT& item, WinMessage& m) {
    item.itemHeight = static_cast<UINT>(MeasureItemHeight());
    m.result = TRUE;
    m.handled = true;
}

void CheckListBox::DeleteItem(DELETEITEMSTRUCT& item, WinMessage& m) {
    // An item that never got a record has zero here, and deleting null does nothing.
    delete reinterpret_cast<ItemRecord*>(item.itemData);
    m.result = TRUE;
    m.handled = true;
}

void CheckListBox::DrawItem(DRAWITEMSTRUCT& d, WinMessage& m) {
    m.result = TRUE;
    m.handled = true;
    HDC dc = d.hDC;
    int index = static_cast<int>(d.itemID);
    RECT item = d.rcItem;
    RECT textRect = item;
    textRect.left += GetCheckAreaWidth() + 2;
    // An empty list can ask for item -1 to show its focus: the content is skipped, but the frame
    // below is still drawn.
    if (index >= 0 && (d.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        ItemRecord* rec = GetRecord(index, false);
        bool enabled = IsEnabled() && (!rec || rec->enabled);
        COLORREF text = enabled ? GetSysColor(COLOR_WINDOWTEXT) : kDisabledText;
        COLORREF back = GetSysColor(COLOR_WINDOW);
        SetBkColor(dc, back);
        // Fills the full row with the window colour first, so the highlight later covers only the
        // text part.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item, nullptr, 0, nullptr);
        if (enabled && (d.itemState & ODS_SELECTED)) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = GetSysColor(COLOR_HIGHLIGHT);
        }
        int height = item.bottom - item.top;
        for (int c = 0; c < mColumns; ++c) {
            RECT box = {item.left + c * kCheckWidth, item.top + (height - kCheckHeight) / 2, 0, 0};
            box.right = box.left + kCheckWidth;
            box.bottom = box.top + kCheckHeight;
            DrawCheckMark(dc, box, rec ? static_cast<int>((rec->checks >> ColumnShift(c)) & 3) : 0);
        }
        Str label = GetItemText(index);
        // Called for its side effect of filling mFontHeight; the result is not needed.
        MeasureItemHeight();
        int fontHeight = mFontHeight > 0 ? mFontHeight : kCheckHeight;
        int top = item.top + (height - fontHeight) / 2;
        if (top < item.top) top = item.top;
        HGDIOBJ old = SelectObject(dc, GetFont());
        ::SetTextColor(dc, text);
        SetBkColor(dc, back);
        const wchar* s = label.IsNull() ? u"" : label.GetWide();
        ExtTextOutW(dc, textRect.left, top, ETO_OPAQUE | ETO_CLIPPED, &textRect, ToSys(s),
                    static_cast<UINT>(TextLen(s)), nullptr);
        SelectObject(dc, old);
    }
    // an item repainted while it has the focus gets its focus frame back
    bool focusNow = (d.itemAction & ODA_FOCUS) ||
                    ((d.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (d.itemState & ODS_FOCUS));
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame. That
    // is why a pure focus change needs just this one call for both gain and loss.
    if (focusNow) DrawFocusRect(dc, &textRect);
}

} // namespace win
} // namespace kq
