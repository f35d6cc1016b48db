#include "win/Tool.h"

#include "win/CommonControls.h"

#include "win/FloatContainer.h"
#include "win/Geometry.h"
#include "win/ReBar.h"
#include "win/ToolItem.h"

namespace kq {
namespace win {

namespace {

// What a change of these asks of the tool: its items are placed again.
constexpr unsigned kLayoutPending = kPendingCreated | kPendingVisible | kPendingFont | kPendingStyle |
                                    kPendingBehaviour | kPendingStyleOptions | kPendingText | kPendingDeferred;

int HeightHint(int minHeight) { return minHeight - 5; }

} // namespace

Tool::Tool() : mLayingOut(false), mContentSize{-1, -1} {
    mClassName = u"kqTool";
    mStyle = 0x50008845;  // child, visible, CCS_TOP | CCS_NORESIZE | CCS_NODIVIDER, flat and transparent
    mExStyle = 0;
    mClassStyle = 0x4008;  // CS_DBLCLKS | CS_GLOBALCLASS
    mCommonClasses = kClassesBars | kClassesCoolBar | kClassesComboEx;  // 0x19000
    mMinSize = SizeI{0, 33};
    mState &= ~kDockResizable;
    mStyleOptions |= kOptMnemonic;
}

Tool::~Tool() {}

Str Tool::GetTypeName() const { return Str(u"kq::win::Tool"); }

void Tool::Update() {
    unsigned pending = mPending;
    Dock::Update();
    if (mHwnd && (pending & kLayoutPending)) LayoutItems();
}

bool Tool::LayoutItems() {
    if (!mHwnd || mLayingOut) return false;
    mLayingOut = true;
    RECT before = GetBounds();
    int hint = HeightHint(mMinSize.cy);
    int count = GetChildCount();
    int w, h;
    if (!IsVertical()) {
        int x = 0;
        for (int i = 0; i < count; ++i) {
            Control* c = GetChild(i);
            if (!c->GetVisible()) continue;
            SizeI s = c->GetPreferredSize(hint);
            c->SetBounds(x, 2, s.cx, s.cy, kBoundsAll);
            x += s.cx + 2;
        }
        w = x + 2;
        h = mMinSize.cy;
    } else {
        w = GetMinSize().cx;
        int y = 2;
        for (int i = 0; i < count; ++i) {
            Control* c = GetChild(i);
            if (!c->GetVisible()) continue;
            SizeI s = c->GetPreferredSize(hint);
            // a separator lies across a vertical tool
            if (c->GetBehaviour() & kToolSeparator) s = SizeI{w, 3};
            c->SetBounds(0, y, s.cx, s.cy, kBoundsAll);
            y += s.cy + 2;
        }
        h = y + 1;
    }
    bool changed = mContentSize.cx != w || mContentSize.cy != h;
    mContentSize = SizeI{w, h};
    // in a band the rebar sizes the window; the content size is what the band asks for
    SetBounds(before.left, before.top, w, h, kBoundsSize);
    if (IsFloating()) {
        FitContainer();
    } else if (ReBar* bar = GetReBar()) {
        if (changed) bar->FitBand(this);  // new texts or items: the band takes the new length
        bar->PostUpdate();                // and the rebar refreshes its bands
    }
    mLayingOut = false;
    return changed;
}

SizeI Tool::GetMinSize() {
    if (mMinSize.cx > 0) return mMinSize;
    int widest = 0;
    int hint = HeightHint(mMinSize.cy);
    for (int i = 0; i < GetChildCount(); ++i) {
        Control* c = GetChild(i);
        if (!c->GetVisible()) continue;
        widest = Max(widest, c->GetPreferredSize(hint).cx);
    }
    return SizeI{widest, mMinSize.cy};
}

SizeI Tool::GetPreferredSize(int) {
    if (mPending) Update();
    if (mContentSize.cx < 0 && mHwnd) LayoutItems();
    if (mContentSize.cx >= 0) return mContentSize;
    RECT b = GetBounds();
    return SizeI{Width(b), Height(b)};
}

void Tool::OnResize(WinMessage& m) { Resize.Invoke(this, &m); }

} // namespace win
} // namespace kq
