/*
 * Drives a tab control on a visible form and checks that the selected index, the page windows on
 * show and the raised event agree. The fixture builds three pages with a button each but leaves
 * window creation to the test, so that a selection, a style or a disabled page can be set before
 * the windows exist. After Create the tests act through methods, messages and focus calls and read
 * the outcome back from the window handles.
 */
#include "win/TabControl.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "win/TabPage.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

struct SelectionLog : Object {
    int changed = 0;
    void Hit(Object*, void*) { ++changed; }
};

class TabControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form.SetBoundsAndLayout(40, 40, 360, 260);
        tabs = new TabControl();
        tabs->SetBoundsAndLayout(10, 10, 320, 200);
        for (int i = 0; i < 3; ++i) {
            page[i] = new TabPage();
            const wchar* texts[] = {u"First", u"Second", u"Third"};
            page[i]->SetText(texts[i]);
            button[i] = NewButton(texts[i]);
            button[i]->SetBoundsAndLayout(10, 10, 80, 24);
            page[i]->AddChild(button[i]);
            tabs->AddPage(page[i]);
        }
        form.AddChild(tabs);
        tabs->SelectedIndexChanged.Add(EventHandler(&log, &SelectionLog::Hit));
    }
    void Create() {
        form.CreateHandle();
        form.SetVisible(true);
        Pump();
    }
    void TearDown() override { DropQuit(); }
    // IsWindowVisible also needs every parent to be visible, so this is false for all pages until
    // Create has shown the form.
    bool Shown(int i) { return IsWindowVisible(page[i]->GetHandle()) != FALSE; }

    Form form;
    TabControl* tabs = nullptr;
    TabPage* page[3];
    Control* button[3];
    SelectionLog log;
};

} // namespace

TEST_F(TabControlTest, SelectionShowsOnePageAndHidesTheOthers) {
    tabs->Select(1);  // asked for before the window exists
    Create();
    EXPECT_EQ(SendMessage(tabs->GetHandle(), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(tabs->GetSelectedIndex(), 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    // Counted as a difference, because the selection made before creation may have raised the
    // event already.
    int before = log.changed;
    tabs->Select(2);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(log.changed, before + 1);
    tabs->Select(99);  // clamped to the last page
    EXPECT_EQ(tabs->GetSelectedIndex(), 2);
    tabs->Select(-5);
    EXPECT_EQ(tabs->GetSelectedIndex(), 0);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(2));
}

TEST_F(TabControlTest, ClickingATabSwitchesPages) {
    Create();
    EXPECT_TRUE(Shown(0));
    RECT r = tabs->GetTabRect(1);
    // Mouse messages carry client coordinates: a tab from 60 to 120 is pressed at x 90.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessage(tabs->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(tabs->GetHandle(), WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(tabs->GetSelectedIndex(), 1);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(0));
}

TEST_F(TabControlTest, PagesFillThePageRectangle) {
    Create();
    RECT want = tabs->GetPageRect();
    // Hidden pages are compared too, so a page must have its final size before it is first
    // selected.
    for (int i = 0; i < 3; ++i) {
        RECT r = ClientRectIn(page[i]);
        EXPECT_EQ(r.left, want.left);
        EXPECT_EQ(r.top, want.top);
        EXPECT_EQ(r.right, want.right);
        EXPECT_EQ(r.bottom, want.bottom);
    }
}

TEST_F(TabControlTest, RemovingTheSelectedPageSelectsItsNeighbour) {
    Create();
    tabs->Select(2);
    tabs->RemovePage(page[2]);
    EXPECT_EQ(SendMessage(tabs->GetHandle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(tabs->GetSelectedIndex(), 1);
    EXPECT_TRUE(Shown(1));
    // RemovePage leaves the page object alive, so the test deletes it, and only after the removal.
    delete page[2];
    tabs->Select(0);
    tabs->RemovePage(page[0]);
    // Page 1 has moved down to index 0, so the index stays 0 although a different page is now
    // selected and shown.
    EXPECT_EQ(tabs->GetSelectedIndex(), 0);
    EXPECT_EQ(tabs->GetPage(0), page[1]);
    EXPECT_TRUE(Shown(1));
    delete page[0];
}

TEST_F(TabControlTest, ShownPageGivesTheFocusBackToItsLastControl) {
    Create();
    ::SetFocus(button[0]->GetHandle());
    tabs->Select(1);
    ::SetFocus(button[1]->GetHandle());
    tabs->Select(0);
    EXPECT_EQ(GetFocus(), button[0]->GetHandle());
}

TEST_F(TabControlTest, OwnerDrawnTabsSkipDisabledPagesForArrowsAndSelection) {
    // The owner-draw style is set before Create, so the window is created with it.
    tabs->SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_OWNERDRAWFIXED);
    page[1]->SetEnabled(false);
    Create();
    tabs->Select(1);  // disabled: the next enabled page
    EXPECT_EQ(tabs->GetSelectedIndex(), 2);
    ::SetFocus(tabs->GetHandle());
    struct Case { int key; int expect; };
    // From page 2, left skips disabled page 1 and lands on 0, and a second left finds nothing
    // further and stays. Right mirrors this: 0 to 2, then 2 again.
    const Case keys[] = {{VK_LEFT, 0}, {VK_LEFT, 0}, {VK_RIGHT, 2}, {VK_RIGHT, 2}};
    for (const Case& k : keys) {
        PostMessage(tabs->GetHandle(), WM_KEYDOWN, k.key, 1);
        Pump();
        EXPECT_EQ(tabs->GetSelectedIndex(), k.expect) << "key " << k.key;
        EXPECT_TRUE(Shown(k.expect));
    }
    // the tabs are drawn by the framework
    RedrawWindow(tabs->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r = tabs->GetTabRect(2);
    HDC dc = GetDC(tabs->GetHandle());
    // Samples 3 pixels inside the lower left corner of the selected tab, which must carry its
    // page's second back colour.
    COLORREF c = GetPixel(dc, r.left + 3, r.bottom - 3);
    ReleaseDC(tabs->GetHandle(), dc);
    EXPECT_EQ(c, page[2]->GetBackColor2());
}
