#include "win/Dock.h"

#include "win/CommonControls.h"

#include "win/FloatContainer.h"
#include "win/FormFrame.h"
#include "win/Geometry.h"
#include "win/ReBar.h"
#include "win/WinText.h"

namespace kq {
namespace win {

Dock::Dock()
    : mDockSide(kSideTop), mAllowedSides(kSidesAll), mFloat(nullptr), mToolNumber(0), mFrame(nullptr) {
    mClassName = u"kqDock";
    mStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x46000000
    mBounds = RECT{0, 0, 100, 26};
    mLayoutBounds = mBounds;
    mDockFlags = kEdgeTop;
    mStyleOptions |= kOptHover;
    mState |= kDockDraggable | kDockResizable;
    mCommonClasses = kClassesBars;
}

Dock::~Dock() {
    Dock::Dispose();
    // The container's window goes first, with the dock's window inside it;
    // the dock itself is not the container's child, so it is not deleted,
    // and the dock stops naming it as its parent.
    if (mParent == mFloat) mParent = nullptr;
    delete mFloat;
    mFloat = nullptr;
}

Str Dock::GetTypeName() const { return Str(u"kq::win::Dock"); }

void Dock::Dispose() {
    if (Object::IsDisposed()) return;
    Container::Dispose();
    if (mFloat) mFloat->Dispose();
}

void Dock::SetVisible(bool visible) {
    if (IsFloating() && mFloat) {
        // a floating dock shows and hides with its tool window
        Container::SetVisible(visible);
        mFloat->SetVisible(visible);
        return;
    }
    Container::SetVisible(visible);
    if (ReBar* bar = GetReBar()) bar->ShowBand(this, visible);
}

void Dock::OnMouseDown(MouseArgs& e) {
    // a floating tool window moves by its body as by its caption
    if ((e.buttons & kMouseLeft) && IsFloating() && (mState & kDockDraggable) && mFloat && mFloat->GetHandle()) {
        POINT p = {e.x, e.y};
        ClientToScreen(mHwnd, &p);
        RECT r;
        GetWindowRect(mFloat->GetHandle(), &r);
        ReleaseCapture();
        mFloat->FollowPointer(POINT{p.x - r.left, p.y - r.top});
        e.message.handled = true;
        return;
    }
    Container::OnMouseDown(e);
}

FloatContainer* Dock::GetFloatContainer() {
    if (!mFloat) {
        mFloat = new FloatContainer(this);
        if (!(mState & kDockResizable)) mFloat->SetStyle(mFloat->GetStyle() & ~WS_THICKFRAME);
    }
    // owned by the frame's window: stays above it and goes with it
    Control* owner = mFrame ? static_cast<Control*>(mFrame) : mParent;
    if (owner && mFloat->GetParent() != owner) mFloat->SetParent(owner, true);
    if (mHwnd && !mFloat->GetHandle()) mFloat->CreateHandle();
    return mFloat;
}

ReBar* Dock::GetReBar() const {
    if (IsFloating()) return nullptr;
    return dynamic_cast<ReBar*>(mParent);
}

void Dock::FitContainer() {
    if (!mFloat || !mFloat->GetHandle()) return;
    SizeI size = GetPreferredSize(-1);
    RECT r = {0, 0, size.cx, size.cy};
    AdjustWindowRectEx(&r, GetWindowLong(mFloat->GetHandle(), GWL_STYLE), FALSE,
                       GetWindowLong(mFloat->GetHandle(), GWL_EXSTYLE));
    RECT now;
    GetWindowRect(mFloat->GetHandle(), &now);
    SetWindowPos(mFloat->GetHandle(), nullptr, 0, 0, Width(r), Height(r) - 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    mFloat->SetText(mText ? mText : u"");
}

void Dock::SetFloating(bool floating, bool showContainer) {
    bool changed = floating != IsFloating();
    if (!changed || !mHwnd) {
        if (floating) mBehaviour |= kDockFloating;
        else mBehaviour &= ~kDockFloating;
        // only the visibility is refreshed
        if (floating && mFloat && mFloat->GetHandle()) {
            if (mVisible) ShowWindow(mHwnd, SW_SHOWNA);
            mFloat->SetVisible(showContainer);
        }
        return;
    }
    if (floating) {
        if (ReBar* bar = GetReBar()) bar->RemoveBand(this);
        mBehaviour |= kDockFloating;
        FloatContainer* c = GetFloatContainer();
        SetParent(c, true);
        c->ApplyCloseBox();
        SetWindowPos(mHwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        mVisible = true;
        ShowWindow(mHwnd, SW_SHOWNA);
        FitContainer();
        c->SetVisible(showContainer);
    } else {
        mBehaviour &= ~kDockFloating;
        if (mFloat) mFloat->SetVisible(false);
        SetParent(mFrame ? static_cast<Control*>(mFrame) : nullptr, true);
    }
}

void Dock::FloatAt(bool show, int left, int top) {
    SetFloating(true, show);
    if (mFloat && mFloat->GetHandle())
        SetWindowPos(mFloat->GetHandle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dock::SetCloseBox(bool on) {
    if (on) mStyleOptions &= ~kDockNoClose;
    else mStyleOptions |= kDockNoClose;
    if (mFloat) mFloat->ApplyCloseBox();
}

bool Dock::OnContainerMoving() {
    if (!mFrame || !mFloat) return false;
    DockHitTest hit;
    GetCursorPos(&hit.point);
    hit.tool = this;
    hit.sides = mAllowedSides;
    ReBar* target = mFrame->HitTestDock(hit);
    if (!target) return false;
    // over a dock: the window move ends here and the drag goes on as a band drag
    ReleaseCapture();
    SetFloating(false, false);
    target->DockTool(this, hit.index, false);
    target->ContinueDrag(this);
    return true;
}

} // namespace win
} // namespace kq
