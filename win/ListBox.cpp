/*
 * Wraps the Windows list box, which holds the items itself: nearly every method here is a message
 * to it, and no copy of the texts is kept. Notifications come in through OnCommand and owner-draw
 * requests through OnReflected, and both pass them to small hooks. The state is saved as the
 * selected index under one key and the joined item texts under a second, and loading refills the
 * list before it selects.
 */
#include "win/ListBox.h"

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/FocusNotify.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// Marks the end of an item in the stored text; the length leaves out the terminating null.
const wchar kItemEnd[] = u"~\t";
constexpr int kItemEndLength = 2;

[[noreturn]] void Fail(const wchar* text) {
    LogFatal(text);
    throw UserException(text);
}

Str DataKey(const Str& key) {
    Str k(kCodePageUtf16, key);
    k.Append(u"Data");
    return k;
}

} // namespace

// The last item gets its mark too, so "a" and "b" take six characters. That way one empty item,
// which is a lone mark, differs from an empty list, which is empty text.
Str JoinListItems(const std::vector<Str>& items) {
    Str out(kCodePageUtf16, 0);
    for (const Str& item : items) {
        out.Append(item);
        out.Append(kItemEnd);
    }
    return out;
}

std::vector<Str> SplitListItems(const Str& data) {
    std::vector<Str> items;
    Str text(kCodePageUtf16, data);
    int length = text.GetLength();
    int from = 0;
    // In the six characters made from "a" and "b", the marks are found at 1 and 4, and the search
    // goes on at 3 and then stops at 6.
    while (from < length) {
        int end = text.IndexOf(kItemEnd, from);
        if (end < 0) {
            items.push_back(text.Substring(from));  // a last item stored without its end mark
            break;
        }
        items.push_back(text.Substring(from, end));
        from = end + kItemEndLength;
    }
    return items;
}

ListBox::ListBox() {
    SetWindowClass(u"ListBox");
    SetText(u"ListBox");
    SetBoundsAndLayout(0, 0, 84, 60);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_WANTKEYBOARDINPUT |
             LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_NOTIFY);
    SetExStyle(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY);
    SetCommonClasses(kClassesInternet | kClassesCoolBar | kClassesComboEx | kClassesDate | kClassesLink);
}

Str ListBox::GetTypeName() const { return Str(u"kq::win::ListBox"); }

void ListBox::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (!(mBehaviour & kBehaveSaveState)) return;
    if (!load) {
        store.SetInt(key, GetSelectedIndex());
        std::vector<Str> items;
        for (int i = 0, n = GetCount(); i < n; ++i) {
            Str text = GetItemText(i);
            // GetItemText returns a null Str for an empty item. It is stored as empty text, so the
            // items after it keep their index.
            items.push_back(text.IsNull() ? Str(kCodePageUtf16, u"") : text);
        }
        store.Set(DataKey(key), JoinListItems(items));
        return;
    }
    // Without a stored state the list keeps its present items.
    if (!store.ContainsKey(key)) return;
    Send(LB_RESETCONTENT);
    for (const Str& item : SplitListItems(store.Get(DataKey(key))))
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const tchar*>(WinText(item))));
    // Comes after the items, as an index is valid only once its item exists. A stored -1 clears
    // the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so loading does not raise
    // SelectedIndexChanged.
    Send(LB_SETCURSEL, static_cast<WPARAM>(store.GetInt(key, 0)));
}

LRESULT ListBox::WndProc(WinMessage& m) { return DispatchMarkingFocus<Control>(this, mOwnFocusChange, m); }

void ListBox::OnCommand(WinMessage& m) {
    switch (HIWORD(m.wParam)) {
    case LBN_SELCHANGE: OnSelectedIndexChanged(m); break;
    case LBN_DBLCLK: OnItemDoubleClick(m); break;
    // While mOwnFocusChange is set, OnEnter and OnLeave are not called.
    case LBN_SETFOCUS: if (!mOwnFocusChange) OnEnter(m); break;
    case LBN_KILLFOCUS: if (!mOwnFocusChange) OnLeave(m); break;
    // LBN_ERRSPACE is -2, but HIWORD yields 0xFFFE, so the case matches only with the cast. Fail
    // does not return, hence no break.
    case static_cast<WORD>(LBN_ERRSPACE): Fail(u"ListBox::OnCommand, cannot allocate enough memory.");
    default: break;
    }
}

void ListBox::OnReflected(WinMessage& m) {
    switch (m.msg) {
    case WM_DRAWITEM: DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam), m); break;
    case WM_MEASUREITEM: MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam), m); break;
    case WM_DELETEITEM: DeleteItem(*reinterpret_cast<DELETEITEMSTRUCT*>(m.lParam), m); break;
    case WM_VKEYTOITEM: VirtualKey(m); break;
    case WM_CHARTOITEM: Character(m); break;
    case WM_COMPAREITEM: CompareItem(*reinterpret_cast<COMPAREITEMSTRUCT*>(m.lParam), m); break;
    default: break;
    }
}

