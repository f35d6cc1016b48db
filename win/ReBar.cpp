/*
 * Hosts Dock tools as bands of the system rebar and keeps each band in step with its tool.
 * CreateChildren and OnControlAdded turn children into bands through InsertBand, and a tool number
 * doubles as the band ID by which BandIndexOf and the saved layout find it again. During a drag
 * OnBeginDrag remembers the tool, OnMouseMove passes the pointer to DragOut, and DragOut floats
 * the tool or moves it to another rebar. Bands must be removed through RemoveBand, which ends a
 * running drag before the rebar loses the band.
 */
#include "win/ReBar.h"

#include <cstring>

#include "settings/IniDoc.h"
#include "win/CommonControls.h"
#include "win/Dock.h"
#include "win/FloatContainer.h"
#include "win/FormFrame.h"
#include "win/Geometry.h"

namespace kq {
namespace win {

namespace {

// The band record of the system's first rebar version: its size is what
// every version accepts.
constexpr UINT kBandInfoSize = 80;
static_assert(sizeof(REBARBANDINFO) >= kBandInfoSize, "the band record lost fields");

constexpr UINT kInsertMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;  // 0x171
static_assert(kInsertMask == 0x171, "band insertion mask");
constexpr UINT kBandStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS;  // 0x84
constexpr UINT kLockedStyle = RBBS_CHILDEDGE | RBBS_NOGRIPPER;    // 0x104
constexpr int kDragMargin = 10;  // how far the pointer may leave the rebar before the band leaves it


// Builds the settings key for one band position: base "Bar", j 2 and suffix ".cx" give "Bar2.cx".
Str BandKey(const Str& base, int j, const wchar* suffix) {
    Str k(kCodePageUtf16, 0);
    k.Format(u"%s%d", base.GetWide(), j);
    k.Append(suffix);
    return k;
}

// The mask tells the rebar which fields to read or fill. Everything else stays zero, so a field
// that is set without its mask bit has no effect.
REBARBANDINFO NewBandInfo(UINT mask) {
    REBARBANDINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = kBandInfoSize;
    info.fMask = mask;
    return info;
}

} // namespace

ReBar::ReBar() : mDragTool(nullptr), mSide(kSideTop), mPressedBand(-1) {
    mClassName = u"ReBarWindow32";
    mStyle = 0x5680B649;  // child, visible, clipping, border; double-click toggle, auto-size,
                          // vertical gripper, band borders, variable height, no divider, no parent align, top
    mExStyle = WS_EX_TOOLWINDOW;
    mBounds = RECT{0, 0, 160, 72};
    mLayoutBounds = mBounds;
    mCommonClasses = kClassesBars | kClassesCoolBar | kClassesComboEx;  // 0x19000
}

// The tool is only referred to, not owned, so the pointer is dropped without deleting anything.
ReBar::~ReBar() { mDragTool = nullptr; }

Str ReBar::GetTypeName() const { return Str(u"kq::win::ReBar"); }

void ReBar::Update() {
    // Copied before the base class runs, so that the test below does not depend on what Update
    // leaves in mPending.
    unsigned pending = mPending;
    Container::Update();
    if (mHwnd && (pending & (kPendingBehaviour | kPendingStyleOptions | kPendingStyle | kPendingDeferred)))
        ApplyToolMode(GetToolMode());
}

bool ReBar::GetBand(int index, REBARBANDINFO& info, UINT mask) {
    // The record is reset even when the call then fails, so a caller that ignores the result sees
    // zeros in place of old values.
    info = NewBandInfo(mask);
    return mHwnd && SendMessage(mHwnd, RB_GETBANDINFO, index, reinterpret_cast<LPARAM>(&info)) != 0;
}

int ReBar::GetBandCount() {
    return mHwnd ? static_cast<int>(SendMessage(mHwnd, RB_GETBANDCOUNT, 0, 0)) : 0;
}

Dock* ReBar::GetBandTool(int index) {
    REBARBANDINFO info;
    if (!GetBand(index, info, RBBIM_CHILD)) return nullptr;
    return dynamic_cast<Dock*>(FindControl(info.hwndChild));
}

// The band ID is tried first; when the tool has no number or the rebar does not know it, the bands
// are searched for the tool's window. Returns -1 when there is no band, which callers use as the
// test for being docked here.
int ReBar::BandIndexOf(Dock* tool) {
    if (!mHwnd || !tool) return -1;
    if (tool->GetToolNumber() > 0) {
        int at = static_cast<int>(SendMessage(mHwnd, RB_IDTOINDEX, tool->GetToolNumber(), 0));
        if (at >= 0) return at;
    }
    for (int i = GetBandCount() - 1; i >= 0; --i) {
        REBARBANDINFO info;
        if (GetBand(i, info, RBBIM_CHILD) && tool->GetHandle() && info.hwndChild == tool->GetHandle()) return i;
    }
    return -1;
}

void ReBar::InsertBand(Dock* tool, int index, bool locked) {
    if (!mHwnd || !tool) return;
    if (!tool->GetHandle()) {
        // The parent has to be set before the window is created, since a child window needs its
        // parent's window.
        if (tool->GetParent() != this) tool->SetParent(this, true);
        tool->CreateHandle();
    }
    // Numbers below 1 mean that none was given yet. A tool that already has one keeps it, and with
    // it its place in a saved layout.
    if (tool->GetToolNumber() < 1) tool->SetToolNumber(GetBandCount() + 1);
    bool vertical = IsVertical();
    // the tool lies the way its dock does; its layout follows the style
    tool->ModifyStyle(vertical ? 0 : CCS_VERT, vertical ? CCS_VERT : 0);
    tool->Update();
    SizeI pref = tool->GetPreferredSize(-1);
    SizeI min = tool->GetMinSize();
    REBARBANDINFO info = NewBandInfo(kInsertMask);
    info.fStyle = locked ? kLockedStyle : kBandStyle;
    if (tool->GetBehaviour() & kDockBreak) info.fStyle |= RBBS_BREAK;
    info.hwndChild = tool->GetHandle();
    info.wID = static_cast<UINT>(tool->GetToolNumber());
    info.cxMinChild = 0;
    if (vertical) {
        // The rebar measures cx along the band and cyMinChild across it, so a vertical rebar swaps
        // the tool's width and height. A horizontal tool preferring 120 by 26 without a minimum
        // gives cyMinChild 26 and cx 130; a vertical one preferring 26 by 120 gives the same.
        info.cyMinChild = min.cx > 0 ? min.cx : pref.cx;
        info.cx = pref.cy + 10;
    } else {
        info.cyMinChild = min.cy > 0 ? min.cy : pref.cy;
        info.cx = pref.cx + 10;
    }
    SendMessage(mHwnd, RB_INSERTBAND, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    // The band must exist before it can be hidden, because ShowBand looks it up.
    if (!tool->GetVisible()) ShowBand(tool, false);
}

void ReBar::RemoveBand(Dock* tool) {
    int at = BandIndexOf(tool);
    if (at < 0) return;
    // Deleting a band while the rebar still drags it would leave the rebar holding a band that is
    // gone.
    EndBandDrag();
    SendMessage(mHwnd, RB_SHOWBAND, at, FALSE);
    // Only the band goes: the tool's window is not destroyed and can be docked or floated
    // afterwards.
    SendMessage(mHwnd, RB_DELETEBAND, at, 0);
}

// A band drag under way ends before the bands change under it: the rebar
// lets go of the band it holds the way a released button makes it.
void ReBar::EndBandDrag() {
    // Cleared before the release is sent, so that a mouse move handled meanwhile does not start
    // DragOut again for this tool.
    mDragTool = nullptr;
    if (GetCapture() != mHwnd) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(mHwnd, &p);
    SendMessage(mHwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    if (GetCapture() == mHwnd) ReleaseCapture();
}

void ReBar::FitBand(Dock* tool) {
    int at = BandIndexOf(tool);
    if (at < 0) return;
    SizeI pref = tool->GetPreferredSize(-1);
    SizeI min = tool->GetMinSize();
    // Only the sizes are named in the mask, so style, ID and child of the band stay as they are.
    // The values are worked out as in InsertBand.
    REBARBANDINFO info = NewBandInfo(RBBIM_SIZE | RBBIM_CHILDSIZE);
    if (IsVertical()) {
        info.cyMinChild = min.cx > 0 ? min.cx : pref.cx;
        info.cx = pref.cy + 10;
    } else {
        info.cyMinChild = min.cy > 0 ? min.cy : pref.cy;
        info.cx = pref.cx + 10;
    }
    SendMessage(mHwnd, RB_SETBANDINFO, at, reinterpret_cast<LPARAM>(&info));
}

void ReBar::ShowBand(Dock* tool, bool show) {
    int at = BandIndexOf(tool);
    if (at >= 0) SendMessage(mHwnd, RB_SHOWBAND, at, show ? TRUE : FALSE);  // RB_SHOWBAND
}

void ReBar::ApplyToolMode(int mode) {
    if (!mHwnd) return;
    bool vertical = IsVertical();
    for (int i = 0; i < GetBandCount(); ++i) {
        REBARBANDINFO info;
        if (!GetBand(i, info, RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE)) continue;
        // All three bits are cleared first and then set from the mode and the tool's own
        // visibility, so repeated calls end in the same style.
        info.fStyle &= ~(RBBS_NOGRIPPER | RBBS_GRIPPERALWAYS | RBBS_HIDDEN);
        info.fStyle |= mode == kToolModeFixed ? RBBS_NOGRIPPER : RBBS_GRIPPERALWAYS;
        Dock* tool = dynamic_cast<Dock*>(FindControl(info.hwndChild));
        if (tool) {
            if (!tool->GetVisible()) info.fStyle |= RBBS_HIDDEN;
            SizeI min = tool->GetMinSize();
            info.cyMinChild = vertical ? min.cx : min.cy;
        }
        // The child window was only needed to find the tool and is left out when writing back.
        info.fMask = RBBIM_STYLE | RBBIM_CHILDSIZE;
        SendMessage(mHwnd, RB_SETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
    }
    RECT r;
    GetClientRect(mHwnd, &r);
    // Sending the unchanged size makes the rebar lay out its bands again with the new grippers and
    // heights.
    SendMessage(mHwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(r), Height(r)));
}

int ReBar::GetToolMode() {
    // The mode is asked of the parent's window each time and not cached here; without such a
    // window the bands count as movable.
    HWND frame = mParent ? mParent->GetHandle() : nullptr;
    if (!frame) return kToolModeMovable;
    return static_cast<int>(SendMessage(frame, WM_KQ_NOTIFY, kNotifyToolMode, 0));
}

void ReBar::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (!(mBehaviour & kBehaveSaveState) || !mHwnd) return;
    int count = GetBandCount();
    const UINT mask = RBBIM_ID | RBBIM_SIZE | RBBIM_STYLE;
    if (!load) {
        // The band count is stored under the bare key and later tells whether the layout fits. The
        // other values are stored by position, with the ID naming the band that stood there.
        store.SetInt(key, count);
        for (int j = 0; j < count; ++j) {
            REBARBANDINFO info;
            if (!GetBand(j, info, mask)) continue;
            store.SetInt(BandKey(key, j, u".ID"), static_cast<int>(info.wID));
            store.SetInt(BandKey(key, j, u".cx"), static_cast<int>(info.cx));
            store.SetInt(BandKey(key, j, u".Break"), (info.fStyle & RBBS_BREAK) ? 1 : 0);
            store.SetInt(BandKey(key, j, u".Visible"), (info.fStyle & RBBS_HIDDEN) ? 1 : 0);  // 1 = hidden
        }
        return;
    }
    // A layout of another set of bands does not fit these: left as they are.
    if (!store.ContainsKey(key) || store.GetInt(key, -1) != count || count <= 0) return;
    for (int j = 0; j < count; ++j) {
        int id = store.GetInt(BandKey(key, j, u".ID"), 0);
        if (id <= 0) continue;
        // Positions are settled from left to right, and the index is asked anew each time because
        // every move shifts the others. With bands 1, 2, 3 and a saved order 3, 1, 2, band 3 moves
        // from index 2 to 0 and the other two are then already in place.
        int at = static_cast<int>(SendMessage(mHwnd, RB_IDTOINDEX, id, 0));
        if (at < 0) continue;
        if (at != j) SendMessage(mHwnd, RB_MOVEBAND, at, j);
        REBARBANDINFO info;
        if (!GetBand(j, info, mask | RBBIM_CHILD)) continue;
        // A value missing from the store falls back to the band's present one, so an incomplete
        // layout changes only what it names.
        info.cx = static_cast<UINT>(store.GetInt(BandKey(key, j, u".cx"), static_cast<int>(info.cx)));
        bool brk = store.GetInt(BandKey(key, j, u".Break"), (info.fStyle & RBBS_BREAK) ? 1 : 0) == 1;
        bool hidden = store.GetInt(BandKey(key, j, u".Visible"), (info.fStyle & RBBS_HIDDEN) ? 1 : 0) == 1;
        info.fStyle = brk ? (info.fStyle | RBBS_BREAK) : (info.fStyle & ~RBBS_BREAK);
        info.fStyle = hidden ? (info.fStyle | RBBS_HIDDEN) : (info.fStyle & ~RBBS_HIDDEN);
        info.fMask = RBBIM_SIZE | RBBIM_STYLE;
        SendMessage(mHwnd, RB_SETBANDINFO, j, reinterpret_cast<LPARAM>(&info));
        // the tool shows as its band does, so the two never disagree
        if (Dock* tool = dynamic_cast<Dock*>(FindControl(info.hwndChild))) {
            // The qualified call runs Container's version directly and passes by any override in
            // Dock.
            tool->Container::SetVisible(!hidden);
            if (hidden) ShowWindow(tool->GetHandle(), SW_HIDE);
        }
    }
}

void ReBar::OnControlAdded(Control* child) {
    Container::OnControlAdded(child);
    Dock* tool = dynamic_cast<Dock*>(child);
    // Before the rebar has a window nothing is inserted; CreateChildren makes the bands later.
    if (mHwnd && tool) InsertBand(tool, -1, GetToolMode() == kToolModeFixed);
}

void ReBar::CreateChildren() {
    // the bands come after the children's windows, numbered in child order
    Container::CreateChildren();
    bool locked = GetToolMode() == kToolModeFixed;
    int number = 0;
    for (int i = 0; i < GetChildCount(); ++i) {
        Dock* tool = dynamic_cast<Dock*>(GetChild(i));
        // Children that are not Dock tools get no band and do not use up a number.
        if (!tool) continue;
        ++number;
        if (tool->GetToolNumber() < 1) tool->SetToolNumber(number);
        InsertBand(tool, -1, locked);
    }
}

void ReBar::OnMouseDown(MouseArgs& e) {
    RBHITTESTINFO hit;
    std::memset(&hit, 0, sizeof(hit));
    hit.pt = POINT{e.x, e.y};
    // Gives the band under the pointer, or -1 when there is none. It is stored before the base
    // class handles the press, so that OnBeginDrag can fall back on it.
    mPressedBand = static_cast<int>(SendMessage(mHwnd, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));  // RB_HITTEST
    Container::OnMouseDown(e);
}

void ReBar::OnMouseMove(MouseArgs& e) {
    if (mDragTool && GetCapture() == mHwnd) {
        POINT p;
        // DragOut compares with the window rectangle, so the position is taken in screen
        // coordinates and not from the event.
        GetCursorPos(&p);
        if (DragOut(mDragTool, p)) {
            e.message.handled = true;
            return;
        }
    }
    Container::OnMouseMove(e);
}

// Returns true once the tool has left this rebar. With the margin of 10 a rebar spanning y from 0
// to 30 holds the band up to y 39. Floating is preferred: a tool that may float does so even when
// another dock lies under the pointer.
bool ReBar::DragOut(Dock* tool, POINT p) {
    RECT r;
    GetWindowRect(mHwnd, &r);
    InflateRect(&r, kDragMargin, kDragMargin);
    if (PtInRect(&r, p)) return false;
    FormFrame* frame = tool->GetFrame();
    if (tool->GetAllowedSides() & kSideFloat) {
        // the band becomes a tool window that goes on moving with the pointer
        RemoveBand(tool);
        if (frame) frame->PostUpdate();
        // the pointer holds the new window by its caption
        POINT grab = {GetSystemMetrics(SM_CYSMCAPTION), GetSystemMetrics(SM_CYSMCAPTION) / 2 + GetSystemMetrics(SM_CYFRAME)};
        // The window is placed so that the pointer lies grab pixels inside its corner: with a grab
        // of (20, 14) and the pointer at (300, 200) it opens at (280, 186).
        tool->FloatAt(true, p.x - grab.x, p.y - grab.y);
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        if (FloatContainer* c = tool->PeekFloatContainer()) c->FollowPointer(grab);
        return true;
    }
    if (!frame) return false;
    DockHitTest hit;
    hit.point = p;
    hit.tool = tool;
    hit.sides = tool->GetAllowedSides();
    ReBar* target = frame->HitTestDock(hit);
    // With no other dock under the pointer the band stays here and the rebar carries on with the
    // drag.
    if (!target || target == this) return false;
    RemoveBand(tool);
    target->DockTool(tool, hit.index, false);
    target->ContinueDrag(tool);
    frame->PostUpdate();
    return true;
}

void ReBar::DockTool(Dock* tool, int index, bool locked) {
    if (ReBar* from = tool->GetReBar()) {
        // A tool that already has a band here is left alone, whatever index was asked for. One
        // that only belongs to this rebar without a band goes on to be inserted.
        if (from == this && BandIndexOf(tool) >= 0) return;
        from->RemoveBand(tool);
    }
    tool->SetParent(this, true);
    tool->SetDockSide(mSide);
    tool->ModifyStyle(IsVertical() ? 0 : CCS_VERT, IsVertical() ? CCS_VERT : 0);
    if (tool->GetHandle()) ShowWindow(tool->GetHandle(), tool->GetVisible() ? SW_SHOWNA : SW_HIDE);
    InsertBand(tool, index, locked);
    if (tool->GetFrame()) tool->GetFrame()->PostUpdate();
}

void ReBar::ContinueDrag(Dock* tool) {
    if (!mHwnd || !tool->GetHandle()) return;
    RECT r;
    GetWindowRect(tool->GetHandle(), &r);
    MapWindowPoints(nullptr, mHwnd, reinterpret_cast<POINT*>(&r), 2);
    // on the gripper just before the tool
    POINT at = IsVertical() ? POINT{r.left + 5, r.top - 5} : POINT{r.left - 5, r.top + 5};
    // Posted rather than sent, so the press is taken up only after the current mouse message is
    // done. It lands beside the tool, where the rebar sees it as a grip on the band and starts a
    // drag of its own.
    PostMessage(mHwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

void ReBar::OnResize(WinMessage& m) {
    // Raises the event itself without calling the base class, then has the whole rebar repainted,
    // background included.
    Resize.Invoke(this, &m);
    InvalidateRect(mHwnd, nullptr, TRUE);
}

void ReBar::OnReflected(WinMessage& m) {
    if (m.msg != WM_NOTIFY) return;
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(m.lParam);
    switch (hdr->code) {
    case RBN_BEGINDRAG: OnBeginDrag(m); break;
    case RBN_ENDDRAG: OnEndDrag(m); break;
    case RBN_HEIGHTCHANGE: OnHeightChange(m); break;
    default: break;
    }
}

void ReBar::OnBeginDrag(WinMessage& m) {
    // a fixed layout is not dragged at all
    if (GetToolMode() != kToolModeMovable) {
        m.handled = true;
        // A result other than zero tells the rebar not to start the drag.
        m.result = 1;
        return;
    }
    // some rebars name no band in the notification: the band pressed on is the one
    const NMREBAR* nm = reinterpret_cast<const NMREBAR*>(m.lParam);
    // The comparison is unsigned, so a band given as -1 becomes a huge number, fails the test and
    // leads to the band pressed on. If that is -1 too, no tool is remembered and OnMouseMove never
    // tries to drag one out.
    int band = nm->uBand < static_cast<UINT>(GetBandCount()) ? static_cast<int>(nm->uBand) : mPressedBand;
    Dock* tool = band >= 0 ? GetBandTool(band) : nullptr;
    mDragTool = tool;
    if (FormFrame* frame = tool ? tool->GetFrame() : nullptr) {
        if (frame->GetHandle()) SetActiveWindow(frame->GetHandle());
    }
    m.handled = true;
    m.result = 0;
}

void ReBar::OnEndDrag(WinMessage&) { mDragTool = nullptr; }

void ReBar::OnHeightChange(WinMessage&) {
    if (mParent) mParent->PostUpdate();  // the form lays out its docks again
}

} // namespace win
} // namespace kq
