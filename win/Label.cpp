/*
 * Runs a static control with an optional icon. SetIcon stores the icon and marks it pending; once
 * the window exists, Update passes it on through CreateChildren, and mShownIcon records what was
 * sent so the same icon is not sent twice.
 */
#include "win/Label.h"

#include "win/OwnerDraw.h"

namespace kq {
namespace win {

Label::Label() : mIcon(nullptr), mShownIcon(nullptr) {
    SetWindowClass(u"Static");
    SetText(u"Label");
    SetBoundsAndLayout(0, 0, 19, 12);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_EDITCONTROL);
    SetExStyle(WS_EX_NOPARENTNOTIFY);
}

Str Label::GetTypeName() const { return Str(u"kq::win::Label"); }

void Label::SetIcon(HICON icon) {
    mIcon = icon;
    mPending |= kPendingIcon;
    Update();
}

void Label::Update() {
    if (!mCreated) return;
    // Read before Control::Update, so the test below does not depend on what that call does to
    // mPending.
    bool iconChanged = (mPending & kPendingIcon) != 0;
    Control::Update();
    if (iconChanged) {
        CreateChildren();
        InvalidateRect(mHwnd, nullptr, TRUE);
    }
}

void Label::CreateChildren() {
    Control::CreateChildren();
    // Without a window the icon just stays stored until the next call.
    if (!mHwnd || mIcon == mShownIcon) return;
    // STM_SETICON; an icon the window made itself (from a resource) is ours to free
    HICON old = reinterpret_cast<HICON>(SendMessage(mHwnd, STM_SETICON, reinterpret_cast<WPARAM>(mIcon), 0));
    if (old && old != mShownIcon && old != mIcon) DestroyIcon(old);
    mShownIcon = mIcon;
}

void Label::OnReflected(WinMessage& m) {
    if (m.msg != WM_DRAWITEM) return;
    DrawOwnerItem(this, *reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam));
    m.result = TRUE;
    m.handled = true;
}

} // namespace win
} // namespace kq
