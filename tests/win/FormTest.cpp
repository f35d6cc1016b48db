/*
 * Drives real forms through setters and window messages, then compares what the form reports with
 * what the window system reports. The tests cover saved state, closing, the name registry, owned
 * windows, layout, activation, window styles, centring and the drawn caption. Where a result
 * depends on queued messages, Pump runs before it is read. Sizes that depend on the machine are
 * taken from the system at run time rather than written as constants.
 */
#include "win/Form.h"
#include "win/StatusBar.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/TabControl.h"
#include "win/TabPage.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

struct CloseLog : Object {
    int closing = 0, closed = 0;
    bool cancel = false;
    void OnClosing(Object*, FormEventArgs* e) {
        ++closing;
        // Written on each call, so the log's flag alone decides whether the close goes ahead.
        e->cancel = cancel;
    }
    void OnClosed(Object*, FormEventArgs*) { ++closed; }
};

} // namespace

TEST(Form, LoadingStateWithoutVisibleKeyChangesNothing) {
    DropQuit();
    Form form;
    form.SetBehaviour(kBehaveSaveState);
    form.SetBoundsAndLayout(30, 40, 300, 200);
    form.CreateHandle();
    form.SetVisible(false);
    // Position, size and state are present but Main.Visible is not, and that one missing key makes
    // the load leave everything alone: the left edge stays 30 rather than 5 and the width 300
    // rather than 500.
    IniDoc doc;
    doc.SetInt(Str(u"Main.Left"), 5);
    doc.SetInt(Str(u"Main.Width"), 500);
    doc.SetInt(Str(u"Main.State"), SW_SHOWMAXIMIZED);
    form.SaveOrLoadState(true, doc, Str(u"Main"));
    RECT r = form.GetBounds();
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_FALSE(IsWindowVisible(form.GetHandle()));
    EXPECT_EQ(form.GetShowState(), SW_SHOWNORMAL);
}

TEST(Form, StateRoundTripsAndIsFittedToTheScreen) {
    DropQuit();
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    Form form;
    form.SetBehaviour(kBehaveSaveState);
    form.SetBoundsAndLayout(30, 40, 300, 200);
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    IniDoc doc;
    form.SaveOrLoadState(false, doc, Str(u"Main"));
    EXPECT_EQ(doc.GetInt(Str(u"Main.Visible"), -1), 1);
    EXPECT_EQ(doc.GetInt(Str(u"Main.Left"), -1), 30);
    EXPECT_EQ(doc.GetInt(Str(u"Main.Width"), -1), 300);
    EXPECT_EQ(doc.GetInt(Str(u"Main.State"), -1), SW_SHOWNORMAL);

    struct Case { int left, top, width, height; int eLeft, eTop, eWidth, eHeight; };
    // On a 1920 x 1080 screen the second case asks for left 2020 and top 1180 and gets 1900 and
    // 1070, which leaves 20 pixels across and 10 down in view. Negative positions become 0. A size
    // larger than the screen is cut to the screen's, while the position 10, 10 is kept.
    const Case cases[] = {
        {-50, -7, 320, 210, 0, 0, 320, 210},
        {sw + 100, sh + 100, 200, 100, sw - 20, sh - 10, 200, 100},
        {10, 10, sw + 500, sh + 500, 10, 10, sw, sh},
    };
    for (const Case& c : cases) {
        doc.SetInt(Str(u"Main.Left"), c.left);
        doc.SetInt(Str(u"Main.Top"), c.top);
        doc.SetInt(Str(u"Main.Width"), c.width);
        doc.SetInt(Str(u"Main.Height"), c.height);
        // The key has to be there for the load to take effect, and its value 0 must also hide the
        // form, which was visible when the loop began.
        doc.SetInt(Str(u"Main.Visible"), 0);
        form.SaveOrLoadState(true, doc, Str(u"Main"));
        RECT r = form.GetBounds();
        EXPECT_EQ(r.left, c.eLeft);
        EXPECT_EQ(r.top, c.eTop);
        EXPECT_EQ(r.right - r.left, c.eWidth);
        EXPECT_EQ(r.bottom - r.top, c.eHeight);
        EXPECT_FALSE(IsWindowVisible(form.GetHandle()));
    }
}

