/*
 * Exercises dockable tools on real, shown forms: item layout, band order, dragging between docks
 * and tool windows, and saving and loading the arrangement. Frame registers the tools, sets the
 * mode and creates the window; the order of registration gives the tool numbers, which BandIds
 * later reads back from the rebar. Tests either inject pointer input, which needs Settle or
 * WaitFor between steps so the windows can react, or send window messages directly. Results are
 * read from the native windows as well as from the tool objects, so a change must keep the two in
 * step.
 */
#include "win/Tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/IniDoc.h"
#include "win/FloatContainer.h"
#include "win/Form.h"
#include "win/Painter.h"
#include "win/ReBar.h"
#include "win/ToolItem.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Real pointer input through the system.
void MouseTo(int x, int y) {
    SetCursorPos(x, y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen, whatever its size. On a
    // screen 1920 wide, x 960 becomes 960 * 65535 / 1919 = 32784. The product fits an int for
    // coordinates up to 32768.
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Acts wherever the pointer is, so MouseTo has to come first. The button state belongs to the
// system, not to a window: a press without its release would carry over into the next test.
void PressLeft(bool down) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(in));
}

// Lets the system deliver input and the windows react, for a while.
void Settle(int ms = 150) {
    // The signed difference survives a wrap of the tick counter. At 4294967246 with 150 ms to
    // wait, end wraps to 100 and the difference is still 150.
    DWORD end = GetTickCount() + ms;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        App::DoEvents();
        Sleep(5);
    }
}

// Runs the windows until the condition holds or the time is up.
template <typename Pred> bool WaitFor(Pred pred, int ms) {
    DWORD end = GetTickCount() + ms;
    // The condition comes first, so one that already holds returns without handling any events,
    // and it is tried once more after the last events before the time is judged.
    while (!pred()) {
        if (static_cast<int>(end - GetTickCount()) <= 0) return false;
        App::DoEvents();
        Sleep(5);
    }
    return true;
}

// A tool of n items, each 30 px wide once measured (blank items keep their size).
Tool* NewTool(const wchar* name, int items, int side = kSideTop) {
    Tool* t = new Tool();
    t->SetName(name);
    t->SetText(name);
    t->SetDockSide(side);
    for (int i = 0; i < items; ++i) {
        ToolItem* item = new ToolItem();
        item->SetText(u"Item");
        t->AddChild(item);
    }
    return t;
}

// A shown form with tools registered in order.
struct Frame {
    Form form;
    std::vector<Tool*> tools;
    explicit Frame(std::vector<Tool*> list, int mode = kToolModeMovable) : tools(list) {
        DropQuit();
        form.SetBehaviour(kBehaveSaveState);
        form.SetBoundsAndLayout(40, 40, 520, 360);
        // The first tool registered gets number 1, the next 2 and so on, whichever side each docks
        // on. These are the numbers in the expected band lists.
        for (Tool* t : tools) form.AddTool(t);
        form.SetToolMode(mode);
        form.CreateHandle();
        form.SetVisible(true);
        Pump();
        Settle(50);
    }
    ReBar* dock(int i) { return form.GetDock(i); }
};

