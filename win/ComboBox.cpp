/*
 * Wraps a system combo box window by turning item and selection calls into CB_ messages, so the
 * window holds the items and the selection while mText is only a copy of the edit field. GetText
 * refreshes that copy, and SetText writes it before passing it on. WM_COMMAND codes go through
 * OnCommand and owner-draw messages through OnReflected, each ending in a virtual handler. Items
 * can be added only once the window exists, and must be there before a saved selection is loaded.
 */
#include "win/ComboBox.h"

#include <vector>

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/FocusNotify.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

[[noreturn]] void Fail(const wchar* text) {
    LogFatal(text);
    throw UserException(text);
}

// The kinds are the numbers 1, 2 and 3 in two bits, not separate flags: CBS_DROPDOWNLIST contains
// both other values, so the masked bits must be compared as a whole.
constexpr unsigned kKindBits = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
static_assert(kKindBits == 3, "the kind is the two low style bits");

} // namespace

ComboBox::ComboBox() {
    SetWindowClass(u"ComboBox");
    SetText(u"ComboBox");
    SetBoundsAndLayout(0, 0, 84, 120);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWN);
    SetExStyle(WS_EX_NOPARENTNOTIFY);
}

Str ComboBox::GetTypeName() const { return Str(u"kq::win::ComboBox"); }

const wchar* ComboBox::GetText() {
    if (mHandleCreated && mHwnd) {
        // WM_GETTEXTLENGTH, WM_GETTEXT: the edit field's text
        int length = static_cast<int>(SendMessage(mHwnd, WM_GETTEXTLENGTH, 0, 0));
        // The extra element holds the terminator, which WM_GETTEXT counts in its size: a
        // 5-character text needs 6, an empty one 1.
        std::vector<tchar> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
        int got = static_cast<int>(SendMessage(mHwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
        Str text = FromWin(buffer.data(), got > 0 ? got : 0);
        ReplaceText(mText, text.IsNull() ? u"" : text.GetWide());
    }
    // Both GetText and SetText replace mText, so a caller should not hold this pointer across
    // another call to either.
    return mText;
}

void ComboBox::SetText(const wchar* text) {
    ReplaceText(mText, text);
    if (mHwnd) {
        SendMessage(mHwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<const tchar*>(WinText(mText ? mText : u""))));
        return;
    }
    mPending |= kPendingText;
    Update();
}

void ComboBox::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (!(mBehaviour & kBehaveSaveState)) return;
    Str dataKey(kCodePageUtf16, key);
    dataKey.Append(u"Data");
    bool editable = GetKind() != kComboDropDownList;
    if (!load) {
        int selected = GetSelectedIndex();
        store.SetInt(key, selected);
        // Typed text is stored only when no item is selected: item 2 stores just 2, while typing
        // "abc" stores -1 and "abc" under the Data key.
        if (selected < 0 && editable) store.Set(dataKey, Str(kCodePageUtf16, GetText() ? GetText() : u""));
        return;
    }
    if (!store.ContainsKey(key)) return;
    int selected = store.GetInt(key, 0);
    SetSelectedIndex(selected);
    // Selecting -1 clears the edit field, so the text has to be set afterwards. A Data entry left
    // from an earlier save is ignored once the stored index is 0 or more.
    if (selected < 0 && editable && store.ContainsKey(dataKey)) SetText(store.Get(dataKey));
}

LRESULT ComboBox::WndProc(WinMessage& m) { return DispatchMarkingFocus<Control>(this, mOwnFocusChange, m); }

void ComboBox::OnCommand(WinMessage& m) {
    switch (HIWORD(m.wParam)) {
    case CBN_SELCHANGE: OnSelectedIndexChanged(m); break;
    case CBN_DBLCLK: OnItemDoubleClick(m); break;
    case CBN_SETFOCUS: if (!mOwnFocusChange) OnEnter(m); break;
    case CBN_KILLFOCUS: if (!mOwnFocusChange) OnLeave(m); break;
    // CBN_ERRSPACE is -1 but HIWORD yields 65535; without the cast this case would never match.
    case static_cast<WORD>(CBN_ERRSPACE): Fail(u"ComboBox::OnCommand, cannot allocate enough memory.");
    default: break;
    }
}