TEST(Form, CloseRunsClosingThenClosedOnceAndCanBeCancelled) {
    DropQuit();
    CloseLog log;
    // Made on the heap so that the test can delete it and then check that the destructor did not
    // run Closed a second time.
    Form* form = new Form();
    form->Closing.Add(EventHandler(&log, &CloseLog::OnClosing));
    form->Closed.Add(EventHandler(&log, &CloseLog::OnClosed));
    form->CreateHandle();
    // The first WM_CLOSE is refused: Closing runs, Closed does not, and the window lives on. The
    // second goes through on the same window, so Closing has run twice by then but Closed once.
    log.cancel = true;
    SendMessage(form->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(log.closing, 1);
    EXPECT_EQ(log.closed, 0);
    EXPECT_TRUE(IsWindow(form->GetHandle()));
    log.cancel = false;
    SendMessage(form->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(log.closing, 2);
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(form->GetHandle(), nullptr);  // default processing destroyed the window
    delete form;
    EXPECT_EQ(log.closed, 1);
    DropQuit();
}

TEST(Form, DisposingAnUnclosedFormRunsClosedOnce) {
    // Declared before the form and so destroyed after it; the form's Closed event holds a pointer
    // to this log.
    CloseLog log;
    Form form;
    form.Closed.Add(EventHandler(&log, &CloseLog::OnClosed));
    form.CreateHandle();
    // No WM_CLOSE was sent, so Closed has to come from Dispose itself.
    form.Dispose();
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(form.GetHandle(), nullptr);
}

TEST(Form, RegistryFindsFormsByName) {
    Form a, b;
    Form::RegisterForm(u"MainForm", &a);
    EXPECT_EQ(Form::FindForm(u"MainForm"), &a);
    // Registering a name that is already taken replaces the form held under it.
    Form::RegisterForm(u"MainForm", &b);
    EXPECT_EQ(Form::FindForm(u"MainForm"), &b);
    // Names are compared with case, so a different spelling finds nothing.
    EXPECT_EQ(Form::FindForm(u"mainform"), nullptr);
    // A null form removes the entry. Without this the registry would keep a pointer to a form on
    // this test's stack.
    Form::RegisterForm(u"MainForm", nullptr);
    EXPECT_EQ(Form::FindForm(u"MainForm"), nullptr);
}

TEST(Form, OwnedWindowsStayOutOfTheChildren) {
    Form frame;
    Form* tool = new Form();
    tool->SetName(u"owned");
    frame.AddOwned(tool);
    EXPECT_TRUE(frame.ContainsOwned(tool));
    EXPECT_EQ(frame.FindOwned(u"owned"), tool);
    // An owned window has the frame as its parent and yet is not among its children, so code that
    // walks the children does not meet it.
    EXPECT_EQ(tool->GetParent(), &frame);
    EXPECT_FALSE(frame.ContainsChild(tool));
    // Removal clears the parent, and a second removal is an error rather than a silent no-op. The
    // test deletes the form itself afterwards.
    frame.RemoveOwned(tool);
    EXPECT_EQ(tool->GetParent(), nullptr);
    EXPECT_THROW(frame.RemoveOwned(tool), ArgumentException);
    delete tool;
}

TEST(Form, StateTreeUsesKeyPathsWithTransparentContainers) {
    DropQuit();
    Form form;
    form.SetLangKey(u"");
    TabControl* tabs = new TabControl();
    // The name and the language key differ on purpose: the saved path holds mainTabs, so it is
    // built from the language key and not from the name.
    tabs->SetName(u"tabMain");
    tabs->SetLangKey(u"mainTabs");
    tabs->SetBehaviour(kBehaveSaveState);
    for (int i = 0; i < 3; ++i) tabs->AddPage(new TabPage());
    form.AddChild(tabs);
    form.CreateHandle();
    tabs->Select(2);
    IniDoc doc;
    form.SaveOrLoadStateTree(false, doc, Str(u"Main"));
    EXPECT_EQ(doc.GetInt(Str(u"Main.mainTabs.SelectedIndex"), -1), 2);
    // Moves the selection away from the saved page, so that only a working load can bring 2 back.
    tabs->Select(0);
    form.SaveOrLoadStateTree(true, doc, Str(u"Main"));
    EXPECT_EQ(tabs->GetSelectedIndex(), 2);
    doc.SetInt(Str(u"Main.mainTabs.SelectedIndex"), 7);  // no such page: ignored
    form.SaveOrLoadStateTree(true, doc, Str(u"Main"));
    EXPECT_EQ(tabs->GetSelectedIndex(), 2);
    DropQuit();
}

TEST(Form, ClientFillsTheFormAndAMinimisedFormKeepsItsLayout) {
    DropQuit();
    Form form;
    form.SetBoundsAndLayout(20, 20, 320, 240);
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    EXPECT_EQ(form.GetDock(FormFrame::kDockTop), nullptr);  // no tools: no docks
    RECT fc, cc;
    GetClientRect(form.GetHandle(), &fc);
    cc = ClientRectIn(form.GetClient());
    EXPECT_EQ(cc.left, 0);
    EXPECT_EQ(cc.top, 0);
    EXPECT_EQ(cc.right, fc.right);
    EXPECT_EQ(cc.bottom, fc.bottom);
    // The message is sent by hand with a size of 0 by 0 while the real window keeps its size. A
    // layout that used those numbers would shrink the client to nothing.
    SendMessage(form.GetHandle(), WM_SIZE, SIZE_MINIMIZED, 0);
    RECT after = ClientRectIn(form.GetClient());
    EXPECT_EQ(after.right, cc.right);
    EXPECT_EQ(after.bottom, cc.bottom);
    // A real resize after the minimise message must lay the client out again, so the skipped
    // layout does not stick.
    form.SetBounds(20, 20, 400, 300, kBoundsAll);
    GetClientRect(form.GetHandle(), &fc);
    after = ClientRectIn(form.GetClient());
    EXPECT_EQ(after.right, fc.right);
    EXPECT_EQ(after.bottom, fc.bottom);
    DropQuit();
}

TEST(Form, ActivationIsTrackedAsTheThreadsActiveForm) {
    DropQuit();
    struct Log : Object {
        int activated = 0, deactivated = 0;
        void A(Object*, FormEventArgs*) { ++activated; }
        void D(Object*, FormEventArgs*) { ++deactivated; }
    } log;
    Form a, b;
    a.SetBoundsAndLayout(10, 10, 200, 150);
    b.SetBoundsAndLayout(250, 10, 200, 150);
    a.Activated.Add(EventHandler(&log, &Log::A));
    a.Deactivated.Add(EventHandler(&log, &Log::D));
    a.CreateHandle();
    b.CreateHandle();
    a.SetVisible(true);
    Pump();
    SetActiveWindow(a.GetHandle());
    Pump();
    EXPECT_EQ(App::GetActiveFormWindow(), a.GetHandle());
    EXPECT_TRUE(a.IsFocused());
    int activations = log.activated;
    // At least one, not exactly one: showing the form may activate it before SetActiveWindow does.
    EXPECT_GE(activations, 1);
    b.SetVisible(true);
    SetActiveWindow(b.GetHandle());
    Pump();
    EXPECT_EQ(App::GetActiveFormControl(), &b);
    EXPECT_FALSE(a.IsFocused());
    EXPECT_GE(log.deactivated, 1);
    DropQuit();
}

TEST(Form, ClientSitsAboveAVisibleStatusBar) {
    DropQuit();
    Form form;
    form.SetBoundsAndLayout(20, 20, 320, 240);
    StatusBar* bar = new StatusBar();
    bar->SetBoundsAndLayout(0, 0, 100, 20);
    form.SetStatusBar(bar);
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    RECT fc;
    GetClientRect(form.GetHandle(), &fc);
    RECT sb = ClientRectIn(bar), cc = ClientRectIn(form.GetClient());
    // The bar is a real child window of the form but is kept apart from the form's list of
    // children, like an owned window.
    EXPECT_EQ(::GetParent(bar->GetHandle()), form.GetHandle());
    EXPECT_FALSE(form.ContainsChild(bar));
    EXPECT_EQ(sb.bottom, fc.bottom);
    // Of the bar's 100 x 20 bounds only the height is kept; the width is stretched to the form's
    // client area, and the client ends 20 pixels higher.
    EXPECT_EQ(sb.bottom - sb.top, 20);
    EXPECT_EQ(sb.right, fc.right);
    EXPECT_EQ(cc.bottom, fc.bottom - 20);
    bar->SetVisible(false);
    // The size changes as well, so that the form lays itself out again with the bar hidden.
    form.SetBounds(20, 20, 330, 250, kBoundsAll);
    GetClientRect(form.GetHandle(), &fc);
    cc = ClientRectIn(form.GetClient());
    EXPECT_EQ(cc.bottom, fc.bottom);  // a hidden status bar takes no room
    DropQuit();
}

TEST(Form, WindowOptionsApplyBeforeAndAfterCreation) {
    DropQuit();
    Form before;
    before.SetMaximizeBox(false);
    before.SetMinimizeBox(false);
    before.SetTopMost(true);
    before.CreateHandle();
    // Options set before creation have to be stored and go into the styles of the new window. The
    // second form covers the other path, where a setter has to change the style of a window that
    // exists.
    LONG_PTR style = GetWindowLongPtr(before.GetHandle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(GetWindowLongPtr(before.GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    Form after;
    after.CreateHandle();
    EXPECT_TRUE(GetWindowLongPtr(after.GetHandle(), GWL_STYLE) & WS_MAXIMIZEBOX);
    after.SetMaximizeBox(false);
    EXPECT_FALSE(GetWindowLongPtr(after.GetHandle(), GWL_STYLE) & WS_MAXIMIZEBOX);
    after.SetMaximizeBox(true);
    EXPECT_TRUE(GetWindowLongPtr(after.GetHandle(), GWL_STYLE) & WS_MAXIMIZEBOX);
    DropQuit();
}

TEST(Form, CentresOverItsParentFormOrTheScreen) {
    DropQuit();
    Form parent;
    parent.SetBoundsAndLayout(100, 100, 400, 300);
    parent.CreateHandle();
    parent.SetVisible(true);
    Form* child = new Form();
    child->SetBoundsAndLayout(0, 0, 200, 100);
    parent.AddOwned(child);
    child->Centre();
    RECT r = child->GetBounds();
    // 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200 down.
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 200);
    // A hidden parent is no longer used for centring; the screen takes its place, although the
    // child is still owned.
    parent.SetVisible(false);
    child->Centre();
    r = child->GetBounds();
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 100) / 2);
    DropQuit();
}

// The caption row of a top-level window as drawn, read from its window DC.
static std::vector<COLORREF> CaptionRow(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // A window DC has its origin at the window's outer corner, so the top frame plus half the
    // caption height gives the middle of the caption.
    int y = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    std::vector<COLORREF> row;
    HDC dc = GetWindowDC(hwnd);
    // Leaves out the side frames and takes every third pixel, which is enough to tell two looks
    // apart.
    for (int x = GetSystemMetrics(SM_CXFRAME); x < r.right - r.left - GetSystemMetrics(SM_CXFRAME); x += 3)
        row.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return row;
}

TEST(Form, AFormShownAfterItsControlTookTheFocusHasAnActiveCaption) {
    DropQuit();
    Form form;
    form.SetText(u"Caption");
    form.SetBoundsAndLayout(40, 40, 320, 160);
    form.AddChild(NewButton(u"first"));
    // the children are made while the form is hidden, and the first one takes the focus
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    // If another window were in front, an inactive caption would be right and the comparison below
    // would mean nothing, so the test stops here.
    ASSERT_EQ(GetForegroundWindow(), form.GetHandle());
    std::vector<COLORREF> shown = CaptionRow(form.GetHandle());
    // WM_NCACTIVATE changes how the caption is drawn without moving the activation, which gives a
    // reference row for each look to compare the first one with.
    SendMessage(form.GetHandle(), WM_NCACTIVATE, FALSE, 0);
    std::vector<COLORREF> inactive = CaptionRow(form.GetHandle());
    SendMessage(form.GetHandle(), WM_NCACTIVATE, TRUE, 0);
    std::vector<COLORREF> active = CaptionRow(form.GetHandle());
    // If both looks gave the same row, the next check would pass whatever the form had drawn.
    ASSERT_NE(active, inactive) << "the two looks of the caption differ";
    EXPECT_EQ(shown, active) << "the form in front is drawn active";
    form.Dispose();
    DropQuit();
}