// The tool numbers of a rebar's bands, in band order.
std::vector<int> BandIds(ReBar* bar) {
    // The index is the band's present position and the ID the tool's number, so moving bands
    // reorders this list without changing its members. Hidden bands are still listed.
    std::vector<int> ids;
    int n = static_cast<int>(SendMessage(bar->GetHandle(), RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        REBARBANDINFO info = {};
        info.cbSize = 80;
        info.fMask = RBBIM_ID;
        SendMessage(bar->GetHandle(), RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
        ids.push_back(static_cast<int>(info.wID));
    }
    return ids;
}

UINT BandStyle(ReBar* bar, int i) {
    REBARBANDINFO info = {};
    info.cbSize = 80;
    // Only the fields named in the mask are filled in, so nothing but fStyle may be read from this
    // structure.
    info.fMask = RBBIM_STYLE;
    SendMessage(bar->GetHandle(), RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
    return info.fStyle;
}

// The screen point on the gripper of band i.
POINT GripperOf(ReBar* bar, int i) {
    RECT r;
    SendMessage(bar->GetHandle(), RB_GETRECT, i, reinterpret_cast<LPARAM>(&r));
    // Three pixels in from the band's left edge at half its height: a band from 0, 0 with a height
    // of 33 gives 3, 16. The rebar answers in client coordinates, hence the conversion before the
    // point can go to MouseTo.
    POINT p = {r.left + 3, (r.top + r.bottom) / 2};
    ClientToScreen(bar->GetHandle(), &p);
    return p;
}

bool ContainerShown(Tool* t) {
    // A tool may have no container, a container without a window, or a window that is hidden; each
    // counts as not shown.
    FloatContainer* c = t->PeekFloatContainer();
    return c && c->GetHandle() && IsWindowVisible(c->GetHandle());
}

} // namespace

TEST(Tool, ItemsLieInARowTwoPixelsApartOrStackWhenVertical) {
    Tool* t = NewTool(u"rowTool", 3);
    ToolItem* sep = new ToolItem();
    sep->SetOptions(kToolSeparator);
    // Inserted at index 1, so the children are item, separator, item, item, and r[1] below is the
    // separator.
    t->AddChild(sep, 1);
    Frame f({t});
    ASSERT_TRUE(t->GetHandle());
    std::vector<RECT> r;
    for (int i = 0; i < t->GetChildCount(); ++i) r.push_back(ClientRectIn(t->GetChild(i)));
    EXPECT_EQ(r[0].left, 0);
    EXPECT_EQ(r[0].top, 2);
    EXPECT_EQ(r[1].right - r[1].left, 3) << "a separator is 3 pixels wide";
    for (size_t i = 1; i < r.size(); ++i) {
        // With items 30 wide the row runs 0 to 30, the separator 32 to 35, then 37 to 67 and 69 to
        // 99.
        EXPECT_EQ(r[i].left, r[i - 1].right + 2);
        EXPECT_EQ(r[i].top, 2);
    }
    EXPECT_EQ(t->GetPreferredSize(-1).cy, 33);
    // The preferred width ends 4 pixels after the last item, 103 in the example above. When the
    // tool is vertical, the margin after the last item is 3.
    EXPECT_EQ(t->GetPreferredSize(-1).cx, r.back().right + 4);

    // the same tool in the left dock stacks its items, the separator across
    ASSERT_TRUE(t->GetReBar());
    f.dock(FormFrame::kDockLeft)->DockTool(t, -1, false);
    Pump();
    EXPECT_TRUE(t->IsVertical());
    int w = t->GetMinSize().cx;
    EXPECT_GT(w, 0);
    r.clear();
    // Docking on the left has laid the items out afresh, so the rectangles are read again; the
    // 2-pixel gaps now run downwards.
    for (int i = 0; i < t->GetChildCount(); ++i) r.push_back(ClientRectIn(t->GetChild(i)));
    EXPECT_EQ(r[0].top, 2);
    EXPECT_EQ(r[0].left, 0);
    EXPECT_EQ(r[1].right - r[1].left, w) << "a separator spans a vertical tool";
    EXPECT_EQ(r[1].bottom - r[1].top, 3);
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i].top, r[i - 1].bottom + 2);
    EXPECT_EQ(t->GetPreferredSize(-1).cy, r.back().bottom + 3);
}