void ComboBox::OnReflected(WinMessage& m) {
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

void ComboBox::OnSelectedIndexChanged(WinMessage& m) { SelectedIndexChanged.Invoke(this, &m); }
void ComboBox::OnItemDoubleClick(WinMessage& m) { ItemDoubleClick.Invoke(this, &m); }
// The owner-draw handlers do nothing by default; a derived class overrides those its style needs.
void ComboBox::DrawItem(DRAWITEMSTRUCT&, WinMessage&) {}
void ComboBox::MeasureItem(MEASUREITEMSTRUCT&, WinMessage&) {}
void ComboBox::DeleteItem(DELETEITEMSTRUCT&, WinMessage&) {}
void ComboBox::VirtualKey(WinMessage&) {}
void ComboBox::Character(WinMessage&) {}
void ComboBox::CompareItem(COMPAREITEMSTRUCT&, WinMessage&) {}

int ComboBox::AddItem(const Str& text, int index) {
    if (!mHwnd) return CB_ERR;
    WinText t(text.IsNull() ? Str(kCodePageUtf16, u"") : text);
    LPARAM p = reinterpret_cast<LPARAM>(static_cast<const tchar*>(t));
    // With three items, index -1 or 3 appends and index 1 inserts. CB_ADDSTRING sorts the item in
    // under CBS_SORT, so use the returned position; CB_INSERTSTRING never sorts.
    if (index < 0 || index >= GetCount()) return static_cast<int>(Send(CB_ADDSTRING, 0, p));  // CB_ADDSTRING
    return static_cast<int>(Send(CB_INSERTSTRING, static_cast<WPARAM>(index), p));            // CB_INSERTSTRING
}

int ComboBox::AddItem(const wchar* text, int index) { return AddItem(Str(kCodePageUtf16, text ? text : u""), index); }

// Success returns the number of items left, so 0 after removing the last one still counts as
// success.
bool ComboBox::RemoveAt(int index) { return Send(CB_DELETESTRING, static_cast<WPARAM>(index)) != CB_ERR; }

void ComboBox::Clear() { Send(CB_RESETCONTENT); }

int ComboBox::GetCount() { return mHwnd ? static_cast<int>(Send(CB_GETCOUNT)) : 0; }

Str ComboBox::GetItemText(int index) {
    int length = static_cast<int>(Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    // An empty item and an invalid index both give a default Str.
    if (length <= 0) return Str();
    // CB_GETLBTEXT takes no buffer size, so the buffer must be large enough beforehand.
    std::vector<tchar> buffer(static_cast<size_t>(length) + 1, 0);
    int got = static_cast<int>(Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
    if (got <= 0) return Str();
    return FromWin(buffer.data(), got);
}

int ComboBox::GetSelectedIndex() { return mHwnd ? static_cast<int>(Send(CB_GETCURSEL)) : -1; }

void ComboBox::SetSelectedIndex(int index) { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }

int ComboBox::FindExact(const Str& text, int start) {
    // The converted text must outlive the call. The search begins after start and wraps round, so
    // -1 covers the list from its first item.
    WinText t(text);
    return static_cast<int>(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                                 reinterpret_cast<LPARAM>(static_cast<const tchar*>(t))));
}

void ComboBox::SetKind(int kind) {
    unsigned bits = kind == kComboDropDown ? CBS_DROPDOWN : kind == kComboDropDownList ? CBS_DROPDOWNLIST : CBS_SIMPLE;
    ModifyStyle(kKindBits, bits);
}

int ComboBox::GetKind() {
    unsigned bits = GetStyle() & kKindBits;
    if (bits == CBS_DROPDOWNLIST) return kComboDropDownList;
    if (bits == CBS_DROPDOWN) return kComboDropDown;
    return kComboSimple;
}

} // namespace win
} // namespace kq
