/*
 * Turns mouse and keyboard input on a tool item into clicks, check toggles and an optional
 * drop-down menu. A press either captures the mouse, so that its release can click, or marks the
 * menu as pending. The pending menu is opened by OnPaint once the pressed look is drawn, and a
 * short timer repaints the item after it. Painting and measuring are left to the application's
 * painter, which gets the state from DrawState. Changes of text, icon or options discard the
 * measured size and ask the parent for an update.
 */
#include "win/ToolItem.h"

#include <windowsx.h>

#include <cstring>

#include "win/Painter.h"

namespace kq {
namespace win {

ToolItem::ToolItem() : mPressed(false), mMenuPending(false), mMenu(nullptr), mMeasuredWidth(-1) {
    mClassName = u"kqToolItem";
    mStyle = WS_CHILD | WS_VISIBLE;
    mExStyle = WS_EX_NOPARENTNOTIFY;
    mBounds = RECT{0, 4, 88, 21};
    mLayoutBounds = mBounds;
    mPadding = RECT{3, 2, 3, 2};
    mClassStyle = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;  // 0x8B
    mBackColor2 = RGB(0xE6, 0xE6, 0xE6);
    mTextColor2 = GetSysColor(COLOR_BTNTEXT);
    mStyleOptions |= kOptHover;
    mBehaviour = kToolAutoSize | kToolDropDown;  // 0x11
}

ToolItem::~ToolItem() {}

Str ToolItem::GetTypeName() const { return Str(u"kq::win::ToolItem"); }

void ToolItem::Update() {
    unsigned pending = mPending;
    Control::Update();
    if (!mCreated) return;
    // Uses the bits saved before the base update. The cached sizes are set to -1 first, so that
    // CalcBounds does not work from old values, and the parent is told last.
    if (pending & (kPendingText | kPendingIcon | kPendingBehaviour)) {
        // text, icon or options change the item's size, and so its tool's layout
        mPreferredSize.cx = -1;
        mMeasuredWidth = -1;
        CalcBounds(true);
        NotifyTool();
        Repaint();
    }
}

SizeI ToolItem::MeasureText(int key) {
    mPreferredKey = key;
    SizeI size = App::GetPainter()->MeasureToolItem(this, key);
    mMeasuredWidth = size.cx;
    return size;
}

void ToolItem::AdjustBounds(int& left, int& top, int&, int&, int x, int y, int, int) {
    // the measured size stands; a position given is taken as it is
    if (x != -1) left = x;
    if (y != -1) top = y;
}

void ToolItem::OnClick(WinMessage& m) {
    bool ran = false;
    // With kToolClickBeforeMenu the item's own click comes first and can stop the rest by setting
    // handled. Otherwise a menu with entries gets the click as its first entry, and the item's own
    // click runs only without such a menu. The ran flag prevents a second call.
    if (mBehaviour & kToolClickBeforeMenu) {
        Control::OnClick(m);
        ran = true;
        if (m.handled) return;
    }
    if (mMenu && mMenu->GetEntryCount() > 0) {
        mMenu->ClickFirstEntry();
        return;
    }
    if (!ran) Control::OnClick(m);
}

// A quick second click is a click of its own, not a double click.
void ToolItem::OnDoubleClick(WinMessage& m) {
    // The class has CS_DBLCLKS, so the second press arrives as a double click and must be passed
    // on as a press for its release to count.
    MouseArgs e(m, kMouseLeft, GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
    OnMouseDown(e);
    Control::OnDoubleClick(m);
}

void ToolItem::OnEnter(WinMessage& m) {
    Repaint();
    Control::OnEnter(m);
}

void ToolItem::OnKeyDown(WinMessage& m) {
    // Testing mPressed ignores the repeated key-down messages of a held space bar.
    if (m.wParam == VK_SPACE && !mPressed) {
        m.handled = true;
        if (mMenu && !(mBehaviour & kToolCheckStyle)) {
            // The menu itself opens later, from OnPaint, so DropDown handlers run before it.
            mMenuPending = true;
            DropDown.Invoke(this, &m);
        }
        mStyleOptions |= kOptMouseInside;
        mPressed = true;
        Repaint();
        return;
    }
    Control::OnKeyDown(m);
}

void ToolItem::OnKeyUp(WinMessage& m) {
    // OpenMenu clears mPressed, so letting go of the space bar after the menu has opened causes no
    // click.
    if (m.wParam == VK_SPACE && mPressed) {
        m.handled = true;
        mStyleOptions &= ~kOptMouseInside;
        mPressed = false;
        // Toggled before the click, so that click handlers see the new checked state.
        Toggle();
        Repaint();
        OnClick(m);
        return;
    }
    Control::OnKeyUp(m);
}

void ToolItem::OnLeave(WinMessage& m) {
    Repaint();
    Control::OnLeave(m);
}

void ToolItem::OnMouseDown(MouseArgs& e) {
    if (e.buttons & kMouseLeft) {
        if (CanFocus()) Focus();
        // A further press while the item still holds the capture cancels the press instead of
        // starting another.
        if (GetCapture() == mHwnd) {
            ReleaseCapture();
            mPressed = false;
            Repaint();
        } else {
            RECT r;
            GetClientRect(mHwnd, &r);
            bool arrowPart = (mBehaviour & kToolDropDown) && e.x >= r.right - kToolArrowWidth;
            // The item is pressed as a plain button if it has no menu, is a check item, or has an
            // arrow part and was hit to the left of it. Without kToolDropDown, a press anywhere on
            // it opens the menu.
            if (!mMenu || (mBehaviour & kToolCheckStyle) || ((mBehaviour & kToolDropDown) && !arrowPart)) {
                // With the capture, the release reaches OnMouseUp even outside the item.
                SetCapture(mHwnd);
            } else {
                mMenuPending = true;
                DropDown.Invoke(this, &e.message);
            }
            mPressed = true;
            Repaint();
        }
    }
    Control::OnMouseDown(e);
}

void ToolItem::OnMouseEnter(WinMessage& m) {
    Repaint();
    Control::OnMouseEnter(m);
}

void ToolItem::OnMouseLeave(WinMessage& m) {
    Repaint();
    Control::OnMouseLeave(m);
}

void ToolItem::OnWmTimer(WinMessage& m) {
    if (m.wParam == kToolRepaintTimerId) {
        KillTimer(mHwnd, kToolRepaintTimerId);
        Repaint();
        m.handled = true;
        return;
    }
    Control::OnWmTimer(m);
}

void ToolItem::OnMouseUp(MouseArgs& e) {
    // Holding the capture marks a press that may click; a press that asked for the menu took none,
    // so its release does not click.
    if ((e.buttons & kMouseLeft) && GetCapture() == mHwnd) {
        ReleaseCapture();
        mPressed = false;
        Repaint();
        RECT r;
        GetClientRect(mHwnd, &r);
        POINT p = {e.x, e.y};
        // Releasing outside the item abandons the click.
        if (PtInRect(&r, p)) {
            Toggle();
            OnClick(e.message);
        }
    }
    Control::OnMouseUp(e);
}

void ToolItem::OnPaint(WinMessage& m) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(mHwnd, &ps);
    DRAWITEMSTRUCT dis;
    std::memset(&dis, 0, sizeof(dis));
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = DrawState();
    dis.hwndItem = mHwnd;
    dis.hDC = dc;
    GetClientRect(mHwnd, &dis.rcItem);
    App::GetPainter()->DrawToolItem(this, dis);
    EndPaint(mHwnd, &ps);
    m.handled = true;
    m.result = 0;
    Paint.Invoke(this, &m);
    // Comes after EndPaint, so the item already looks pressed when the menu appears.
    if (mMenuPending) OpenMenu(m);
}

void ToolItem::OnExitMenuLoop(WinMessage& m) {
    Repaint();
    Control::OnExitMenuLoop(m);
}

void ToolItem::SetDropDownMenu(DropDownMenu* menu) {
    mMenu = menu;
    // Set by hand so that Update measures the item again, although no behaviour bit has changed.
    mPending |= kPendingBehaviour;  // the arrow may come or go
    Update();
}

bool ToolItem::HasDropDownArrow() const {
    return mMenu && (mBehaviour & kToolDropDown) && !(mBehaviour & kToolCheckStyle);
}

void ToolItem::SetChecked(bool checked) {
    if (checked) mStyleOptions |= kToolChecked;
    else mStyleOptions &= ~kToolChecked;
    Repaint();
}

void ToolItem::SetOptions(unsigned options) {
    // Replaces the whole set of options: kToolDropDown is lost unless passed again, while
    // kToolAutoSize stays on.
    mBehaviour = options | kToolAutoSize;
    mPending |= kPendingBehaviour;
    Update();
}

unsigned ToolItem::DrawState() {
    unsigned state = 0;
    // A checked item is drawn like a pressed one.
    if (mPressed || ((mBehaviour & kToolCheckStyle) && GetChecked())) state |= kDrawPressed;
    if (!IsEnabled()) state |= kDrawDisabled;
    if (mHwnd && GetFocus() == mHwnd) state |= kDrawFocused;
    if (mStyleOptions & kToolMenuOpen) state |= kDrawMenuOpen;
    return state;
}

void ToolItem::Repaint() {
    if (mHwnd) InvalidateRect(mHwnd, nullptr, FALSE);
}

// The drop-down menu opens after the item was drawn pressed: below the item,
// owned by it, while the menu-open state shows.
void ToolItem::OpenMenu(WinMessage&) {
    // Cleared first, so that a paint while the menu is open does not open it again.
    mMenuPending = false;
    if (!mMenu || !mHwnd) return;
    RECT r;
    GetClientRect(mHwnd, &r);
    POINT corner = {0, r.bottom};
    ClientToScreen(mHwnd, &corner);
    // Set around ShowAt, so that paints during the call draw the menu-open state.
    mStyleOptions |= kToolMenuOpen;
    mMenu->ShowAt(this, corner.x, corner.y);
    mStyleOptions &= ~kToolMenuOpen;
    mPressed = false;
    Repaint();
    // Works once: OnWmTimer stops the timer at its first tick and repaints.
    SetTimer(mHwnd, kToolRepaintTimerId, 30, nullptr);
}

void ToolItem::Toggle() {
    if (mBehaviour & kToolCheckStyle) SetChecked(!GetChecked());
}

void ToolItem::NotifyTool() {
    if (mParent) mParent->PostUpdate();
}

} // namespace win
} // namespace kq
