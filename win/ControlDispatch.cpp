/*
 * Carries a message that Windows sends to a framework window to the control behind it, and from
 * there to a typed handler. StaticWindowProc finds the control, records the message in the thread
 * state and calls WndProc, which picks the handler. Handlers answer through the handled and result
 * fields of the WinMessage; WM_NCDESTROY aside, a message still unhandled after the switch goes to
 * DefWndProc. Direct and forwarded mouse input meet in DispatchMouse. Exceptions end in
 * StaticWindowProc, because they must not unwind through the system code that called it.
 */
#include "win/Control.h"

#include "core/Exception.h"
#include "win/WinLog.h"

namespace kq {
namespace win {

// Control, message dispatch: the window procedure every framework window has,
// the switch from message to typed handler, and the default processing.

namespace {

// Keeps just the three button bits: MK_LBUTTON | MK_SHIFT gives kMouseLeft, and no button held
// gives 0.
unsigned MouseButtons(WPARAM keys) {
    unsigned b = 0;
    if (keys & MK_LBUTTON) b |= kMouseLeft;
    if (keys & MK_RBUTTON) b |= kMouseRight;
    if (keys & MK_MBUTTON) b |= kMouseMiddle;
    return b;
}

} // namespace

LRESULT CALLBACK Control::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        AppThreadState* ts = App::GetThreadState();
        Control* c;
        // A run of messages for one window skips the lookup. A failed lookup is stored as null,
        // which fails the second test, so that window is looked up again next time.
        if (hwnd == ts->mLastHwnd && ts->mLastControl) {
            c = ts->mLastControl;
        } else {
            c = FindControl(hwnd);
            ts->mLastHwnd = hwnd;
            ts->mLastControl = c;
        }
        // Nested messages overwrite these three fields and nothing here restores them, so after a
        // SendMessage they describe the inner message.
        ts->mCurMsg = msg;
        ts->mCurWParam = wParam;
        ts->mCurLParam = lParam;
        if (c) {
            WinMessage m(hwnd, msg, wParam, lParam);
            return c->WndProc(m);
        }
        LogWarn(u"[Control::StaticWindowProc]mapWins->ContainsKey(hWnd),not exist control for [%d]!",
                static_cast<int>(reinterpret_cast<INT_PTR>(hwnd)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    } catch (Exception& e) {
        // The message is answered with 0 and gets no default processing after a throw.
        LogFatal(u"[Control::StaticWindowProc]Exception Error!");
        KeepPendingError(e);
        return 0;
    } catch (...) {
        LogFatal(u"[Control::StaticWindowProc]Error!");
        return 0;
    }
}

// ---- dispatch ---------------------------------------------------------------

LRESULT Control::WndProc(WinMessage& m) {
    WPARAM w = m.wParam;
    LPARAM l = m.lParam;
    switch (m.msg) {
    case WM_CREATE: OnCreate(m); break;
    // OnDestroy sets this flag, so a second WM_DESTROY raises no second event and goes straight to
    // default processing.
    case WM_DESTROY: if (!(mStyleOptions & kOptDestroyNotified)) OnDestroy(m); break;
    case WM_MOVE: OnMove(m); break;
    case WM_SIZE: OnResize(m); break;
    case WM_SETFOCUS: OnGotFocus(m); OnEnter(m); break;
    case WM_KILLFOCUS: OnLostFocus(m); OnLeave(m); break;
    case WM_ENABLE: OnEnabledChanged(m); break;
    case WM_SETTEXT: OnTextChanged(m); break;
    case WM_PAINT: OnPaint(m); break;
    case WM_ERASEBKGND: OnEraseBackground(m); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(m); break;
    case WM_SHOWWINDOW: OnVisibleChanged(m); break;
    case WM_FONTCHANGE: case WM_SETFONT: OnFontChanged(m); break;
    case WM_SETCURSOR: case WM_PARENTNOTIFY: OnSetCursor(m); break;
    case WM_DRAWITEM: OnDrawItem(m); break;
    case WM_MEASUREITEM: OnMeasureItem(m); break;
    case WM_DELETEITEM: OnDeleteItem(m); break;
    case WM_VKEYTOITEM: OnVKeyToItem(m); break;
    case WM_CHARTOITEM: OnCharToItem(m); break;
    case WM_COMPAREITEM: OnCompareItem(m); break;
    case WM_NOTIFY: OnNotify(m); break;
    case WM_CONTEXTMENU: ContextMenuRequest(m); break;
    case WM_STYLECHANGED: OnStyleChanged(m); break;
    // Returning here skips the handled test below, which could call DefWndProc on a deleted
    // object; m belongs to the caller and is still valid.
    case WM_NCDESTROY: OnNcDestroy(m); return m.result;  // the object may be gone now
    // This handler never sees m, so it cannot mark the message handled itself.
    case WM_NCCALCSIZE: OnNcCalcSize(w, l); break;
    case WM_NCHITTEST: OnNcHitTest(m); break;
    // The bool result can be dropped because ProcessKeyMessage also leaves its answer in
    // m.handled.
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: ProcessKeyMessage(m); break;
    case WM_COMMAND: OnWmCommand(m); break;
    case WM_SYSCOMMAND: OnSysCommand(m); break;
    case WM_TIMER: OnWmTimer(m); break;
    case WM_HSCROLL: case WM_VSCROLL: ScrollRequest(m, reinterpret_cast<HWND>(l), m.msg == WM_HSCROLL); break;
    case WM_INITMENUPOPUP: OnInitMenuPopup(m); break;
    case WM_MENUSELECT: OnMenuSelect(m); break;
    case WM_MENUCHAR: MenuChar(m); break;
    case WM_CTLCOLOREDIT: OnCtlColor(m); break;
    // The casts to short keep the sign: during capture the pointer may be left of the client area,
    // and a low word of 0xFFFB must read as -5, not 65531.
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_LBUTTONDBLCLK: DispatchMouse(m, m.msg, static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)), MouseButtons(w)); break;
    case WM_ENTERMENULOOP: OnEnterMenuLoop(m); break;
    case WM_EXITMENULOOP: OnExitMenuLoop(m); break;
    case WM_MOVING: OnMoving(m); break;
    case WM_MOUSEHOVER: OnMouseHover(m); break;
    case WM_MOUSELEAVE: OnMouseLeave(m); break;
    case WM_KQ_NOTIFY: OnFrameworkNotify(m); break;
    case WM_KQ_DEFERUPDATE: OnDeferredUpdate(m); break;
    default: break;
    }
    return m.handled ? m.result : DefWndProc(m);
}

