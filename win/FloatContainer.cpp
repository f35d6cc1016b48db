#include "win/FloatContainer.h"

#include "win/Dock.h"

namespace kq {
namespace win {

FloatContainer::FloatContainer(Dock* dock) : mDock(dock), mFollowing(false), mGrab{0, 0} {
    mClassName = u"kqFloatContainer";
    mStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;  // 0x84CC0000
    mExStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;                                  // 0x180
    mClassStyle = CS_DBLCLKS;
    mBounds = RECT{0, 0, 100, 31};
    mLayoutBounds = mBounds;
    mVisible = false;
}

FloatContainer::~FloatContainer() { mDock = nullptr; }

Str FloatContainer::GetTypeName() const { return Str(u"kq::win::FloatContainer"); }

LRESULT FloatContainer::WndProc(WinMessage& m) {
    switch (m.msg) {
    case WM_CLOSE:
        // a closed tool window is only hidden: the tool comes back from the menu or the saved state
        ShowWindow(mHwnd, SW_HIDE);
        mVisible = false;
        m.handled = true;
        return 0;
    case WM_ACTIVATE: {
        // the form keeps its caption active while one of its tool windows is
        MSG act = {mHwnd, m.msg, m.wParam, m.lParam, 0, {0, 0}};
        if (HWND owner = ::GetWindow(mHwnd, GW_OWNER))
            SendMessage(owner, WM_KQ_NOTIFY, kNotifyFloatActivate, reinterpret_cast<LPARAM>(&act));
        break;
    }
    case WM_NCLBUTTONDOWN:
        // the window moves under its own capture, so it can dock on the way
        if (m.wParam == HTCAPTION) {
            POINT p;
            GetCursorPos(&p);
            RECT r;
            GetWindowRect(mHwnd, &r);
            FollowPointer(POINT{p.x - r.left, p.y - r.top});
            m.handled = true;
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (mFollowing) {
            OnFollowMove();
            m.handled = true;
            return 0;
        }
        break;
    case WM_LBUTTONUP: case WM_CAPTURECHANGED:
        if (mFollowing) EndFollow();
        break;
    case WM_MOVING:
        if (mDock && mDock->OnContainerMoving()) {
            m.handled = true;
            m.result = TRUE;
            return TRUE;
        }
        break;
    default: break;
    }
    return Container::WndProc(m);
}

void FloatContainer::CreateChildren() {
    Container::CreateChildren();
    HMENU sys = GetSystemMenu(mHwnd, FALSE);
    if (sys) {
        EnableMenuItem(sys, SC_MAXIMIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        EnableMenuItem(sys, SC_SIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    }
    ApplyCloseBox();
}

void FloatContainer::FollowPointer(POINT grab) {
    if (!mHwnd) return;
    mGrab = grab;
    mFollowing = true;
    SetCapture(mHwnd);
    OnFollowMove();
}

void FloatContainer::OnFollowMove() {
    if (!(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
        EndFollow();
        return;
    }
    POINT p;
    GetCursorPos(&p);
    SetWindowPos(mHwnd, nullptr, p.x - mGrab.x, p.y - mGrab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // over a dock the tool docks, and the drag goes on in the dock
    if (mDock && mDock->OnContainerMoving()) EndFollow();
}

void FloatContainer::EndFollow() {
    if (!mFollowing) return;
    mFollowing = false;
    if (GetCapture() == mHwnd) ReleaseCapture();
}

void FloatContainer::SetVisible(bool visible) {
    mVisible = visible;
    if (mHwnd) ShowWindow(mHwnd, visible ? SW_SHOWNA : SW_HIDE);
}

void FloatContainer::ApplyCloseBox() {
    if (!mHwnd || !mDock) return;
    HMENU sys = GetSystemMenu(mHwnd, FALSE);
    if (sys)
        EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | (mDock->HasCloseBox() ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

} // namespace win
} // namespace kq