TEST(Tool, ToolsAreNumberedInRegistrationOrderAndDockBySide) {
    Tool* a = NewTool(u"a", 1);
    Tool* b = NewTool(u"b", 1, kSideBottom);
    Tool* c = NewTool(u"c", 1);
    Tool* d = NewTool(u"d", 1, kSideFloat);
    Frame f({a, b, c, d});
    EXPECT_EQ(a->GetToolNumber(), 1);
    EXPECT_EQ(b->GetToolNumber(), 2);
    EXPECT_EQ(c->GetToolNumber(), 3);
    EXPECT_EQ(d->GetToolNumber(), 4);
    // The bottom tool used up number 2, so the top dock holds 1 and 3.
    EXPECT_EQ(BandIds(f.dock(FormFrame::kDockTop)), (std::vector<int>{1, 3}));
    EXPECT_EQ(BandIds(f.dock(FormFrame::kDockBottom)), (std::vector<int>{2}));
    EXPECT_TRUE(BandIds(f.dock(FormFrame::kDockLeft)).empty());
    EXPECT_FALSE(IsWindowVisible(f.dock(FormFrame::kDockLeft)->GetHandle())) << "a dock without bands is hidden";
    EXPECT_TRUE(d->IsFloating());
    EXPECT_TRUE(ContainerShown(d));
    // the client lies between the docks
    RECT top = ClientRectIn(f.dock(FormFrame::kDockTop)), client = ClientRectIn(f.form.GetClient());
    EXPECT_EQ(client.top, top.bottom);
}

TEST(Tool, FixedModeRemovesGrippersAndMovableRestoresThem) {
    Tool* a = NewTool(u"a", 2);
    Tool* b = NewTool(u"b", 2);
    Frame f({a, b}, kToolModeFixed);
    ReBar* top = f.dock(FormFrame::kDockTop);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(BandStyle(top, i) & RBBS_NOGRIPPER);
        EXPECT_FALSE(BandStyle(top, i) & RBBS_GRIPPERALWAYS);
    }
    // a drag from where a gripper would be moves nothing
    POINT p = GripperOf(top, 0);
    MouseTo(p.x, p.y);
    Settle(50);
    PressLeft(true);
    Settle(50);
    // Far beyond the distance at which a movable band leaves its rebar, so it is the fixed mode
    // that holds the band here.
    MouseTo(p.x, p.y + 80);
    Settle(100);
    MouseTo(p.x + 5, p.y + 120);
    Settle(100);
    PressLeft(false);
    Settle(100);
    EXPECT_FALSE(a->IsFloating());
    EXPECT_FALSE(ContainerShown(a));
    EXPECT_EQ(BandIds(top), (std::vector<int>{1, 2}));

    // The mode also changes bands that already exist. The two gripper styles are exchanged, so
    // each must be checked for both being set and being cleared.
    f.form.SetToolMode(kToolModeMovable);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(BandStyle(top, i) & RBBS_GRIPPERALWAYS);
        EXPECT_FALSE(BandStyle(top, i) & RBBS_NOGRIPPER);
    }
    f.form.SetToolMode(kToolModeFixed);
    EXPECT_TRUE(BandStyle(top, 1) & RBBS_NOGRIPPER);
}

TEST(Tool, ABandDraggedOutOfItsRebarFloats) {
    Tool* a = NewTool(u"a", 2);
    Tool* b = NewTool(u"b", 2);
    Frame f({a, b});
    ReBar* top = f.dock(FormFrame::kDockTop);
    POINT p = GripperOf(top, 1);
    MouseTo(p.x, p.y);
    Settle(50);
    PressLeft(true);
    Settle(50);
    // moved within the rebar: the rebar drags the band itself
    for (int dx = 2; dx <= 8 && !top->GetDragTool(); dx += 2) {
        MouseTo(p.x + dx, p.y + 2);
        WaitFor([&] { return top->GetDragTool() != nullptr; }, 300);
    }
    EXPECT_EQ(top->GetDragTool(), b);
    EXPECT_FALSE(b->IsFloating());
    // more than 10 px below the rebar: the band leaves it and its tool window
    // goes on moving with the pointer until the button comes up
    MouseTo(p.x + 10, p.y + 90);
    EXPECT_TRUE(WaitFor([&] { return b->IsFloating(); }, 2000));
    MouseTo(p.x + 30, p.y + 130);
    Settle(100);
    PressLeft(false);
    Settle(100);
    // Has to hold before the lines below use the container, which a docked tool may not have.
    ASSERT_TRUE(b->IsFloating());
    EXPECT_TRUE(ContainerShown(b));
    EXPECT_EQ(BandIds(top), (std::vector<int>{1}));
    // Floating gives the tool's window a new parent: the container instead of the rebar.
    EXPECT_EQ(GetParent(b->GetHandle()), b->PeekFloatContainer()->GetHandle());
    RECT r;
    GetWindowRect(b->PeekFloatContainer()->GetHandle(), &r);
    // Together the four comparisons say that the pointer's last position lies strictly inside the
    // tool window.
    EXPECT_LT(r.left, p.x + 30);
    EXPECT_LT(r.top, p.y + 130);
    EXPECT_GT(r.right, p.x + 30) << "the tool window followed the pointer";
    EXPECT_GT(r.bottom, p.y + 130);
    EXPECT_FALSE(b->PeekFloatContainer()->IsFollowing()) << "and let it go with the button";
}

