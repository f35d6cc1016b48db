/*
 * Wraps the system edit control and keeps a length limit and a modified flag beside it. Settings
 * made before the window exists are held in members, and CreateChildren sends the limit on once
 * there is a window. Notifications of the edit control come back through OnCommand, which turns
 * them into focus and change events. Both OnCommand and OnTextChanged set the modified flag.
 */
#include "win/TextBox.h"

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

constexpr int kKeySelectAll = kKeyCtrl | 'A';
static_assert(kKeySelectAll == 0x141, "Ctrl+A in the framework's key-code form");

} // namespace

TextBox::TextBox() : mMaxLength(0), mModified(false) {
    SetWindowClass(u"Edit");
    SetText(u"Edit");
    SetBoundsAndLayout(0, 0, 70, 21);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NOHIDESEL | ES_AUTOHSCROLL);
    SetExStyle(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY);
    mBackColor = GetSysColor(COLOR_WINDOW);
    mTextColor = GetSysColor(COLOR_WINDOWTEXT);
}

Str TextBox::GetTypeName() const { return Str(u"kq::win::TextBox"); }

void TextBox::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    // Without the save-state bit, neither saving nor loading touches the store.
    if (!(mBehaviour & kBehaveSaveState)) return;
    if (!load) {
        const wchar* text = GetText();
        store.Set(key, Str(kCodePageUtf16, text ? text : u""));
        return;
    }
    // A missing key leaves the present text alone, while a stored empty text replaces it.
    if (store.ContainsKey(key)) SetText(store.Get(key));
}

bool TextBox::IsInputKey(int key) {
    // The query has a side effect: Ctrl+A selects the text right here, and true is returned.
    if (key == kKeySelectAll) {
        SelectAll();
        return true;
    }
    // A multi-line box takes Tab as input; with Ctrl held, the key goes to the base class's
    // decision instead.
    if ((key & 0xFF) == VK_TAB && !(key & kKeyCtrl) && (GetStyle() & ES_MULTILINE)) return true;
    return Control::IsInputKey(key);
}

LRESULT TextBox::WndProc(WinMessage& m) { return DispatchMarkingFocus<Control>(this, mOwnFocusChange, m); }

void TextBox::OnCommand(WinMessage& m) {
    switch (HIWORD(m.wParam)) {
    // While mOwnFocusChange is set, no OnEnter or OnLeave follows, but the select-on-focus option
    // still works.
    case EN_SETFOCUS: if (mBehaviour & kBehaveSelectOnFocus) SelectAll(); if (!mOwnFocusChange) OnEnter(m); break;
    case EN_KILLFOCUS: if (!mOwnFocusChange) OnLeave(m); break;
    case EN_CHANGE: mModified = true; TextChanged.Invoke(this, &m); break;
    case EN_ERRSPACE: Fail(u"TextBox::OnCommand, cannot allocate enough memory.");
    default: break;
    }
}

void TextBox::CreateChildren() {
    Control::CreateChildren();
    if (mHwnd) SendMessage(mHwnd, EM_LIMITTEXT, static_cast<WPARAM>(mMaxLength), 0);
}

void TextBox::OnTextChanged(WinMessage& m) {
    mModified = true;
    Control::OnTextChanged(m);
}

void TextBox::SetMaxLength(int length) {
    mMaxLength = length < 0 ? 0 : length;
    if (mHwnd) SendMessage(mHwnd, EM_LIMITTEXT, static_cast<WPARAM>(mMaxLength), 0);
}

bool TextBox::Undo() { return mHwnd && SendMessage(mHwnd, EM_UNDO, 0, 0) == 1; }
void TextBox::Cut() { if (mHwnd) SendMessage(mHwnd, WM_CUT, 0, 0); }
void TextBox::Copy() { if (mHwnd) SendMessage(mHwnd, WM_COPY, 0, 0); }
void TextBox::Paste() { if (mHwnd) SendMessage(mHwnd, WM_PASTE, 0, 0); }
void TextBox::Clear() { SetText(u""); }

void TextBox::SelectAll() {
    if (mHwnd) SendMessage(mHwnd, EM_SETSEL, 0, static_cast<LPARAM>(GetWindowTextLength(mHwnd)));
}

void TextBox::AppendText(const Str& text, bool scrollToEnd) {
    if (text.IsNull()) return;
    Str add(kCodePageUtf16, text);
    if (!mHwnd) {
        Str all(kCodePageUtf16, mText ? mText : u"");
        all.Append(add);
        SetText(all.GetWide());
        return;
    }
    int current = GetWindowTextLength(mHwnd);
    if (mMaxLength > 0) {
        // A text longer than the limit by itself keeps only its end.
        if (add.GetLength() >= mMaxLength) {
            // With a limit of 10 and 15 new characters, the last 10 are kept and the whole old
            // text is removed first.
            add = add.Substring(add.GetLength() - mMaxLength);
            SendMessage(mHwnd, EM_SETSEL, 0, static_cast<LPARAM>(current));
            SendMessage(mHwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(TEXT("")));
            current = 0;
        } else if (current + add.GetLength() > mMaxLength) {
            // Makes room at the front, plus one character. With a limit of 10, 8 present and 5
            // new, drop is 4, which leaves 4 + 5 = 9. As the new text is shorter than the limit
            // here, drop is at most the present length.
            int drop = current + add.GetLength() - mMaxLength + 1;
            SendMessage(mHwnd, EM_SETSEL, 0, static_cast<LPARAM>(drop));
            SendMessage(mHwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(TEXT("")));
            current = GetWindowTextLength(mHwnd);
        }
    }
    // An empty selection at the end turns the replacement into an append; FALSE keeps it out of
    // the undo buffer.
    SendMessage(mHwnd, EM_SETSEL, static_cast<WPARAM>(current), static_cast<LPARAM>(current));
    SendMessage(mHwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<const tchar*>(WinText(add))));
    if (scrollToEnd) SendMessage(mHwnd, WM_VSCROLL, SB_BOTTOM, 0);
}

void TextBox::SetMultiLine(bool multiLine, bool hScroll, bool vScroll) {
    unsigned add = 0, remove = 0;
    (multiLine ? add : remove) |= ES_MULTILINE;
    (hScroll ? add : remove) |= WS_HSCROLL;
    // A multi-line box without a horizontal scroll bar wraps its lines only if ES_AUTOHSCROLL is
    // off; a single-line box needs it to take text wider than itself.
    if (!hScroll) (multiLine ? remove : add) |= ES_AUTOHSCROLL;
    (vScroll ? add : remove) |= WS_VSCROLL;
    ModifyStyle(remove, add, mHwnd ? SWP_FRAMECHANGED : 0);
}

} // namespace win
} // namespace kq
