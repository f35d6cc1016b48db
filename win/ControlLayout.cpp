/*
 * Keeps a control's rectangle in step with its window and places its children when it is resized.
 * mBounds is the current rectangle, refreshed from the window by GetBounds; mLayoutBounds is the
 * baseline that docking and anchoring start from. SetBounds changes the first alone, while
 * SetBoundsAndLayout, SetLocation and SetSize copy the outcome into the second. CalcBounds joins
 * measured text and minimum size, and LayoutChildren places docked children first, then anchored
 * ones.
 */
#include "win/Control.h"

#include "win/Geometry.h"
#include "win/WinText.h"

namespace kq {
namespace win {

// Control, bounds and child layout: the rectangle of a control, its preferred
// size, and the placing of its children by docking and anchoring.

// ---- bounds -----------------------------------------------------------------

RECT Control::GetBounds() {
    // The window's own rectangle wins over the stored one; mBounds is the answer while there is no
    // window or the call fails.
    if (mHwnd) {
        RECT r;
        if (GetWindowRect(mHwnd, &r)) {
            // GetParent returns the owner for a popup, so the style is tested first. Child
            // rectangles are relative to the parent's client area, others stay in screen
            // coordinates.
            HWND parent = (GetWindowLongPtr(mHwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(mHwnd) : nullptr;
            if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            mBounds = r;
        }
    }
    return mBounds;
}

RECT Control::GetLayoutBounds() { return mLayoutBounds; }

SizeI Control::GetMinSize() { return mMinSize; }

void Control::SaveOrLoadState(bool, IniDoc&, const Str&) {}

// The which argument selects the values that count; the others are ignored, so SetLocation can
// pass zeros for the size.
void Control::SetBounds(int x, int y, int width, int height, int which) {
    RECT r = GetBounds();
    int w = Width(r), h = Height(r);
    bool moved = false, sized = false;
    switch (which) {
    case kBoundsAll:
    case kBoundsLocation:
        if (x != r.left || y != r.top) {
            r.left = x; r.top = y; r.right = x + w; r.bottom = y + h;
            moved = true;
        }
        // kBoundsAll goes on to the size. The rectangle has already moved, so the new width is
        // measured from the new left edge.
        if (which == kBoundsLocation) break;
        [[fallthrough]];
    case kBoundsSize:
        if (width != w || height != h) {
            r.right = r.left + width; r.bottom = r.top + height;
            sized = true;
        }
        break;
    case kBoundsHeight:
        if (height != h) { r.bottom = r.top + height; sized = true; }
        break;
    case kBoundsWidth:
        if (width != w) { r.right = r.left + width; sized = true; }
        break;
    case kBoundsX:
        if (x != r.left) { r.left = x; moved = true; }
        break;
    case kBoundsY:
        if (y != r.top) { r.top = y; moved = true; }
        break;
    default: break;
    }
    mBounds = r;
    // Stopping when nothing changed avoids a needless window call and keeps a handler that sets
    // the same bounds from looping.
    if (!moved && !sized) return;
    // A window that exists takes the change at once, also while it is still
    // being created: otherwise the next refresh from the window would lose it.
    if (mHwnd) {
        UINT flags = mPosFlags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
        // The minimum is enforced on the window, while mBounds holds the requested size until
        // GetBounds reads the window again.
        SetWindowPos(mHwnd, nullptr, r.left, r.top, Max(Width(r), mMinSize.cx), Max(Height(r), mMinSize.cy), flags);
    }
    if (moved) OnLocationChanged();
    if (sized) OnSizeChanged();
}

void Control::SetBoundsRect(int left, int top, int right, int bottom, int which) {
    SetBounds(left, top, right - left, bottom - top, which);
}

void Control::SetBoundsAndLayout(int x, int y, int width, int height, int which) {
    SetBounds(x, y, width, height, which);
    // Taking the new rectangle as baseline brings the growth seen by LayoutChildren back to zero,
    // so anchored children return to their own baseline places.
    mLayoutBounds = mBounds;
}

void Control::SetLocation(int x, int y) {
    SetBounds(x, y, 0, 0, kBoundsLocation);
    mLayoutBounds = mBounds;
}

void Control::SetSize(int width, int height) {
    SetBounds(0, 0, width, height, kBoundsSize);
    mLayoutBounds = mBounds;
}

// Changes the baseline size alone and moves no window. The child host gets the same size, so
// anchoring inside it starts from matching numbers.
void Control::SetLayoutSize(int width, int height) {
    mLayoutBounds.right = mLayoutBounds.left + width;
    mLayoutBounds.bottom = mLayoutBounds.top + height;
    if (mChildHost) {
        mChildHost->mLayoutBounds.right = mChildHost->mLayoutBounds.left + width;
        mChildHost->mLayoutBounds.bottom = mChildHost->mLayoutBounds.top + height;
    }
}

void Control::SetMinSize(int width, int height) {
    mMinSize.cx = width;
    mMinSize.cy = height;
    // Applied at once, so a control below the new minimum grows now.
    CalcBounds(true);
}

SizeI Control::GetPreferredSize(int key) {
    // Measures even without kBehaveAutoSize and applies nothing; -1 leaves the position as it is.
    // The answer is never below the minimum size.
    RECT r = CalcBounds(false, -1, -1, -1, -1, key, true);
    return SizeI{Width(r), Height(r)};
}

RECT Control::CalcBounds(bool apply, int x, int y, int width, int height, int key, bool forced) {
    RECT b = GetBounds();
    int left = b.left, top = b.top, w = Width(b), h = Height(b);
    if ((mBehaviour & kBehaveAutoSize) || forced) {
        // A negative width marks the cached size as stale, and another key also forces a new
        // measurement. Code that changes text, font or padding must reset the cache to see an
        // effect here.
        if (mPreferredSize.cx < 0 || mPreferredKey != key) {
            mPreferredSize = MeasureText(key);
        }
        w = mPreferredSize.cx;
        h = mPreferredSize.cy;
    }
    w = Max(w, mMinSize.cx);
    h = Max(h, mMinSize.cy);
    AdjustBounds(left, top, w, h, x, y, width, height);
    if (apply) SetBounds(left, top, w, h, kBoundsAll);
    RECT r = {left, top, left + w, top + h};
    return r;
}

SizeI Control::MeasureText(int key) {
    mPreferredKey = key;
    SizeI size = {mPadding.left + mPadding.right, mPadding.top + mPadding.bottom};
    const wchar* text = mText ? mText : u"";
    // With a null handle this is the screen's device context, so text can be measured before the
    // window exists.
    HDC dc = GetDC(mHwnd);
    HGDIOBJ old = SelectObject(dc, GetFont());
    SIZE ext = {0, 0};
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    GetTextExtentPoint32W(dc, ToSys(text), TextLen(text), &ext);
    // The old font goes back before the release, because a device context must not be handed back
    // with our font selected.
    SelectObject(dc, old);
    ReleaseDC(mHwnd, dc);
    size.cx += ext.cx;
    // Empty text has an extent of 0, so the font height keeps one line: a height of 16 with
    // padding 3 and 3 gives 22.
    size.cy += Max(ext.cy, tm.tmHeight);
    return size;
}

void Control::AdjustBounds(int& left, int& top, int&, int&, int x, int y, int, int) {
    if (x != -1) left = x;
    if (y != -1) top = y + 1;
}

// ---- child layout -----------------------------------------------------------

void Control::LayoutChildren() {
    int n = mChildren ? mChildren->GetCount() : 0;
    if (!mHwnd || n == 0) return;
    mBehaviour |= kBehaveLayingOut;
    HDWP batch = BeginDeferWindowPos(n);
    RECT client;
    GetClientRect(mHwnd, &client);
    int W = Width(client), H = Height(client);
    int topEdge = 0, bottomEdge = H, leftEdge = 0, rightEdge = W;
    // Growth since the baseline: a control now 400 wide with a baseline of 300 gives dW = 100. It
    // turns negative when the control shrinks.
    int dW = Width(mBounds) - Width(mLayoutBounds);
    int dH = Height(mBounds) - Height(mLayoutBounds);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    auto place = [&](Control* c, int x, int y, int w, int h) {
        if (!c->mHwnd) return;
        // Each call may return a different batch handle, so the result must be kept. If it is
        // null, the children that follow are positioned directly.
        if (batch) batch = DeferWindowPos(batch, c->mHwnd, nullptr, x, y, w, h, flags);
        else SetWindowPos(c->mHwnd, nullptr, x, y, w, h, flags);
    };
    // The last child in the list docks first and so lies outermost on its edge.
    for (int i = n - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        int dock = c->mDockFlags;
        if (dock == kDockNone) continue;
        RECT lb = c->mLayoutBounds;
        int x = lb.left, y = lb.top, w = Width(lb), h = Height(lb);
        int minW = c->mMinSize.cx, minH = c->mMinSize.cy;
        switch (dock) {
        case kDockFill:
            // Fill takes the whole client area and moves none of the four edges.
            place(c, 0, 0, Max(minW, W), Max(minH, H));
            break;
        case kEdgeTop | kEdgeLeft | kEdgeRight:
            h = Max(minH, h);
            place(c, 0, topEdge, Max(minW, W), h);
            // The 2 is a gap between bars. Top bars of height 30 and 20 land at 0 and 32, leaving
            // topEdge at 54.
            topEdge += h + 2;
            break;
        case kEdgeBottom | kEdgeLeft | kEdgeRight:
            h = Max(minH, h);
            // Counted from the far side: in a client area 200 high, a bar of 30 starts at 170 and
            // leaves bottomEdge at 168.
            place(c, 0, bottomEdge - h, Max(minW, W), h);
            bottomEdge -= h + 2;
            break;
        case kEdgeTop | kEdgeBottom | kEdgeLeft:
            w = Max(minW, w);
            place(c, leftEdge, 0, w, Max(minH, H));
            leftEdge += w + 2;
            break;
        case kEdgeTop | kEdgeBottom | kEdgeRight:
            w = Max(minW, w);
            place(c, rightEdge - w, 0, w, Max(minH, H));
            rightEdge -= w + 2;
            break;
        default:
            // Partial docking keeps the baseline value on sides that are not named: top alone
            // keeps x and width, top with right keeps x and stretches to the right border.
            if (dock & kEdgeTop) {
                y = topEdge;
                if (dock & kEdgeBottom) h = H - topEdge;
                if (dock & kEdgeLeft) x = 0;
                if (dock & kEdgeRight) w = W - x;
                w = Max(minW, w);
                h = Max(minH, h);
                place(c, x, y, w, h);
                topEdge += h + 2;
            } else if (dock & kEdgeBottom) {
                if (dock & kEdgeLeft) x = 0;
                if (dock & kEdgeRight) w = W - x;
                y = bottomEdge - h;
                w = Max(minW, w);
                h = Max(minH, h);
                place(c, x, y, w, h);
                bottomEdge -= h + 2;
            }
            break;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        int a = c->mAnchor;
        // Top and left alone means the child never moves, so it needs no work; docked children
        // were placed above.
        if (c->mDockFlags != kDockNone || a == 0 || a == (kEdgeTop | kEdgeLeft)) continue;
        RECT lb = c->mLayoutBounds;
        int x = lb.left, y = lb.top, w = Width(lb), h = Height(lb);
        // With dH = 40, bottom alone moves the child down 40, neither edge moves it 20, and both
        // edges make it 40 taller. Starting from the baseline each time keeps rounding from adding
        // up over many resizes.
        if (!(a & kEdgeTop)) y += (a & kEdgeBottom) ? dH : dH / 2;
        else if (a & kEdgeBottom) h += dH;
        if (!(a & kEdgeLeft)) x += (a & kEdgeRight) ? dW : dW / 2;
        else if (a & kEdgeRight) w += dW;
        // The limits come last, so a shrinking parent cannot push a child below its minimum size
        // or position.
        w = Max(w, c->mMinSize.cx);
        h = Max(h, c->mMinSize.cy);
        x = Max(x, c->mMinPos.x);
        y = Max(y, c->mMinPos.y);
        place(c, x, y, w, h);
    }
    // The collected moves take effect here together, before the layout flag is cleared.
    if (batch) EndDeferWindowPos(batch);
    mBehaviour &= ~kBehaveLayingOut;
}

} // namespace win
} // namespace kq