TEST(Tool, AFloatingToolDroppedOnADockIsInsertedOnTheNearHalfAndAppendedOnTheFarHalf) {
    Tool* a = NewTool(u"a", 1);
    Tool* b = NewTool(u"b", 1);
    Tool* c = NewTool(u"c", 1, kSideFloat);
    Frame f({a, b, c});
    ReBar* top = f.dock(FormFrame::kDockTop);
    RECT r;
    GetWindowRect(top->GetHandle(), &r);

    // the frame's hit test, asked as the tool asks it (sub-code 6)
    DockHitTest hit = {};
    // The test fills in the point, the tool and the allowed sides. The form returns the rebar
    // found and writes the index, direction and mode into the same structure.
    hit.point = POINT{(r.left + r.right) / 2, r.bottom - 2};
    hit.tool = c;
    hit.sides = kSidesAll;
    LRESULT found = SendMessage(f.form.GetHandle(), WM_KQ_NOTIFY, kNotifyDockHitTest, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(reinterpret_cast<ReBar*>(found), top);
    EXPECT_EQ(hit.index, -1);
    EXPECT_TRUE(hit.horizontal);
    EXPECT_EQ(hit.mode, kToolModeMovable);
    // Just below the top edge is the near half. Index 0 means before the first band, where -1
    // meant after the last.
    hit.point.y = r.top + 1;
    SendMessage(f.form.GetHandle(), WM_KQ_NOTIFY, kNotifyDockHitTest, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.index, 0);
    // The point is still over the top dock, but the top is no longer among the sides, so the
    // answer is null.
    hit.sides = kSideBottom | kSideFloat;
    EXPECT_EQ(SendMessage(f.form.GetHandle(), WM_KQ_NOTIFY, kNotifyDockHitTest, reinterpret_cast<LPARAM>(&hit)), 0)
        << "a side the tool does not allow is not offered";

    // far half: the tool window moved over the lower half of the top dock
    SetCursorPos((r.left + r.right) / 2, r.bottom - 2);
    RECT moving;
    // The message is sent by hand with the window's present rectangle, so the cursor has to be
    // over the dock before it goes out.
    GetWindowRect(c->PeekFloatContainer()->GetHandle(), &moving);
    SendMessage(c->PeekFloatContainer()->GetHandle(), WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    Pump();
    EXPECT_FALSE(c->IsFloating());
    EXPECT_FALSE(ContainerShown(c));
    EXPECT_EQ(BandIds(top), (std::vector<int>{1, 2, 3}));
    PressLeft(false);
    Settle(80);

    // float it again and drop it on the near half
    c->FloatAt(true, r.left + 100, r.bottom + 120);
    Pump();
    EXPECT_EQ(BandIds(top), (std::vector<int>{1, 2}));
    // The dock may have changed size when the band left, so the rectangle from before is not
    // reused.
    GetWindowRect(top->GetHandle(), &r);
    SetCursorPos((r.left + r.right) / 2, r.top + 1);
    GetWindowRect(c->PeekFloatContainer()->GetHandle(), &moving);
    SendMessage(c->PeekFloatContainer()->GetHandle(), WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    Pump();
    EXPECT_FALSE(c->IsFloating());
    EXPECT_EQ(BandIds(top), (std::vector<int>{3, 1, 2}));
    PressLeft(false);
    Settle(50);
}

TEST(Tool, AClosedToolWindowIsSavedHiddenAndComesBackHidden) {
    IniDoc doc;
    {
        // The inner block destroys this form before the second one is built, so only the document
        // carries the layout across.
        Frame f({NewTool(u"a", 1), NewTool(u"b", 1, kSideFloat)});
        Tool* b = f.tools[1];
        ASSERT_TRUE(ContainerShown(b));
        SendMessage(b->PeekFloatContainer()->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        Pump();
        EXPECT_FALSE(ContainerShown(b)) << "closing hides the tool window";
        EXPECT_TRUE(b->PeekFloatContainer()->GetHandle()) << "and keeps it";
        // The first argument gives the direction: false writes the state to the document, true
        // reads it back.
        f.form.SaveOrLoadState(false, doc, Str(u"Main"));
    }
    // The keys count tools from 0 in order of registration, so ReBar1 is b, tool number 2. The
    // value -2 marks a floating tool whose window is closed. A missing key would give 99.
    EXPECT_EQ(doc.GetInt(u"Main.ReBar1.DockSide", 99), -2);
    EXPECT_EQ(doc.GetInt(u"Main.ReBar0.DockSide", 99), 1);
    // A position is saved for the floating tool only; a docked one has its place in the band list.
    EXPECT_FALSE(doc.ContainsKey(u"Main.ReBar0.Left"));
    EXPECT_TRUE(doc.ContainsKey(u"Main.ReBar1.Left"));

    // the same tools docked in a new form: the saved layout floats b, hidden
    Frame g({NewTool(u"a", 1), NewTool(u"b", 1)});
    g.form.SaveOrLoadState(true, doc, Str(u"Main"));
    Pump();
    Tool* b = g.tools[1];
    EXPECT_TRUE(b->IsFloating());
    EXPECT_FALSE(ContainerShown(b));
    EXPECT_FALSE(b->GetVisible());
    b->SetVisible(true);  // shown again by the program, as from a menu
    Pump();
    EXPECT_TRUE(ContainerShown(b));
}

TEST(Tool, BandOrderRowBreaksAndHiddenBandsSurviveSavingAndLoading) {
    IniDoc doc;
    {
        Frame f({NewTool(u"a", 1), NewTool(u"b", 2), NewTool(u"c", 3)});
        ReBar* top = f.dock(FormFrame::kDockTop);
        SendMessage(top->GetHandle(), RB_MOVEBAND, 2, 0);  // c, a, b
        REBARBANDINFO info = {};
        info.cbSize = 80;
        info.fMask = RBBIM_STYLE;
        SendMessage(top->GetHandle(), RB_GETBANDINFO, 2, reinterpret_cast<LPARAM>(&info));
        // The style is read, extended and written back, so the band's other style bits survive.
        info.fStyle |= RBBS_BREAK;
        SendMessage(top->GetHandle(), RB_SETBANDINFO, 2, reinterpret_cast<LPARAM>(&info));
        f.tools[0]->SetVisible(false);  // a's band hides
        Pump();
        // The hidden band keeps its place in the order, so three bands are still listed.
        ASSERT_EQ(BandIds(top), (std::vector<int>{3, 1, 2}));
        f.form.SaveOrLoadState(false, doc, Str(u"Main"));
    }
    // This 3 is the number of bands in the top dock, while the 3 on the next line is the tool
    // number of c, the first band. Entries are numbered by position, so Top1 is the hidden a and
    // Top2 is b with the row break.
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Top", -1), 3);
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Top0.ID", -1), 3);
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Top2.Break", -1), 1);
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Top1.Visible", -1), 1) << ".Visible holds 1 for a hidden band";
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Top0.Visible", -1), 0);
    // An empty dock is saved with a count of 0, which the default of -1 tells apart from a missing
    // key.
    EXPECT_EQ(doc.GetInt(u"Main.ReBar.Left", -1), 0);

    Frame g({NewTool(u"a", 1), NewTool(u"b", 2), NewTool(u"c", 3)});
    ReBar* top = g.dock(FormFrame::kDockTop);
    g.form.SaveOrLoadState(true, doc, Str(u"Main"));
    Pump();
    // The new form starts with 1, 2, 3, so this order can only come from the document.
    EXPECT_EQ(BandIds(top), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(BandStyle(top, 2) & RBBS_BREAK);
    EXPECT_FALSE(BandStyle(top, 1) & RBBS_BREAK);
    EXPECT_TRUE(BandStyle(top, 1) & RBBS_HIDDEN);
    EXPECT_FALSE(g.tools[0]->GetVisible());

    // a layout of another number of bands leaves these as they are
    Frame h({NewTool(u"a", 1), NewTool(u"b", 2)});
    // The document holds three bands for the top dock and this form has two, so the saved order is
    // not applied even in part.
    h.form.SaveOrLoadState(true, doc, Str(u"Main"));
    Pump();
    EXPECT_EQ(BandIds(h.dock(FormFrame::kDockTop)), (std::vector<int>{1, 2}));
}

TEST(Tool, ToolsWithoutASavedSideKeepTheirPlaceAndFloatingPositionsStayOnScreen) {
    IniDoc doc;
    doc.SetInt(u"Main.Visible", 1);
    // The value -1 floats the tool. The position below lies far to the right of and above any
    // usual screen, so it has to be corrected on both axes.
    doc.SetInt(u"Main.ReBar1.DockSide", -1);
    doc.SetInt(u"Main.ReBar1.Left", 50000);
    doc.SetInt(u"Main.ReBar1.Top", -300);
    doc.SetInt(u"Main.ReBar2.DockSide", 7);  // not a dock: ignored
    Frame f({NewTool(u"a", 1), NewTool(u"b", 1), NewTool(u"c", 1, kSideBottom)});
    f.form.SaveOrLoadState(true, doc, Str(u"Main"));
    Pump();
    Tool* a = f.tools[0];
    Tool* b = f.tools[1];
    EXPECT_FALSE(a->IsFloating()) << "no saved side: the place from creation stays";
    EXPECT_EQ(BandIds(f.dock(FormFrame::kDockTop)), (std::vector<int>{1}));
    EXPECT_EQ(BandIds(f.dock(FormFrame::kDockBottom)), (std::vector<int>{3}));
    ASSERT_TRUE(b->IsFloating());
    RECT r;
    GetWindowRect(b->PeekFloatContainer()->GetHandle(), &r);
    // The whole window must fit, not just its corner: for a saved left of 50000 the right edge may
    // at most reach the screen width.
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST(ToolItem, ClicksAndCheckStyleFollowThePointer) {
    Tool* t = NewTool(u"t", 0);
    ToolItem* plain = new ToolItem();
    plain->SetText(u"Plain");
    ToolItem* check = new ToolItem();
    check->SetText(u"Check");
    check->SetOptions(kToolCheckStyle);
    t->AddChild(plain);
    t->AddChild(check);
    struct Counter : Object {
        int clicks = 0;
        void On(Object*, WinMessage*) { ++clicks; }
    } counter;
    plain->Click.Add(EventHandler(&counter, &Counter::On));
    check->Click.Add(EventHandler(&counter, &Counter::On));
    Frame f({t});
    // The pauses let the item handle the move, the press and the release one at a time. The offset
    // dx counts from the item's left edge.
    auto clickAt = [](Control* c, int dx) {
        RECT r;
        GetWindowRect(c->GetHandle(), &r);
        MouseTo(r.left + dx, (r.top + r.bottom) / 2);
        Settle(30);
        PressLeft(true);
        Settle(30);
        PressLeft(false);
        Settle(60);
    };
    clickAt(plain, 5);
    // Both items share one counter, so the expected number runs on from click to click: 1, 2, 3.
    EXPECT_TRUE(WaitFor([&] { return counter.clicks == 1; }, 1000));
    // The item must have given up the mouse capture once the click is over, or later input would
    // still go to it.
    EXPECT_EQ(GetCapture(), nullptr);
    clickAt(check, 5);
    EXPECT_TRUE(WaitFor([&] { return counter.clicks == 2; }, 1000));
    EXPECT_TRUE(check->GetChecked());
    EXPECT_TRUE(check->DrawState() & kDrawPressed) << "a checked item draws pressed";
    clickAt(check, 5);
    EXPECT_TRUE(WaitFor([&] { return counter.clicks == 3; }, 1000));
    EXPECT_FALSE(check->GetChecked());
    // a press that ends outside the item is no click
    RECT r;
    GetWindowRect(plain->GetHandle(), &r);
    MouseTo(r.left + 5, (r.top + r.bottom) / 2);
    Settle(30);
    PressLeft(true);
    Settle(30);
    // Still held down, the pointer goes 60 pixels below the item before the release, so the count
    // must stay at 3.
    MouseTo(r.left + 5, r.bottom + 60);
    Settle(30);
    PressLeft(false);
    Settle(150);
    EXPECT_EQ(counter.clicks, 3);
    MouseTo(0, 0);
}

TEST(Tool, ABandFollowsItsToolWhenAnItemGrows) {
    Tool* t = NewTool(u"t", 2);
    Frame f({t, NewTool(u"u", 1)});
    ReBar* top = f.dock(FormFrame::kDockTop);
    auto length = [&] {
        REBARBANDINFO info = {};
        info.cbSize = 80;
        info.fMask = RBBIM_SIZE;
        SendMessage(top->GetHandle(), RB_GETBANDINFO, 0, reinterpret_cast<LPARAM>(&info));
        return static_cast<int>(info.cx);
    };
    int before = length();
    // A band is 10 pixels longer than its tool prefers. Two items of 30 take 0 to 30 and 32 to 62,
    // which makes 66 with the margin and a band of 76.
    EXPECT_EQ(before, t->GetPreferredSize(-1).cx + 10);
    // Only the text is set; the test asks for no new layout, so the item's growth has to reach the
    // tool and then the band by itself.
    static_cast<ToolItem*>(t->GetChild(0))->SetText(u"A much longer item text");
    Pump();
    EXPECT_GT(length(), before + 40);
    EXPECT_EQ(length(), t->GetPreferredSize(-1).cx + 10);
}

TEST(Tool, ABandThatMayNotFloatMovesOnlyOverAnotherAllowedDock) {
    Tool* a = NewTool(u"a", 2);
    Tool* b = NewTool(u"b", 2);
    Tool* c = NewTool(u"c", 1, kSideLeft);  // the left dock is shown and has room
    // Floating is not among the allowed sides, so leaving the top dock must not open a tool
    // window.
    b->SetAllowedSides(kSideTop | kSideLeft);
    Frame f({a, b, c});
    ReBar* top = f.dock(FormFrame::kDockTop);
    ReBar* left = f.dock(FormFrame::kDockLeft);
    POINT p = GripperOf(top, 1);
    MouseTo(p.x, p.y);
    Settle(50);
    PressLeft(true);
    Settle(50);
    for (int dx = 2; dx <= 8 && !top->GetDragTool(); dx += 2) {
        MouseTo(p.x + dx, p.y + 2);
        WaitFor([&] { return top->GetDragTool() != nullptr; }, 300);
    }
    ASSERT_EQ(top->GetDragTool(), b);
    // out of the top dock over the client area: no dock there, nothing moves
    RECT client;
    GetWindowRect(f.form.GetClient()->GetHandle(), &client);
    MouseTo((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    Settle(150);
    // The drag is still going on here, so the band has to keep its place while the pointer is over
    // no dock.
    EXPECT_EQ(BandIds(top), (std::vector<int>{1, 2}));
    EXPECT_FALSE(b->IsFloating());
    // over the left dock: the band moves there and the tool stands up
    RECT l;
    GetWindowRect(left->GetHandle(), &l);
    MouseTo((l.left + l.right) / 2, l.bottom - 20);
    // The button is still down, so the band moves during the drag and not on the release.
    EXPECT_TRUE(WaitFor([&] { return BandIds(left).size() == 2; }, 2000));
    PressLeft(false);
    Settle(150);
    EXPECT_EQ(BandIds(top), (std::vector<int>{1}));
    // Tool 3 was in the left dock from the start, so the arriving tool 2 comes after it.
    EXPECT_EQ(BandIds(left), (std::vector<int>{3, 2})) << "the far half appends";
    EXPECT_TRUE(b->IsVertical());
    EXPECT_FALSE(b->IsFloating());
    EXPECT_EQ(b->GetDockSide(), kSideLeft);
    EXPECT_EQ(GetParent(b->GetHandle()), left->GetHandle());
}

TEST(Tool, TheFormStaysActiveWhileOneOfItsToolWindowsIsActive) {
    Frame f({NewTool(u"a", 1), NewTool(u"b", 1, kSideFloat)});
    HWND box = f.tools[1]->PeekFloatContainer()->GetHandle();
    SetForegroundWindow(f.form.GetHandle());
    SetActiveWindow(f.form.GetHandle());
    Pump();
    // If the system refuses the activation, the checks that follow would mean nothing, so the test
    // stops here.
    ASSERT_EQ(GetActiveWindow(), f.form.GetHandle());
    EXPECT_TRUE(f.form.IsFocused());
    SetActiveWindow(box);
    Pump();
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_TRUE(f.form.IsFocused()) << "the form keeps its active state for its own tool window";
    // The application goes on reporting the form, although the active window is now the tool
    // window.
    EXPECT_EQ(App::GetActiveFormWindow(), f.form.GetHandle());
    // another top-level window taking the activation deactivates both
    Form other;
    other.SetBoundsAndLayout(700, 500, 200, 150);
    other.CreateHandle();
    other.SetVisible(true);
    SetActiveWindow(other.GetHandle());
    Pump();
    EXPECT_FALSE(f.form.IsFocused());
    other.Dispose();
}

TEST(Tool, AToolWindowDraggedByItsCaptionOntoADockDocks) {
    Frame f({NewTool(u"a", 1), NewTool(u"b", 1, kSideFloat)});
    Tool* b = f.tools[1];
    HWND box = b->PeekFloatContainer()->GetHandle();
    RECT r, client;
    GetWindowRect(box, &r);
    GetClientRect(box, &client);
    // Maps both corners of the client area to the screen, where r already is. The caption then
    // lies between r.top and client.top: 100 and 124 put its middle at 112.
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // A point of the caption itself: in a narrow window its middle may be
    // the close box, whose press the system tracks in a loop of its own.
    POINT caption = {(r.left + r.right) / 2, (r.top + client.top) / 2};
    // Asks the window itself, pixel by pixel from the left, and goes 2 pixels past the first one
    // that answers as caption.
    for (LONG x = r.left + 2; x < r.right; ++x) {
        if (SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(x, caption.y)) == HTCAPTION) {
            caption.x = x + 2;
            break;
        }
    }
    // Needed because the middle is kept when the scan finds nothing, and the 2 extra pixels could
    // have left the caption again.
    ASSERT_EQ(HTCAPTION, SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
    ReBar* top = f.dock(FormFrame::kDockTop);
    RECT t;
    GetWindowRect(top->GetHandle(), &t);
    MouseTo(caption.x, caption.y);
    Settle(50);
    PressLeft(true);
    Settle(80);
    // A short move with the button held starts the drag before the long jump to the dock.
    MouseTo(caption.x + 10, caption.y + 10);
    Settle(80);
    MouseTo(t.right - 40, t.bottom - 3);
    // Docking happens while the window is being moved, before the button comes up. Three pixels
    // above the lower edge is the far half, so the band is appended.
    EXPECT_TRUE(WaitFor([&] { return !b->IsFloating(); }, 2000));
    PressLeft(false);
    Settle(150);
    EXPECT_FALSE(b->IsFloating());
    // The handle was taken before the drag, since the tool may no longer lead to its container
    // once it has docked.
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_EQ(BandIds(top), (std::vector<int>{1, 2}));
}
