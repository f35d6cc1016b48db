/*
 * Turns messages already sorted by WndProc into events for subscribers, with the state changes
 * that belong to them. Where the window itself must change first, as with text and font, the
 * handler runs DefWndProc, sets handled, marks a bit in mPending, calls Update and then raises the
 * event. Messages that a child caused are passed back to that child by OnWmCommand, OnNotify and
 * the item handlers. Hover is a small state machine shared by HoverTrack, OnMouseMove and
 * OnWmTimer through two flags in mStyleOptions and mHoverCount.
 */
#include "win/Control.h"

#include "win/Geometry.h"

namespace kq {
namespace win {

// Control, the event handlers in slot order: each does the base's work for its
// message, then raises its event.

void Control::OnClick(WinMessage& m) { Click.Invoke(this, &m); }

void Control::OnWmCommand(WinMessage& m) {
    HWND from = reinterpret_cast<HWND>(m.lParam);
    if (from) {
        if (Control* c = FindControl(from)) {
            // Default processing comes first so that the child's OnCommand has the last word on
            // m.result. A sender without a Control is left unhandled and gets the default later.
            DefWndProc(m);
            m.handled = true;
            c->OnCommand(m);
        }
    } else if (HIWORD(m.wParam) == 0) {
        OnMenuCommand(m);
    }
}

void Control::OnCommand(WinMessage&) {}

void Control::OnControlAdded(Control* child) {
    // A child window needs an existing parent window. If this control has none yet, creation
    // waits; OnCreate calls CreateChildren once the handle exists.
    if (mHwnd && !child->mHwnd) child->CreateHandle();
    ControlAdded.Invoke(this, child);
}

void Control::OnControlRemoved(Control* child) { ControlRemoved.Invoke(this, child); }

void Control::OnSetCursor(WinMessage& m) { SetCursor.Invoke(this, &m); }
void Control::OnDoubleClick(WinMessage& m) { DoubleClick.Invoke(this, &m); }

void Control::OnCtlColor(WinMessage& m) {
    HWND target = reinterpret_cast<HWND>(m.lParam);
    // The message goes to the parent, with the child's handle in lParam, so the colours come from
    // the child's control and not from this one.
    Control* c = (target == mHwnd) ? this : FindControl(target);
    if (!c) return;
    HDC dc = reinterpret_cast<HDC>(m.wParam);
    ::SetTextColor(dc, c->mTextColor);
    ::SetBkColor(dc, c->mBackColor);
    // The brush is made on first use and kept: Windows paints with it after this handler returns
    // and does not free it. It keeps the colour it was made with, so a change of mBackColor takes
    // effect once mBackBrush is replaced.
    if (!c->mBackBrush) c->mBackBrush = CreateSolidBrush(c->mBackColor);
    m.result = reinterpret_cast<LRESULT>(c->mBackBrush);
    m.handled = true;
}

void Control::OnEnabledChanged(WinMessage& m) { EnabledChanged.Invoke(this, &m); }
void Control::OnGotFocus(WinMessage& m) { GotFocus.Invoke(this, &m); }

void Control::OnFontChanged(WinMessage& m) {
    // The window has to take the font before Update and the subscribers look at it.
    DefWndProc(m);
    m.handled = true;
    mPending |= kPendingFont;
    Update();
    FontChanged.Invoke(this, &m);
}

void Control::OnEnter(WinMessage& m) { Enter.Invoke(this, &m); }

void Control::OnCreate(WinMessage& m) {
    // Two flags bracket creation: mHandleCreated says the handle can be used, mCreated that font
    // and children are in place too. Code run by the steps between them, such as HandleCreated
    // subscribers, sees the first without the second.
    mHandleCreated = true;
    DefWndProc(m);
    m.handled = true;
    HandleCreated.Invoke(this, &m);
    // This re-enters OnFontChanged, so Update already runs once here while mCreated is still
    // false.
    SendMessage(mHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);
    if (mStyle & WS_DISABLED) EnableWindow(mHwnd, FALSE);
    CreateChildren();
    mPending |= kPendingCreated;
    mCreated = true;
    Update();
}

void Control::OnDestroy(WinMessage& m) {
    mStyleOptions |= kOptDestroyNotified;
    HandleDestroyed.Invoke(this, &m);
}

void Control::OnKeyDown(WinMessage& m) { KeyDown.Invoke(this, &m); }
void Control::OnKeyPress(WinMessage& m) { KeyPress.Invoke(this, &m); }
void Control::OnKeyUp(WinMessage& m) { KeyUp.Invoke(this, &m); }
void Control::OnLostFocus(WinMessage& m) { LostFocus.Invoke(this, &m); }
void Control::OnLocationChanged() { LocationChanged.Invoke(this, nullptr); }
void Control::OnLeave(WinMessage& m) { Leave.Invoke(this, &m); }
void Control::OnMouseDown(MouseArgs& e) { MouseDown.Invoke(this, &e); }

void Control::OnMouseEnter(WinMessage& m) {
    // The active form hears of the tip before subscribers do. The pointer is converted to
    // Component* before it becomes an integer, so the receiver must cast it back to that same
    // type.
    if (mTips || mTipsExt) {
        if (HWND form = App::GetActiveFormWindow())
            SendMessage(form, WM_KQ_NOTIFY, kNotifyTipEnter, reinterpret_cast<LPARAM>(static_cast<Component*>(this)));
    }
    MouseEnter.Invoke(this, &m);
}

void Control::OnMouseHover(WinMessage& m) { MouseHover.Invoke(this, &m); }

void Control::OnMouseLeave(WinMessage& m) {
    if (mTips || mTipsExt) {
        if (HWND form = App::GetActiveFormWindow())
            SendMessage(form, WM_KQ_NOTIFY, kNotifyTipLeave, reinterpret_cast<LPARAM>(static_cast<Component*>(this)));
    }
    MouseLeave.Invoke(this, &m);
}

// Returns true just for the move that enters the control; later moves find kOptMouseInside set
// until OnWmTimer clears it.
bool Control::HoverTrack(int x, int y) {
    if (mStyleOptions & kOptMouseInside) return false;
    RECT b = GetBounds();
    // Right and bottom edges are outside: a control 100 wide accepts x from 0 to 99.
    bool inside = x >= 0 && y >= 0 && x < Width(b) && y < Height(b);
    // With the mouse captured, moves arrive from outside the window too, and those must not count
    // as entering.
    if (GetCapture() == mHwnd && !inside) return false;
    mStyleOptions |= kOptMouseInside;
    if (!(mStyleOptions & kOptHoverTimer)) {
        mStyleOptions |= kOptHoverTimer;
        // Starting at 3 makes the first tick, after about 100 ms, count to 4 and post a hover at
        // once. The count then restarts at 0 and passes 2 on every third tick, about 300 ms apart.
        mHoverCount = 3;
        SetTimer(mHwnd, kHoverTimerId, 100, nullptr);
    }
    return true;
}

void Control::OnMouseMove(MouseArgs& e) {
    // MouseEnter is raised before the first MouseMove inside the control.
    if ((mStyleOptions & kOptHover) && HoverTrack(e.x, e.y)) OnMouseEnter(e.message);
    MouseMove.Invoke(this, &e);
}

void Control::OnTimer(WinMessage& m) { Timer.Invoke(this, &m); }

void Control::OnWmTimer(WinMessage& m) {
    if (m.wParam != kHoverTimerId) {
        OnTimer(m);
        return;
    }
    m.handled = true;
    POINT p;
    GetCursorPos(&p);
    // Leaving is noticed by polling, so it may come a tick late. A child window under the cursor
    // also counts as having left, because WindowFromPoint returns the child.
    if (WindowFromPoint(p) == mHwnd && (mStyleOptions & kOptMouseInside)) {
        if (++mHoverCount > 2) {
            mHoverCount = 0;
            PostMessage(mHwnd, WM_MOUSEHOVER, 0, 0);
        }
    } else {
        KillTimer(mHwnd, kHoverTimerId);
        PostMessage(mHwnd, WM_MOUSELEAVE, 0, 0);
        // Clearing both flags lets the next move enter again and start a new timer.
        mStyleOptions &= ~(kOptMouseInside | kOptHoverTimer);
    }
}

void Control::OnMouseUp(MouseArgs& e) { MouseUp.Invoke(this, &e); }
void Control::OnMove(WinMessage& m) { Move.Invoke(this, &m); }
void Control::OnMoving(WinMessage& m) { Moving.Invoke(this, &m); }

void Control::OnNotify(WinMessage& m) {
    Notify.Invoke(this, &m);
    // Subscribers of this control come first; if they leave the message unhandled, it goes back to
    // the control that sent it.
    if (!m.handled && m.lParam) ReflectMessage(reinterpret_cast<NMHDR*>(m.lParam)->hwndFrom, m);
}

void Control::OnPaint(WinMessage& m) { Paint.Invoke(this, &m); }

void Control::OnEraseBackground(WinMessage& m) {
    if (mBehaviour & kBehaveNoErase) {
        // A result of 1 tells Windows the background is done, so it does not erase it and flicker
        // is avoided.
        m.handled = true;
        m.result = 1;
    }
}

void Control::OnResize(WinMessage& m) {
    Resize.Invoke(this, &m);
    // Called for its side effect: it refreshes mBounds from the window, and LayoutChildren works
    // out the growth from mBounds.
    GetBounds();
    LayoutChildren();
}

void Control::OnSizeChanged() { SizeChanged.Invoke(this, nullptr); }

void Control::OnStyleChanged(WinMessage& m) {
    mPending |= kPendingStyle;
    Update();
    StyleChanged.Invoke(this, &m);
}

void Control::OnSysColorChange(WinMessage& m) { SystemColorsChanged.Invoke(this, &m); }

void Control::OnTextChanged(WinMessage& m) {
    // The default processing stores the new text in the window, so it must run before Update and
    // before subscribers read the text.
    DefWndProc(m);
    m.handled = true;
    mPending |= kPendingWindowText;
    Update();
    TextChanged.Invoke(this, &m);
}

void Control::OnVisibleChanged(WinMessage& m) {
    // A show or hide caused by the parent (lParam names the reason) changes
    // the window's state, not the wanted visibility.
    if (m.lParam == 0) mVisible = (m.wParam == 1);
    mPending |= kPendingVisible;
    Update();
    VisibleChanged.Invoke(this, &m);
}

void Control::OnSysCommand(WinMessage& m) { SysCommand.Invoke(this, &m); }
void Control::OnNextControlQuery(NextControlArgs& q) { NextControlQuery.Invoke(this, &q); }
void Control::OnScroll(WinMessage&, bool) {}
void Control::OnReflected(WinMessage&) {}
void Control::OnNcHitTest(WinMessage&) {}

void Control::OnCompareItem(WinMessage& m) {
    COMPAREITEMSTRUCT* c = reinterpret_cast<COMPAREITEMSTRUCT*>(m.lParam);
    // The struct names the item's control, which gets the message back from its parent.
    if (c) ReflectMessage(c->hwndItem, m);
}

void Control::OnDeleteItem(WinMessage& m) {
    DELETEITEMSTRUCT* d = reinterpret_cast<DELETEITEMSTRUCT*>(m.lParam);
    if (d) ReflectMessage(d->hwndItem, m);
}

// Here lParam is the list box handle itself, not a pointer to a struct.
void Control::OnCharToItem(WinMessage& m) { ReflectMessage(reinterpret_cast<HWND>(m.lParam), m); }
void Control::OnVKeyToItem(WinMessage& m) { ReflectMessage(reinterpret_cast<HWND>(m.lParam), m); }

} // namespace win
} // namespace kq
