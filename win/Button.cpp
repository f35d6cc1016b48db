/*
 * Shows a system button whose icon and check state can be set before the window exists. SetIcon
 * stores the handle and sets a pending bit, then Update passes it on through CreateChildren, which
 * sends it only when it differs from the icon last shown. Click and focus notifications arrive in
 * OnCommand, and drawing requests in OnReflected.
 */
#include "win/Button.h"

#include "win/FocusNotify.h"
#include "win/OwnerDraw.h"

namespace kq {
namespace win {

Button::Button() : mIcon(nullptr), mShownIcon(nullptr) {
    SetWindowClass(u"Button");
    SetText(u"Button");
    SetBoundsAndLayout(0, 0, 88, 21);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER);
    SetExStyle(WS_EX_NOPARENTNOTIFY);
}

Str Button::GetTypeName() const { return Str(u"kq::win::Button"); }

void Button::Update() {
    if (!mCreated) return;
    // Read before the base call, so the decision does not depend on what Control::Update leaves in
    // mPending.
    bool iconChanged = (mPending & kPendingIcon) != 0;
    Control::Update();
    if (iconChanged) {
        CreateChildren();
        InvalidateRect(mHwnd, nullptr, TRUE);
    }
}

LRESULT Button::WndProc(WinMessage& m) { return DispatchMarkingFocus<Control>(this, mOwnFocusChange, m); }

void Button::OnCommand(WinMessage& m) {
    switch (HIWORD(m.wParam)) {
    case BN_CLICKED: OnClick(m); break;
    case BN_DOUBLECLICKED: OnDoubleClick(m); break;
    // While mOwnFocusChange is set, focus notifications raise neither OnEnter nor OnLeave.
    case BN_SETFOCUS: if (!mOwnFocusChange) OnEnter(m); break;
    case BN_KILLFOCUS: if (!mOwnFocusChange) OnLeave(m); break;
    default: break;
    }
}

void Button::CreateChildren() {
    Control::CreateChildren();
    if (!mHwnd || mIcon == mShownIcon) return;
    // BM_SETIMAGE; an icon the window held that is not ours is freed
    HICON old = reinterpret_cast<HICON>(
        SendMessage(mHwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(mIcon)));
    // The previous and the new icon belong to the caller, so neither may be destroyed here.
    if (old && old != mShownIcon && old != mIcon) DestroyIcon(old);
    mShownIcon = mIcon;
}

void Button::OnReflected(WinMessage& m) {
    if (m.msg != WM_DRAWITEM) return;
    DrawOwnerItem(this, *reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam));
    m.result = TRUE;
    m.handled = true;
}

bool Button::GetChecked() {
    if (mHwnd) return SendMessage(mHwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return (mStyleOptions & kOptChecked) != 0;
}

void Button::SetChecked(bool checked) {
    if (mHwnd) {
        SendMessage(mHwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
    }
    if (checked) mStyleOptions |= kOptChecked;
    else mStyleOptions &= ~kOptChecked;
}

void Button::SetIcon(HICON icon) {
    mIcon = icon;
    mPending |= kPendingIcon;
    Update();
}

} // namespace win
} // namespace kq
