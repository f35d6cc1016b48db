/*
 * Keeps the keyboard focus of a tab page across hiding and showing. Hiding stores the focused
 * window if it lies inside the page, and showing hands the focus back to it. Text and icon changes
 * go on to the parent tab control.
 */
#include "win/TabPage.h"

#include "win/TabControl.h"

namespace kq {
namespace win {

TabPage::TabPage() : mFocusWnd(nullptr) {
    SetText(u"TabPage");
    mBounds = RECT{0, 0, 100, 100};
    mLayoutBounds = mBounds;
    mStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    mBackColor = GetSysColor(COLOR_BTNFACE);
    mBackColor2 = RGB(214, 212, 207);
    mTextColor2 = RGB(255, 0, 0);
    mTextColor = GetSysColor(COLOR_BTNTEXT);
}

void TabPage::Update() {
    // Read before the base update, which may clear the bits tested below.
    unsigned pending = mPending;
    Container::Update();
    if ((pending & (kPendingText | kPendingIcon)) && mCreated)
        if (TabControl* tabs = dynamic_cast<TabControl*>(mParent)) tabs->RefreshTab(this);
}

bool TabPage::GetVisible() { return mVisible; }

void TabPage::RememberFocus() {
    HWND focus = GetFocus();
    if (mHwnd && focus && IsChild(mHwnd, focus)) mFocusWnd = focus;
}

void TabPage::SetVisible(bool visible) {
    if (!visible) RememberFocus();
    Container::SetVisible(visible);
    if (!visible || !mHwnd) return;
    HWND parent = mParent ? mParent->GetHandle() : nullptr;
    // A focus on the tab control itself stays there.
    if (parent && GetFocus() == parent) return;
    // The remembered window may have been destroyed or moved to another parent meanwhile, so the
    // handle is tested before use.
    if (mFocusWnd && IsWindow(mFocusWnd) && IsChild(mHwnd, mFocusWnd)) {
        ::SetFocus(mFocusWnd);
        return;
    }
    mFocusWnd = nullptr;
    if (GetFocus() && IsChild(mHwnd, GetFocus())) return;
    // only when the focus was on the page that is going away
    HWND focus = GetFocus();
    if (!focus || (parent && IsChild(parent, focus))) Focus(false);
}

void TabPage::OnVisibleChanged(WinMessage& m) {
    if (m.wParam == 0) RememberFocus();
    Container::OnVisibleChanged(m);
}

} // namespace win
} // namespace kq