void ListBox::OnSelectedIndexChanged(WinMessage& m) { SelectedIndexChanged.Invoke(this, &m); }
void ListBox::OnItemDoubleClick(WinMessage& m) { ItemDoubleClick.Invoke(this, &m); }
// These hooks do nothing and leave the message unhandled.
void ListBox::DrawItem(DRAWITEMSTRUCT&, WinMessage&) {}
void ListBox::MeasureItem(MEASUREITEMSTRUCT&, WinMessage&) {}
void ListBox::DeleteItem(DELETEITEMSTRUCT&, WinMessage&) {}
void ListBox::VirtualKey(WinMessage&) {}
void ListBox::Character(WinMessage&) {}
void ListBox::CompareItem(COMPAREITEMSTRUCT&, WinMessage&) {}

int ListBox::AddItem(const Str& text, int index) {
    if (!mHwnd) return LB_ERR;
    // Must stay alive until the message returns, since the pointer below goes into its buffer.
    WinText t(text.IsNull() ? Str(kCodePageUtf16, u"") : text);
    LPARAM p = reinterpret_cast<LPARAM>(static_cast<const tchar*>(t));
    // Appending this way also sorts the text in when the list has LBS_SORT; LB_INSERTSTRING uses
    // the given index even then.
    if (index < 0 || index >= GetCount()) return static_cast<int>(Send(LB_ADDSTRING, 0, p));  // LB_ADDSTRING
    return static_cast<int>(Send(LB_INSERTSTRING, static_cast<WPARAM>(index), p));            // LB_INSERTSTRING
}

int ListBox::AddItem(const wchar* text, int index) { return AddItem(Str(kCodePageUtf16, text ? text : u""), index); }

// A successful delete returns the number of items left, which can be 0, so only LB_ERR counts as
// failure.
bool ListBox::RemoveAt(int index) { return Send(LB_DELETESTRING, static_cast<WPARAM>(index)) != LB_ERR; }

void ListBox::Clear() { Send(LB_RESETCONTENT); }

int ListBox::GetCount() { return mHwnd ? static_cast<int>(Send(LB_GETCOUNT)) : 0; }

Str ListBox::GetItemText(int index) {
    int length = static_cast<int>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    // Covers both an empty item, with length 0, and an invalid index, with LB_ERR.
    if (length <= 0) return Str();
    // One more than the length, for the null that LB_GETTEXT writes.
    std::vector<tchar> buffer(static_cast<size_t>(length) + 1, 0);
    int got = static_cast<int>(Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
    if (got <= 0) return Str();
    return FromWin(buffer.data(), got);
}

int ListBox::GetSelectedIndex() { return mHwnd ? static_cast<int>(Send(LB_GETCURSEL)) : -1; }

void ListBox::SetSelectedIndex(int index) { Send(LB_SETCURSEL, static_cast<WPARAM>(index)); }

// A single-selection list answers LB_ERR, so GetSelectedIndexes returns an empty vector for it.
int ListBox::GetSelectedCount() { return static_cast<int>(Send(LB_GETSELCOUNT)); }

std::vector<int> ListBox::GetSelectedIndexes() {
    std::vector<int> out;
    int n = GetSelectedCount();
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    int got = static_cast<int>(Send(LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out.data())));
    // Cut to the number really copied; a failure leaves the vector empty.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

// LB_GETSEL gives LB_ERR, which is negative, for an invalid index, so that counts as not selected.
bool ListBox::IsSelected(int index) { return Send(LB_GETSEL, static_cast<WPARAM>(index)) > 0; }

int ListBox::GetTopIndex() { return static_cast<int>(Send(LB_GETTOPINDEX)); }

int ListBox::GetItemHeight(int index) { return static_cast<int>(Send(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }

RECT ListBox::GetItemRect(int index) {
    RECT r = {0, 0, 0, 0};
    if (Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) r = RECT{0, 0, 0, 0};
    return r;
}

// The search begins after the item at start and wraps around, so -1 searches the whole list from
// the top. Case is ignored.
int ListBox::FindExact(const Str& text, int start) {
    WinText t(text);
    return static_cast<int>(Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                                 reinterpret_cast<LPARAM>(static_cast<const tchar*>(t))));
}

LPARAM ListBox::GetItemData(int index) { return Send(LB_GETITEMDATA, static_cast<WPARAM>(index)); }

bool ListBox::SetItemData(int index, LPARAM data) {
    return Send(LB_SETITEMDATA, static_cast<WPARAM>(index), data) != LB_ERR;
}

void ListBox::SetSorted(bool sorted) { ModifyStyle(sorted ? 0 : LBS_SORT, sorted ? LBS_SORT : 0); }

} // namespace win
} // namespace kq
