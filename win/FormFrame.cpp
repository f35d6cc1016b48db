/*
 * Runs a top-level window with four rebar docks around a client area, and keeps two lists of
 * controls outside its child list: owned windows and tools. Creating the children also creates the
 * docks if a tool is registered by then, and puts each Dock tool into the dock of its side or into
 * a float window. Layout cuts the docks' strips off a rectangle and gives the client the rest.
 * Saving and loading walk both lists first, then the place of each tool, then the docks' own
 * state, because a tool must be back in its dock before that dock's state is handled.
 */
#include "win/FormFrame.h"

#include <commctrl.h>

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/FloatContainer.h"
#include "win/Geometry.h"
#include "win/ReBar.h"
#include "win/WinText.h"

namespace kq {
namespace win {

FormFrame::FormFrame()
    : mClient(new FormClient()), mDocks{nullptr, nullptr, nullptr, nullptr}, mToolMode(2),
      mOwned(false, false, true, 0, 1.3), mTools(false, false, true, 0, 1.3), mFocusWnd(nullptr) {
    mClassName = u"kqFormFrame";
    // Added through Control::AddChild while mChildHost is not yet the client, so the client
    // becomes a child of the frame itself. Children added later go to the host set below.
    Control::AddChild(mClient, 0);
    mChildHost = mClient;
}

FormFrame::~FormFrame() {
    FormFrame::Dispose();
    // Each control leaves its list before it is deleted, so a ForgetOwned call made during the
    // delete finds nothing to remove and no entry points at a dead control.
    while (mOwned.GetCount() > 0) {
        Control* c = mOwned.GetAt(mOwned.GetCount() - 1);
        mOwned.RemoveAt(mOwned.GetCount() - 1);
        delete c;
    }
    while (mTools.GetCount() > 0) {
        Control* c = mTools.GetAt(mTools.GetCount() - 1);
        mTools.RemoveAt(mTools.GetCount() - 1);
        delete c;
    }
    // The tools are gone; the docks only held their bands.
    for (ReBar*& d : mDocks) {
        // If the child list does hold the dock, it must let go of it before the delete, or it
        // would keep a dangling pointer.
        if (d && mChildren && mChildren->Contains(d)) mChildren->Remove(d);
        delete d;
        d = nullptr;
    }
    // Cleared before the base destructors run, so they no longer find the client through it.
    mChildHost = nullptr;
}

void FormFrame::Dispose() {
    // Makes a second call harmless, such as the one from the destructor after an explicit Dispose.
    if (Object::IsDisposed()) return;
    // Runs backwards, so a control that drops out of the list while it is disposed does not shift
    // the ones still to come.
    for (int i = mOwned.GetCount() - 1; i >= 0; --i) mOwned.GetAt(i)->Dispose();
    for (int i = mTools.GetCount() - 1; i >= 0; --i) mTools.GetAt(i)->Dispose();
    for (ReBar* d : mDocks)
        if (d) d->Dispose();
    Container::Dispose();
}

void FormFrame::SetLang(IniDoc& doc, const Str& path) { Container::SetLang(doc, path); }

// Answers two queries of the framework through the message result. For the hit test, lParam points
// to the sender's DockHitTest, which is filled in place, and the result is the ReBar pointer or 0.
// Everything else goes on to Container.
LRESULT FormFrame::WndProc(WinMessage& m) {
    if (m.msg == WM_KQ_NOTIFY) {
        switch (m.wParam) {
        case kNotifyDockHitTest: m.result = reinterpret_cast<LRESULT>(HitTestDock(*reinterpret_cast<DockHitTest*>(m.lParam))); m.handled = true; return m.result;
        case kNotifyToolMode: m.result = mToolMode; m.handled = true; return m.result;
        default: break;
        }
    }
    return Container::WndProc(m);
}

// Owned windows are asked first, then tools, then the frame's own children, since the base does
// not know the two lists. In each list the last entry comes first, and the first control that
// returns true ends the search.
bool FormFrame::ProcessMnemonic(MSG& msg, int key) {
    for (int i = mOwned.GetCount() - 1; i >= 0; --i)
        if (mOwned.GetAt(i)->ProcessMnemonic(msg, key)) return true;
    for (int i = mTools.GetCount() - 1; i >= 0; --i)
        if (mTools.GetAt(i)->ProcessMnemonic(msg, key)) return true;
    return Container::ProcessMnemonic(msg, key);
}

void FormFrame::SaveOrLoadState(bool load, IniDoc& store, const Str& key) { SaveOrLoadDockLayout(load, store, key); }

void FormFrame::CreateChildren() {
    Container::CreateChildren();
    CreateDocks();
}

// Works once: a set mDocks[0] means that all four docks exist, and other methods test only that
// slot. Tools registered after that are not placed here.
void FormFrame::CreateDocks() {
    // Docks exist only for a frame with tools.
    if (mTools.GetCount() == 0 || mDocks[0]) return;
    // The three tables run parallel in the order of kDockLeft to kDockBottom. The names also
    // become part of the keys in the settings, so a renamed dock would no longer find its stored
    // state.
    static const wchar* const kNames[4] = {u"Left", u"Top", u"Right", u"Bottom"};
    static const unsigned kStyles[4] = {CCS_LEFT, CCS_TOP, CCS_RIGHT, CCS_BOTTOM};
    static const int kSides[4] = {kSideLeft, kSideTop, kSideRight, kSideBottom};
    static_assert(sizeof(kStyles) / sizeof(kStyles[0]) == 4 && sizeof(kSides) / sizeof(kSides[0]) == 4, "four docks");
    for (int i = 0; i < 4; ++i) {
        ReBar* d = new ReBar();
        d->SetName(kNames[i]);
        // The old alignment bits must go first, because the styles overlap: CCS_TOP is 1 and
        // CCS_BOTTOM is 3, so adding top to a bottom bar would leave it at 3. CCS_LEFT and
        // CCS_RIGHT are these two combined with CCS_VERT.
        d->SetStyle((d->GetStyle() & ~(CCS_TOP | CCS_BOTTOM | CCS_VERT)) | kStyles[i]);
        d->SetSide(kSides[i]);
        // a child window of the frame, but not of its child list: the
        // frame's layout and state walk leave the docks alone
        d->SetParent(this, true);
        d->CreateHandle();
        mDocks[i] = d;
    }
    bool locked = mToolMode == kToolModeFixed;
    for (int i = 0; i < mTools.GetCount(); ++i) {
        Dock* tool = dynamic_cast<Dock*>(mTools.GetAt(i));
        if (!tool) continue;
        // Stays -1 for a tool whose side is none of the four; such a tool starts floating.
        int at = -1;
        for (int k = 0; k < 4; ++k)
            if (tool->GetDockSide() == kSides[k]) at = k;
        if (at >= 0) {
            // The parent is set before the handle is created, so the tool's window is made inside
            // its dock. The band is inserted last, when that window exists.
            tool->SetParent(mDocks[at], true);
            if (!tool->GetHandle()) tool->CreateHandle();
            mDocks[at]->InsertBand(tool, -1, locked);
        } else {
            tool->SetParent(this, true);
            if (!tool->GetHandle()) tool->CreateHandle();
            // While the frame is still hidden the float window stays hidden too; ShowFloatingTools
            // can show it later.
            tool->SetFloating(true, tool->GetVisible() && IsWindowVisible(mHwnd));
        }
    }
}

void FormFrame::ShowFloatingTools() {
    for (int i = 0; i < mTools.GetCount(); ++i) {
        Dock* tool = dynamic_cast<Dock*>(mTools.GetAt(i));
        if (tool && tool->IsFloating() && tool->GetVisible() && tool->PeekFloatContainer())
            tool->PeekFloatContainer()->SetVisible(true);
    }
}

// Works in screen coordinates. Docks are tried in the order left, top, right, bottom, so where two
// stretched rectangles overlap at a corner the earlier one wins. The fields mode, horizontal and
// index of hit are written only when a dock is found.
ReBar* FormFrame::HitTestDock(DockHitTest& hit) {
    if (!mDocks[0] || !mHwnd || !hit.tool || !mTools.Contains(hit.tool)) return nullptr;
    RECT client;
    GetClientRect(mHwnd, &client);
    MapWindowPoints(mHwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    InflateRect(&client, 6, 6);
    if (!PtInRect(&client, hit.point)) return nullptr;
    static const int kSideOf[4] = {kSideLeft, kSideTop, kSideRight, kSideBottom};  // by dock index
    for (int i = 0; i < 4; ++i) {
        if (!(hit.sides & kSideOf[i]) || !mDocks[i]->GetHandle()) continue;
        RECT r;
        GetWindowRect(mDocks[i]->GetHandle(), &r);
        // The margin lets an empty dock be hit, which LayoutDocks gives no thickness. A left dock
        // of width 0 at x 100 accepts x from 94 to 105, as PtInRect leaves out the right edge.
        InflateRect(&r, 6, 6);
        if (!PtInRect(&r, hit.point)) continue;
        bool vertical = mDocks[i]->IsVertical();
        hit.mode = mToolMode;
        hit.horizontal = !vertical;
        // the far half appends, the near half puts the tool first
        bool farHalf = vertical ? hit.point.x > (r.left + r.right) / 2 : hit.point.y > (r.top + r.bottom) / 2;
        // For a horizontal dock from y 200 to 240 the middle is 220, so a point at 230 gives -1
        // and one at 210 gives 0.
        hit.index = farHalf ? -1 : 0;
        return mDocks[i];
    }
    return nullptr;
}

void FormFrame::SaveOrLoadDockLayout(bool load, IniDoc& store, const Str& key) {
    // every owned window and tool keeps its own state under the form's path
    for (int i = mOwned.GetCount() - 1; i >= 0; --i) mOwned.GetAt(i)->SaveOrLoadStateTree(load, store, key);
    for (int i = mTools.GetCount() - 1; i >= 0; --i) mTools.GetAt(i)->SaveOrLoadStateTree(load, store, key);
    // The behaviour flag governs only the dock layout; the state trees above are walked without
    // it.
    if (!mDocks[0] || !(mBehaviour & kBehaveSaveState)) return;
    Str bar(key);
    bar.Append(u".ReBar");
    // Keys use the tool's position in mTools, so tools must be registered in the same order when
    // the layout is loaded. With the key "Main", the first tool's side is stored under
    // "Main.ReBar0.DockSide".
    auto toolKey = [&](int i, const wchar* suffix) {
        Str k(kCodePageUtf16, 0);
        k.Format(u"%s%d", bar.GetWide(), i);
        k.Append(suffix);
        return k;
    };
    for (int i = 0; i < mTools.GetCount(); ++i) {
        Dock* tool = dynamic_cast<Dock*>(mTools.GetAt(i));
        if (!tool) continue;
        if (!load) {
            FloatContainer* c = tool->PeekFloatContainer();
            if (tool->IsFloating() && c && c->GetHandle()) {
                // The stored side is a dock index from 0 to 3, or for a float window -1 when shown
                // and -2 when hidden. Only a float window also stores its position and direction.
                store.SetInt(toolKey(i, u".DockSide"), IsWindowVisible(c->GetHandle()) ? -1 : -2);
                RECT r;
                GetWindowRect(c->GetHandle(), &r);
                store.SetInt(toolKey(i, u".Left"), r.left);
                store.SetInt(toolKey(i, u".Top"), r.top);
                store.SetInt(toolKey(i, u".Vert"), tool->IsVertical() ? 1 : 0);
            } else {
                store.SetInt(toolKey(i, u".DockSide"), DockIndexOf(tool->GetHandle()));
            }
            continue;
        }
        // A tool without a saved side (added later, or a hand-edited file)
        // keeps the place it got at creation.
        Str sideKey = toolKey(i, u".DockSide");
        if (!store.ContainsKey(sideKey)) continue;
        int side = store.GetInt(sideKey, -1);
        if (side < 0) {
            bool vertical = store.GetInt(toolKey(i, u".Vert"), 0) == 1;
            // Set before the tool floats, so it already has its stored direction by then.
            tool->ModifyStyle(vertical ? 0 : CCS_VERT, vertical ? CCS_VERT : 0);
            bool shown = side == -1;
            tool->SetFloating(true, shown);
            if (!shown) {
                // The qualified name calls the Container version directly and not an override in
                // Dock.
                tool->Container::SetVisible(false);  // the tool comes back hidden with its window
                if (tool->PeekFloatContainer()) tool->PeekFloatContainer()->SetVisible(false);
            }
            FloatContainer* c = tool->GetFloatContainer();
            // clamped to the screen, as the form's own placement is, so a
            // tool window never comes back out of reach
            RECT r = {0, 0, 0, 0};
            if (c->GetHandle()) GetWindowRect(c->GetHandle(), &r);
            int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
            int left = store.GetInt(toolKey(i, u".Left"), 0), top = store.GetInt(toolKey(i, u".Top"), 0);
            // With a screen 1920 wide and a window 300 wide, a stored 1800 becomes 1620 and a
            // stored -50 becomes 0. The outer Max also gives 0 when the window is wider than the
            // screen.
            left = Max(0, left < sw - Width(r) ? left : sw - Width(r));
            top = Max(0, top < sh - Height(r) ? top : sh - Height(r));
            tool->FloatAt(shown, left, top);
        } else if (side < 4) {
            ReBar* target = mDocks[side];
            // The tool must leave its float window before the dock takes it in. A stored side of 4
            // or more matches neither branch and leaves the tool where it is.
            if (tool->IsFloating()) tool->SetFloating(false, false);
            target->DockTool(tool, -1, mToolMode == kToolModeFixed);
        }
    }
    for (ReBar* d : mDocks) {
        d->SetBehaviour(d->GetBehaviour() | kBehaveSaveState);
        Str dockKey(bar);
        dockKey.Append(u".");
        dockKey.Append(d->GetName());
        d->SaveOrLoadState(load, store, dockKey);
    }
    if (load) {
        // The mode has not changed, but the bands docked above still need it applied.
        SetToolMode(mToolMode);
        PostUpdate();
    }
}

// The index counts after an existing entry has been taken out: moving A to 2 in A, B, C gives B,
// C, A. A negative or too large index appends.
void FormFrame::ListAdd(List<Control*>& list, Control* c, int index) {
    if (!c) return;
    int at = list.IndexOf(c);
    if (at >= 0) list.RemoveAt(at);
    if (index < 0 || index > list.GetCount()) index = list.GetCount();
    list.Insert(index, c);
}

// Searches from the end, so of several controls with the same name the last one is found.
Control* FormFrame::ListFind(List<Control*>& list, const wchar* name) {
    if (!name) return nullptr;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (TextEquals(list.GetAt(i)->GetName(), name)) return list.GetAt(i);
    return nullptr;
}

void FormFrame::AddOwned(Control* control, int index) {
    ListAdd(mOwned, control, index);
    control->SetParent(this, true);
}

// Hands the window back hidden, without a parent and not deleted. From then on the frame's
// destructor no longer deletes it, so the caller has to.
void FormFrame::RemoveOwned(Control* control) {
    int at = mOwned.IndexOf(control);
    if (at < 0) throw ArgumentException(u"FormFrame::RemoveOwned, the window is not owned by this frame.");
    control->SetVisible(false);
    mOwned.RemoveAt(at);
    control->SetParent(nullptr, true);
}

// An index out of range does nothing here, whereas RemoveOwned throws for an unknown window.
void FormFrame::RemoveOwnedAt(int index) {
    if (Control* c = GetOwned(index)) RemoveOwned(c);
}

Control* FormFrame::GetOwned(int index) {
    return (index >= 0 && index < mOwned.GetCount()) ? mOwned.GetAt(index) : nullptr;
}

Control* FormFrame::FindOwned(const wchar* name) { return ListFind(mOwned, name); }
bool FormFrame::ContainsOwned(Control* control) { return mOwned.Contains(control); }

void FormFrame::AddTool(Control* tool, int index) {
    ListAdd(mTools, tool, index);
    tool->SetParent(this, true);
    if (Dock* dock = dynamic_cast<Dock*>(tool)) {
        dock->SetFrame(this);
        // The count already includes this tool, so the third tool added without a number gets 3.
        if (dock->GetToolNumber() < 1) dock->SetToolNumber(mTools.GetCount());
    }
}

void FormFrame::RemoveTool(Control* tool) {
    int at = mTools.IndexOf(tool);
    if (at < 0) throw ArgumentException(u"FormFrame::RemoveTool, the tool is not registered with this frame.");
    if (Dock* dock = dynamic_cast<Dock*>(tool)) {
        // The band and the float window are dealt with while the tool still has its frame; the
        // link is cut after that. Like an owned window, the tool is not deleted.
        if (ReBar* bar = dock->GetReBar()) bar->RemoveBand(dock);
        if (dock->PeekFloatContainer()) dock->PeekFloatContainer()->SetVisible(false);
        dock->SetFrame(nullptr);
    }
    tool->SetVisible(false);
    mTools.RemoveAt(at);
    tool->SetParent(nullptr, true);
}

void FormFrame::RemoveToolAt(int index) {
    if (Control* c = GetTool(index)) RemoveTool(c);
}

Control* FormFrame::GetTool(int index) {
    return (index >= 0 && index < mTools.GetCount()) ? mTools.GetAt(index) : nullptr;
}

Control* FormFrame::FindTool(const wchar* name) { return ListFind(mTools, name); }
bool FormFrame::ContainsTool(Control* tool) { return mTools.Contains(tool); }

// Top and bottom take the full width, left and right only the height between them. From 800 by 600
// with a top dock of 30, a bottom dock of 20 and a left dock of 40, the client gets 760 by 550 at
// 40, 30.
void FormFrame::LayoutDocks(HDWP& batch, RECT& area) {
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    auto place = [&](HWND h, int x, int y, int w, int hgt) {
        if (!h) return;
        // DeferWindowPos may return a different handle, which must replace the old one. When the
        // batch is null, the window is moved at once.
        if (batch) batch = DeferWindowPos(batch, h, nullptr, x, y, w, hgt, flags);
        else SetWindowPos(h, nullptr, x, y, w, hgt, flags);
    };
    auto thickness = [&](Control* d, bool vertical) -> int {
        if (!d || !d->GetHandle()) return 0;
        int bands = static_cast<int>(SendMessage(d->GetHandle(), RB_GETBANDCOUNT, 0, 0));
        // Measuring also shows or hides the dock, so a dock that lost its last band disappears at
        // the next layout.
        ShowWindow(d->GetHandle(), bands > 0 ? SW_SHOW : SW_HIDE);
        if (bands <= 0) return 0;
        RECT r;
        GetWindowRect(d->GetHandle(), &r);
        return vertical ? r.right - r.left : r.bottom - r.top;
    };
    int t = thickness(mDocks[kDockTop], false);
    if (mDocks[kDockTop]) place(mDocks[kDockTop]->GetHandle(), area.left, area.top, area.right - area.left, t);
    area.top += t;
    int b = thickness(mDocks[kDockBottom], false);
    if (mDocks[kDockBottom]) place(mDocks[kDockBottom]->GetHandle(), area.left, area.bottom - b, area.right - area.left, b);
    area.bottom -= b;
    int l = thickness(mDocks[kDockLeft], true);
    if (mDocks[kDockLeft]) place(mDocks[kDockLeft]->GetHandle(), area.left, area.top, l, area.bottom - area.top);
    area.left += l;
    int r = thickness(mDocks[kDockRight], true);
    if (mDocks[kDockRight]) place(mDocks[kDockRight]->GetHandle(), area.right - r, area.top, r, area.bottom - area.top);
    area.right -= r;
    if (mClient && mClient->GetHandle())
        place(mClient->GetHandle(), area.left, area.top, area.right - area.left, area.bottom - area.top);
}

int FormFrame::DockIndexOf(HWND hwnd) {
    for (int i = 0; i < 4; ++i) {
        if (!mDocks[i] || !mDocks[i]->GetHandle() || !hwnd) continue;
        // IsChild accepts descendants at any depth, so a control inside a docked tool finds the
        // dock as well.
        if (hwnd == mDocks[i]->GetHandle() || IsChild(mDocks[i]->GetHandle(), hwnd)) return i;
    }
    return -1;
}

// Before the docks exist the mode is only stored; CreateDocks reads it later to lock the bands.
void FormFrame::SetToolMode(int mode) {
    mToolMode = mode;
    if (!mHwnd || !mDocks[0]) return;
    for (ReBar* d : mDocks) d->ApplyToolMode(mode);
}

// Only compares pointers and does not touch the control, so it can be called while the control is
// being destroyed. Without a client, LayoutDocks places just the docks.
void FormFrame::ForgetOwned(Control* control) {
    if (control == mClient) {
        mClient = nullptr;
        mChildHost = nullptr;
    }
    int at = mOwned.IndexOf(control);
    if (at >= 0) mOwned.RemoveAt(at);
    at = mTools.IndexOf(control);
    if (at >= 0) mTools.RemoveAt(at);
}

} // namespace win
} // namespace kq
