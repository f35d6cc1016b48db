/*
 * Keeps a control's fields and its window in step over the control's whole life. Before the window
 * exists, setters only store values, which creation later reads; afterwards they also change the
 * window, and some getters read back from it. Some changes are marked as bits in mPending and
 * applied by Update, which does nothing until the control is created. Disposal runs children
 * first, and the destructor then deletes the children, the window and the GDI objects. FindControl
 * leads from a window handle back to its object.
 */
#include "win/Control.h"

#include "settings/IniDoc.h"
#include "win/FormFrame.h"
#include "win/WinText.h"

namespace kq {
namespace win {

// No window is made here. The -1 in the preferred size means that nothing has been measured yet.
Control::Control()
    : mHwnd(nullptr), mAnchor(0), mDockFlags(kDockNone), mTabIndex(0), mMinPos{0, 0},
      mParent(nullptr), mChildHost(nullptr), mContextMenu(nullptr), mFont(nullptr),
      mBounds{0, 0, 75, 23}, mLayoutBounds{0, 0, 75, 23}, mClassName(u"kqWnd"),
      mStyle(WS_CHILD | WS_VISIBLE), mExStyle(0), mBehaviour(0), mStyleOptions(kOptContextToParent),
      mState(0), mTextFormat(DT_VCENTER | DT_SINGLELINE), mClassStyle(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
      mPosFlags(SWP_NOZORDER | SWP_FRAMECHANGED), mCommonClasses(0), mMenuOrId(0), mBackBrush(nullptr),
      mBackColor(GetSysColor(COLOR_BTNFACE)), mTextColor(GetSysColor(COLOR_BTNTEXT)),
      mBackColor2(GetSysColor(COLOR_BTNFACE)), mTextColor2(GetSysColor(COLOR_BTNTEXT)),
      mChildren(nullptr), mPrevWndProc(nullptr), mMinSize{0, 0}, mPadding{3, 1, 3, 1},
      mVisible(true), mHandleCreated(false), mCreated(false), mHoverCount(0),
      mPreferredSize{-1, -1}, mPreferredKey(-1) {}

Control::~Control() {
    // The derived parts are already destroyed at this point, so the flag makes Dispose call the
    // base OnDestroy directly.
    mDeleting = true;
    Control::Dispose();
    if (mChildren) {
        while (mChildren->GetCount() > 0) {
            int last = mChildren->GetCount() - 1;
            // The child is taken off the list and loses its parent before it is deleted, so its
            // destructor does not reach back into this list while the loop runs.
            Control* child = mChildren->GetAt(last);
            mChildren->RemoveAt(last);
            child->mParent = nullptr;
            delete child;
        }
        delete mChildren;
        mChildren = nullptr;
    }
    Control::DestroyHandle();
    // A parent owns its children: one that is deleted on its own leaves the
    // parent's list, so the parent never deletes it a second time.
    if (mParent && mParent->mChildren) mParent->mChildren->Remove(this);
    if (FormFrame* frame = dynamic_cast<FormFrame*>(mParent)) frame->ForgetOwned(this);
    mParent = nullptr;
    if (mFont) DeleteObject(mFont);
    if (mBackBrush) DeleteObject(mBackBrush);
    // For a child window this field is a control id, not a menu. IsMenu is asked because
    // destroying a window also destroys the menu attached to it.
    if (mMenuOrId && !(mStyle & WS_CHILD) && IsMenu(reinterpret_cast<HMENU>(mMenuOrId)))
        DestroyMenu(reinterpret_cast<HMENU>(mMenuOrId));
}

// ---- Object ---------------------------------------------------------------

void Control::Dispose() {
    // Asks the base and not the override below, which is also true once the window has gone; such
    // a control must still run its disposal.
    if (Object::IsDisposed()) return;
    if (mChildren)
        for (int i = mChildren->GetCount() - 1; i >= 0; --i) mChildren->GetAt(i)->Dispose();
    if (!(mStyleOptions & kOptDestroyNotified)) {
        WinMessage m(mHwnd, WM_KQ_NOTIFY, kNotifyDisposing, 0);
        if (mDeleting)
            Control::OnDestroy(m);
        else
            OnDestroy(m);
    }
    Object::Dispose();
    mHandleCreated = false;
}

bool Control::IsDisposed() const {
    // A control that was never created does not count as disposed for lack of a window.
    return Object::IsDisposed() || (mCreated && (!mHwnd || !IsWindow(mHwnd)));
}

Str Control::GetTypeName() const { return Str(u"kq::win::Control"); }

// ---- Component --------------------------------------------------------------

const wchar* Control::GetText() {
    if (mHandleCreated && mHwnd) {
        Str s = GetWindowStr(mHwnd);
        // The copy replaces the previous text, so a pointer returned earlier is no longer valid
        // after another call while the window exists.
        wchar* copy = DupText(s.GetWide());
        FreeText(mText);
        mText = copy;
    }
    return mText;
}

void Control::Update() {
    if (!mCreated) return;
    // Taken first: applying a change sends messages that mark and update again.
    unsigned pending = mPending;
    mPending = 0;
    // Registered for tips: the pointer's rest and leave reach the form through
    // hover tracking (notifications 4 and 5). Tips set before the window
    // existed register with its creation, as creating drops what was pending.
    if ((pending & kPendingCreated) && (mTips || mTipsExt)) mStyleOptions |= kOptHover;
    if ((pending & (kPendingTips | kPendingTipsExt)) && (mTips || mTipsExt)) {
        mStyleOptions |= kOptHover;
    } else if ((mBehaviour & kBehaveAutoSize) && (pending & kPendingWindowText)) {
        CalcBounds(true);
    }
    if (pending & kPendingText) {
        // Drops the cached width, since it was measured for the old text.
        mPreferredSize.cx = -1;
        if (mHwnd) SetWindowText(mHwnd, WinText(mText ? mText : u""));
    }
}

void Control::SetLang(IniDoc& doc, const Str& path) {
    // Update runs only if a text was applied, but the children are visited in either case.
    if (ApplyLangTexts(doc, path)) Update();
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* child = mChildren->GetAt(i);
        child->SetLang(doc, ChildPath(path, child));
    }
}

// ---- visibility, enabled state, style, colours ------------------------------

int Control::GetTextLength() {
    if (mHwnd) return GetWindowTextLength(mHwnd);
    return TextLen(mText);
}

void Control::SetText(const Str& text) {
    // A null string is passed on as a null pointer, so it is not turned into an empty text.
    if (text.IsNull()) {
        SetText(static_cast<const wchar*>(nullptr));
        return;
    }
    Str wide(kCodePageUtf16, text);
    SetText(wide.GetWide());
}

bool Control::GetVisible() { return mVisible; }

void Control::SetVisible(bool visible) {
    // Stored even without a window: creation turns it into WS_VISIBLE or removes that bit.
    mVisible = visible;
    if (mHwnd) ShowWindow(mHwnd, visible ? SW_SHOW : SW_HIDE);
}

void Control::Show() {
    if (!mHwnd) CreateHandle();
    SetVisible(true);
}

bool Control::IsEnabled() {
    if (mHwnd) return IsWindowEnabled(mHwnd) != FALSE;
    return !(mStyle & WS_DISABLED);
}

void Control::SetEnabled(bool enabled) {
    if (mHwnd) {
        EnableWindow(mHwnd, enabled);
        mPending |= kPendingEnabled;
        Update();
    } else if (enabled) {
        // Without a window only the style bit changes, and creation passes it on.
        mStyle &= ~WS_DISABLED;
    } else {
        mStyle |= WS_DISABLED;
    }
}

unsigned Control::GetStyle() {
    // The window's own style wins over the stored one, as Windows changes bits such as WS_VISIBLE
    // and WS_DISABLED itself.
    if (mHwnd) mStyle = static_cast<unsigned>(GetWindowLongPtr(mHwnd, GWL_STYLE));
    return mStyle;
}

unsigned Control::GetExStyle() {
    if (mHwnd) mExStyle = static_cast<unsigned>(GetWindowLongPtr(mHwnd, GWL_EXSTYLE));
    return mExStyle;
}

void Control::ModifyStyle(unsigned remove, unsigned add, UINT posFlags) {
    // Bits to add are set last, so a bit named in both arguments ends up set. For example,
    // 0x50000000 (WS_CHILD and WS_VISIBLE) with WS_VISIBLE removed and WS_DISABLED added becomes
    // 0x48000000.
    mStyle = (GetStyle() & ~remove) | add;
    if (!mHwnd) return;
    SetWindowLongPtr(mHwnd, GWL_STYLE, static_cast<LONG_PTR>(mStyle));
    // Windows caches frame data, so a changed border shows only after a call with
    // SWP_FRAMECHANGED. The zero position and size are ignored because of the added flags.
    if (posFlags)
        SetWindowPos(mHwnd, nullptr, 0, 0, 0, 0, posFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::ModifyExStyle(unsigned remove, unsigned add, UINT posFlags) {
    mExStyle = (GetExStyle() & ~remove) | add;
    if (!mHwnd) return;
    SetWindowLongPtr(mHwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(mExStyle));
    if (posFlags)
        SetWindowPos(mHwnd, nullptr, 0, 0, 0, 0, posFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetBackColor(COLORREF color) {
    mBackColor = color;
    if (mHwnd) {
        // The control owns this brush; without the delete, each colour change would leak a GDI
        // object.
        if (mBackBrush) DeleteObject(mBackBrush);
        mBackBrush = CreateSolidBrush(color);
        InvalidateRect(mHwnd, nullptr, TRUE);
    }
    mPending |= kPendingBackColor;
    Update();
}

void Control::SetTextColor(COLORREF color) {
    mTextColor = color;
    if (mHwnd) InvalidateRect(mHwnd, nullptr, TRUE);
}

void Control::SetBackColor2(COLORREF color) {
    mBackColor2 = color;
    // Repaints without erasing the background first, unlike the two setters above.
    if (mHwnd) InvalidateRect(mHwnd, nullptr, FALSE);
}

void Control::SetTextColor2(COLORREF color) {
    mTextColor2 = color;
    if (mHwnd) InvalidateRect(mHwnd, nullptr, FALSE);
}

HFONT Control::GetFont() {
    // Made on first use and kept until the destructor deletes it, so callers must not delete the
    // handle.
    if (!mFont) mFont = CreateDefaultFont();
    return mFont;
}

void Control::PostUpdate() {
    if (mHwnd) PostMessage(mHwnd, WM_KQ_DEFERUPDATE, 0, 0);
}

// ---- lookups ----------------------------------------------------------------

Control* FindControl(HWND hwnd) {
    if (!hwnd) return nullptr;
    WinMap& wins = App::GetWins();
    // A negative index means the window has no entry, as with windows that were not bound to a
    // control.
    int at = wins.IndexOf(hwnd);
    return at >= 0 ? wins.GetValue(at) : nullptr;
}

bool ReflectMessage(HWND hwnd, WinMessage& m) {
    Control* c = FindControl(hwnd);
    if (!c) return false;
    // The result only tells that a control was found; whether it dealt with the message is left in
    // m.
    c->OnReflected(m);
    return true;
}

} // namespace win
} // namespace kq