// A scroll bar control of its own gets the message; otherwise the window scrolls.
void Control::ScrollRequest(WinMessage& m, HWND bar, bool horizontal) {
    // For the window's own scroll bars lParam is 0, so bar is null.
    if (bar)
        ReflectMessage(bar, m);
    else
        OnScroll(m, horizontal);
}

void Control::ContextMenuRequest(WinMessage& m) {
    POINT p = {static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    // A request from the keyboard has lParam -1, which would unpack to the point (-1, -1); the
    // cursor position stands in. Either way the point is in screen coordinates, unlike those in
    // DispatchMouse.
    if (m.lParam == -1) GetCursorPos(&p);
    MouseArgs e(m, kMouseRight, p.x, p.y);
    OnContextMenu(e);
}

// WM_KQ_NOTIFY reaching a control: only a forwarded mouse message is acted on.
void Control::OnFrameworkNotify(WinMessage& m) {
    if (m.wParam == kNotifyMouseAtCursor) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(mHwnd, &p);
        // The low word of lParam names the mouse message. No button state comes with it, so a
        // forwarded move reports 0; presses and releases name their button themselves.
        DispatchMouse(m, LOWORD(m.lParam), p.x, p.y, 0);
    }
    m.handled = true;
    m.result = 0;
}

// WM_KQ_DEFERUPDATE: requests that piled up run one Update.
void Control::OnDeferredUpdate(WinMessage& m) {
    MSG drop;
    // Emptying the queue before Update turns three posted requests into one pass, while a request
    // posted during Update stays queued and gets its own.
    while (PeekMessage(&drop, mHwnd, WM_KQ_DEFERUPDATE, WM_KQ_DEFERUPDATE, PM_REMOVE)) {}
    mPending |= kPendingDeferred;
    Update();
    m.handled = true;
}

// For a move, buttons is the set held down; for a press or release it is ignored and the event
// carries the one button that changed.
void Control::DispatchMouse(WinMessage& m, UINT mouseMsg, int x, int y, unsigned buttons) {
    switch (mouseMsg) {
    case WM_MOUSEMOVE: { MouseArgs e(m, buttons, x, y); OnMouseMove(e); break; }
    case WM_LBUTTONDOWN: { MouseArgs e(m, kMouseLeft, x, y); OnMouseDown(e); break; }
    case WM_RBUTTONDOWN: { MouseArgs e(m, kMouseRight, x, y); OnMouseDown(e); break; }
    case WM_LBUTTONUP: { MouseArgs e(m, kMouseLeft, x, y); OnMouseUp(e); break; }
    case WM_RBUTTONUP: { MouseArgs e(m, kMouseRight, x, y); OnMouseUp(e); break; }
    case WM_LBUTTONDBLCLK: OnDoubleClick(m); break;
    default: break;
    }
}

LRESULT Control::DefWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC prev = *GetPrevWndProcRef();
    // A stored previous procedure must be reached through CallWindowProc, since the value may be a
    // handle rather than a plain function address.
    if (prev) return CallWindowProc(prev, mHwnd, msg, wParam, lParam);
    return DefWindowProc(mHwnd, msg, wParam, lParam);
}

LRESULT Control::DefWndProc(WinMessage& m) {
    // This fills in the result but leaves handled alone. A handler that calls it early must set
    // handled, or WndProc runs the default processing a second time.
    m.result = DefWndProc(m.msg, m.wParam, m.lParam);
    return m.result;
}

} // namespace win
} // namespace kq
