/*
 * Tracks a popup menu at a screen point, against the given control's window or, when there is
 * none, against a hidden popup window. That window is made on the first call that needs it and
 * reused until the destructor deletes it. The drop-down interface takes the same path through
 * ShowAt, and can click the first entry without showing the menu.
 */
#include "win/ContextMenu.h"

#include "core/Exception.h"
#include "win/Control.h"
#include "win/MenuItem.h"
#include "win/WinLog.h"

namespace kq {
namespace win {

ContextMenu::ContextMenu() : mTrackFlags(0), mHiddenOwner(nullptr), mHiddenHwnd(nullptr) { mKind = kMenuPopup; }

ContextMenu::~ContextMenu() {
    // At exit the application may have deleted the window already: only a
    // window still registered as ours is deleted here.
    if (mHiddenOwner && mHiddenHwnd && FindControl(mHiddenHwnd) == mHiddenOwner) delete mHiddenOwner;
    mHiddenOwner = nullptr;
}

Str ContextMenu::GetTypeName() const { return Str(u"kq::win::ContextMenu"); }

void ContextMenu::Show(Control* owner, int x, int y) {
    if (Count() == 0) return;
    HMENU menu = BuildHandle();
    if (!menu) {
        const wchar* text = u"ContextMenu::Show, create HMENU Failed.";
        LogFatal(text);
        throw UserException(text);
    }
    if (owner && owner->GetHandle()) {
        HWND w = owner->GetHandle();
        TrackPopupMenu(menu, mTrackFlags, x, y, 0, w, nullptr);
        SendMessage(w, WM_EXITMENULOOP, TRUE, 0);
        PostMessage(w, WM_NULL, 0, 0);
        return;
    }
    // The stored pointer is compared but not followed here, because the control may be gone
    // already; a new hidden window then replaces it.
    if (!mHiddenOwner || !mHiddenHwnd || FindControl(mHiddenHwnd) != mHiddenOwner) {
        // a window of no size: it only owns the menu, nobody should see it
        mHiddenOwner = new Control();
        mHiddenOwner->SetStyle(WS_POPUP);
        mHiddenOwner->SetExStyle(WS_EX_TOOLWINDOW);
        mHiddenOwner->SetVisible(false);
        mHiddenOwner->SetBoundsAndLayout(0, 0, 0, 0);
        mHiddenOwner->CreateHandle();
        mHiddenHwnd = mHiddenOwner->GetHandle();
    }
    HWND w = mHiddenHwnd;
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // Windows closes a popup menu on a click elsewhere only when the owner is the foreground
    // window.
    SetForegroundWindow(w);
    TrackPopupMenu(menu, mTrackFlags, x, y, 0, w, nullptr);
    SendMessage(w, WM_EXITMENULOOP, TRUE, 0);
    PostMessage(w, WM_NULL, 0, 0);
    ShowWindow(w, SW_HIDE);
}

void ContextMenu::ClickFirstEntry() {
    MenuItem* first = GetItem(0);
    // Later entries are not tried: a disabled item or separator in first place means no click.
    if (!first || !first->GetEnabled() || first->IsSeparator()) return;
    Menu::SetCurrent(this);
    first->PerformClick(nullptr);
}

} // namespace win
} // namespace kq
