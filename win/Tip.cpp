/*
 * Runs the tip window as a small state machine on one timer. ShowTip stores text, icon and point,
 * measures the size and starts the wait; OnWmTimer then shows the tip, hides it after the display
 * time, and returns to idle after a short grace time. A request during that grace time waits only
 * briefly. KeepAlive, called while the pointer rests or moves, prolongs a shown tip and updates
 * its point. Place computes the rectangle in each state but moves the window only while the state
 * is showing.
 */
#include "win/Tip.h"

#include <cstdlib>

#include "win/Geometry.h"
#include "win/IconList.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

constexpr unsigned kTipEnabled = 0x1;  // in mState

bool HasText(const wchar* t) { return t && t[0]; }

} // namespace

// The raise count starts above KeepAlive's limit of 2, so the tip is not raised until a ShowTip
// call with fromMenu sets the count to 0.
Tip::Tip() : mTipState(kTipIdle), mAt{0, 0}, mRaiseCount(99), mIcons(nullptr), mIcon(0) {
    mClassName = u"kqTip";
    mStyle = WS_POPUP | WS_BORDER;
    mExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    mClassStyle = CS_SAVEBITS;
    mBounds = RECT{-1000, -1000, -800, -979};
    mLayoutBounds = mBounds;
    mPadding = RECT{3, 3, 3, 3};
    mBackColor = GetSysColor(COLOR_WINDOW);
    mTextColor = GetSysColor(COLOR_BTNTEXT);
    mVisible = false;
    mBehaviour = kBehaveAutoSize;
    mStyleOptions = 0;
    mPosFlags = SWP_NOACTIVATE;
    mState |= kTipEnabled;
}

Tip::~Tip() {
    // Clears the application's pointer to this tip, so that Get makes a new one instead of
    // returning a destroyed object.
    if (App::GetTip() == this) App::SetTip(nullptr);
}

Tip* Tip::Get() {
    Tip* tip = static_cast<Tip*>(App::GetTip());  // the application holds this tip only
    if (!tip) {
        tip = new Tip();
        App::SetTip(tip);
    }
    return tip;
}

Str Tip::GetTypeName() const { return Str(u"kq::win::Tip"); }

// Drops pending changes without the base class's work; ShowTip and Place do the sizing and placing
// here.
void Tip::Update() { mPending = 0; }

void Tip::OnResize(WinMessage&) {}

void Tip::SetEnabled(bool enabled) {
    mState = enabled ? (mState | kTipEnabled) : (mState & ~kTipEnabled);
    // Stopping the timer and going idle keeps a wait already begun from showing the tip later.
    // Enabling shows nothing by itself; the next ShowTip does.
    if (!enabled) {
        if (mHwnd) {
            KillTimer(mHwnd, kTimerId);
            ShowWindow(mHwnd, SW_HIDE);
        }
        mVisible = false;
        mTipState = kTipIdle;
    }
}

void Tip::StartTimer(int ms) {
    if (!mHwnd) CreateHandle();
    // Setting a timer with the same id replaces the running one, so a new state's delay takes the
    // place of the old.
    SetTimer(mHwnd, kTimerId, ms, nullptr);
}

// Index 0 means no icon, here and in ShowTip.
HICON Tip::CurrentIcon() const { return (mIcons && mIcon > 0) ? mIcons->Get(mIcon, kIconNormal) : nullptr; }

void Tip::ShowTip(const wchar* text, IconList* list, int icon, int x, int y, bool fromMenu) {
    if (!GetEnabled()) return;
    if (fromMenu) mRaiseCount = 0;
    mAt = POINT{x, y};
    if (!mHwnd) CreateHandle();
    bool textChanged = !TextEquals(text, mText);
    if (textChanged) {
        ReplaceText(mText, text);
        // the window carries the text too, so it can be read from outside
        SetWindowText(mHwnd, WinText(mText ? mText : u""));
    }
    // Must be compared before the members are overwritten below. A null list is no change: the
    // former list stays in use.
    bool iconChanged = (list && list != mIcons) || icon != mIcon;
    if ((mBehaviour & kBehaveAutoSize) && (textChanged || iconChanged) && (HasText(text) || list)) {
        // DT_CALCRECT draws nothing; it wraps the text at kTextWidth and writes the needed size
        // into t.
        RECT t = {0, 0, kTextWidth, 0};
        HDC dc = GetDC(mHwnd);
        HGDIOBJ old = SelectObject(dc, GetFont());
        WinText wt(mText ? mText : u"");
        DrawText(dc, wt, -1, &t, DT_EDITCONTROL | DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, old);
        ReleaseDC(mHwnd, dc);
        RECT wr, cr;
        GetWindowRect(mHwnd, &wr);
        GetClientRect(mHwnd, &cr);
        // The difference between window and client size is the border, which the window size must
        // include.
        int frameW = Width(wr) - Width(cr), frameH = Height(wr) - Height(cr);
        int vm = mPadding.top + mPadding.bottom;
        int w = mPadding.left + mPadding.right + Width(t) + frameW;
        int h = vm + Height(t) + frameH;
        IconList* shown = list ? list : mIcons;
        if (shown && icon > 0) {
            // 18 is the 16-pixel icon and a gap of 2, as OnPaint advances. The height must hold
            // the icon too: with text 13 high, padding 6 and border 2, the height of 21 grows to 6
            // + 16 + 2 = 24.
            w += 18;
            if (h < vm + 16 + frameH) h = vm + 16 + frameH;
        }
        Place(x, y, w, h);
    }
    if (list) mIcons = list;
    mIcon = icon;
    bool something = HasText(mText) || (mIcons && mIcon > 0);
    if (something) {
        // A request during the wait starts no new delay; the tip then appears with the latest text
        // and point.
        switch (mTipState) {
        case kTipIdle:
            mTipState = kTipWaiting;
            StartTimer(kShowDelay);
            break;
        case kTipHidden: {
            // the pointer moved on to the next element: no new wait
            int w = Width(mBounds), h = Height(mBounds);
            // Only the size matters for the coming show, because OnWmTimer places the tip anew
            // from mAt.
            mBounds = RECT{x, y, x + w, y + h};
            mTipState = kTipWaiting;
            StartTimer(kReshowDelay);
            break;
        }
        case kTipShowing:
            StartTimer(kDisplayTime);
            if (mHwnd) InvalidateRect(mHwnd, nullptr, TRUE);
            break;
        default: break;
        }
    } else {
        if (mTipState == kTipShowing) {
            if (mHwnd) ShowWindow(mHwnd, SW_HIDE);
            mVisible = false;
            mTipState = kTipHidden;
            // Within this grace time the next tip needs kReshowDelay, 10 ms, instead of the full
            // 500.
            StartTimer(kHideGrace);
        } else if (mTipState == kTipWaiting) {
            if (mHwnd) KillTimer(mHwnd, kTimerId);
            mTipState = kTipIdle;
        }
    }
}

void Tip::OnWmTimer(WinMessage& m) {
    if (m.wParam != kTimerId) {
        Control::OnWmTimer(m);
        return;
    }
    m.handled = true;
    // Window timers repeat, so this one is stopped before the state changes; each state that needs
    // a delay starts its own.
    KillTimer(mHwnd, kTimerId);
    switch (mTipState) {
    case kTipWaiting: {
        // Handlers run before the size is read below, so a ShowTip call from them with a new text
        // still counts.
        BeforeShow.Invoke(this, nullptr);
        // Must precede Place, which leaves the window untouched in other states.
        mTipState = kTipShowing;
        mVisible = true;
        Place(mAt.x, mAt.y, Width(mBounds), Height(mBounds));
        StartTimer(kDisplayTime);
        break;
    }
    case kTipShowing:
        ShowWindow(mHwnd, SW_HIDE);
        mVisible = false;
        mTipState = kTipHidden;
        StartTimer(kHideGrace);
        break;
    case kTipHidden:
        mTipState = kTipIdle;
        break;
    default: break;
    }
}

bool Tip::KeepAlive(bool keepInPlace) {
    if (mTipState == kTipShowing) {
        KillTimer(mHwnd, kTimerId);
        if (!keepInPlace) {
            POINT p;
            GetCursorPos(&p);
            // Small moves leave the tip where it is. From a point of (100, 100), a pointer at
            // (108, 95) is near enough, while (111, 100) makes the tip follow.
            if (std::abs(p.x - mAt.x) <= 10 && std::abs(p.y - mAt.y) <= 10) {
                // raised above a menu that opened over it, at most twice
                if (mRaiseCount < 2) {
                    ++mRaiseCount;
                    SetWindowPos(mHwnd, HWND_TOPMOST, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
                    InvalidateRect(mHwnd, nullptr, TRUE);
                    UpdateWindow(mHwnd);
                }
            } else {
                mAt = p;
                Place(p.x, p.y, Width(mBounds), Height(mBounds));
            }
        }
        StartTimer(kDisplayTime);
        return true;
    }
    if (mTipState == kTipWaiting) {
        // The running delay is not restarted; only the point where the tip will appear moves
        // along.
        if (!keepInPlace) GetCursorPos(&mAt);
        return true;
    }
    return false;
}

void Tip::Place(int x, int y, int width, int height) {
    if (width < mMinSize.cx) width = mMinSize.cx;
    if (height < mMinSize.cy) height = mMinSize.cy;
    // the monitor that holds the point, not only the primary screen
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO mi;
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfo(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi)) screen = mi.rcMonitor;
    // On a monitor ending at 1920, a tip 100 wide for x = 1700 starts at 1716. For x = 1800 the
    // sum is 1940, so it goes to the left, at 1800 - 100 - 8 = 1692.
    int left = (x + width + 40 > screen.right) ? x - width - 8 : x + 16;
    int top = (y + height + 40 > screen.bottom) ? y - height - 6 : y + 22;
    mBounds = RECT{left, top, left + width, top + height};
    if (mTipState == kTipShowing && mHwnd)
        SetWindowPos(mHwnd, HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Tip::OnPaint(WinMessage& m) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(mHwnd, &ps);
    RECT r;
    GetClientRect(mHwnd, &r);
    HBRUSH back = CreateSolidBrush(mBackColor);
    FillRect(dc, &r, back);
    DeleteObject(back);
    ::SetTextColor(dc, mTextColor);
    SetBkMode(dc, TRANSPARENT);
    RECT tr = {r.left + mPadding.left, r.top + mPadding.top, r.right - mPadding.right, r.bottom - mPadding.bottom};
    if (HICON icon = CurrentIcon()) {
        DrawIconEx(dc, tr.left, tr.top - 1, icon, 16, 16, 0, nullptr, DI_NORMAL);
        tr.left += 18;
    }
    HGDIOBJ old = SelectObject(dc, GetFont());
    WinText wt(mText ? mText : u"");
    // Uses the font and wrapping flags of the measurement in ShowTip, so that the lines break as
    // measured.
    DrawText(dc, wt, -1, &tr, DT_EDITCONTROL | DT_WORDBREAK);
    SelectObject(dc, old);
    EndPaint(mHwnd, &ps);
    m.handled = true;
    Paint.Invoke(this, &m);
}

} // namespace win
} // namespace kq
