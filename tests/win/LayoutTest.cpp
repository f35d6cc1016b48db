/*
 * Checks how a container places its children when its size changes. Each test adds children with a
 * dock or an anchor while the box is 200 x 100, creates the windows, resizes the box and then
 * reads the rectangles back. The order matters: the starting bounds are what the size change is
 * measured against, and the order of adding decides which band is placed first.
 */
#include <gtest/gtest.h>

#include "win/Container.h"
#include "win/Form.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// A 200 x 100 container (its layout size) on a form; tests add children, then resize it.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form.SetBoundsAndLayout(0, 0, 400, 300);
        box = new Container();
        box->SetBoundsAndLayout(0, 0, 200, 100);
        form.AddChild(box);
    }
    void TearDown() override { DropQuit(); }
    // Bounds, dock and anchor are set before the child joins the box. Anchor 0 ties the child to
    // no edge.
    Control* Add(int x, int y, int w, int h, int dock, int anchor = 0) {
        Control* c = new Control();
        c->SetBoundsAndLayout(x, y, w, h);
        c->SetDock(dock);
        c->SetAnchor(anchor);
        box->AddChild(c);
        return c;
    }
    void Create() {
        form.CreateHandle();
        form.SetVisible(true);
        Pump();
    }
    void Resize(int w, int h) {
        box->SetBounds(0, 0, w, h, kBoundsSize);
        Pump();
    }
    Form form;
    Container* box = nullptr;
};

} // namespace

TEST_F(LayoutTest, TopBandsStackDownwardsTwoPixelsApart) {
    Control* second = Add(0, 0, 50, 20, kEdgeTop | kEdgeLeft | kEdgeRight);
    Control* first = Add(0, 0, 50, 30, kEdgeTop | kEdgeLeft | kEdgeRight);  // placed first: last in the list
    Control* bottom = Add(0, 0, 50, 10, kEdgeBottom | kEdgeLeft | kEdgeRight);
    Create();
    // Only the height changes, by 20, yet the 50 wide bands must also come out at the full width
    // of 200.
    Resize(200, 120);
    RECT a = ClientRectIn(first), b = ClientRectIn(second), c = ClientRectIn(bottom);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.bottom - a.top, 30);
    // The first band is 30 high and the gap is 2, so the second starts at 32.
    EXPECT_EQ(b.top, 32);
    EXPECT_EQ(b.bottom - b.top, 20);
    EXPECT_EQ(a.right - a.left, 200);  // bands span the full width
    EXPECT_EQ(c.bottom, 120);
    // The bottom band keeps its height of 10: 120 - 10 = 110.
    EXPECT_EQ(c.top, 110);
}

TEST_F(LayoutTest, FillTakesTheWholeAreaRegardlessOfOtherBands) {
    Control* fill = Add(5, 5, 10, 10, kDockFill);
    Add(0, 0, 50, 30, kEdgeTop | kEdgeLeft | kEdgeRight);
    Control* side = Add(0, 0, 40, 10, kEdgeTop | kEdgeBottom | kEdgeLeft);
    Create();
    // The box becomes 20 wider and 10 lower, so both directions of change are covered.
    Resize(220, 90);
    RECT f = ClientRectIn(fill), s = ClientRectIn(side);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.right, 220);
    EXPECT_EQ(f.bottom, 90);
    EXPECT_EQ(s.left, 0);
    // The top band is 30 high, but the side band still starts at 0 and not below it.
    EXPECT_EQ(s.top, 0);  // side bands span the full height
    EXPECT_EQ(s.bottom, 90);
    EXPECT_EQ(s.right, 40);
}

TEST_F(LayoutTest, AnchorsMoveOrGrowByTheSizeChange) {
    struct Case { int anchor; int x, y, w, h; };
    // the box grows by 40 x 40; children start at (50, 40) with size 20 x 10
    const Case cases[] = {
        {kEdgeLeft, 50, 60, 20, 10},                             // no vertical anchor: half the change
        {kEdgeTop, 70, 40, 20, 10},                              // no horizontal anchor: half the change
        {kEdgeBottom | kEdgeRight, 90, 80, 20, 10},              // follows bottom and right
        {kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight, 50, 40, 60, 50},  // grows
        {kEdgeTop | kEdgeLeft, 50, 40, 20, 10},                  // stays
    };
    // All five start at the same place; each is placed by its own anchors, so the overlap does not
    // matter.
    Control* kids[5];
    for (int i = 0; i < 5; ++i) kids[i] = Add(50, 40, 20, 10, kDockNone, cases[i].anchor);
    Create();
    Resize(240, 140);
    for (int i = 0; i < 5; ++i) {
        RECT r = ClientRectIn(kids[i]);
        EXPECT_EQ(r.left, cases[i].x) << "anchor " << cases[i].anchor;
        EXPECT_EQ(r.top, cases[i].y) << "anchor " << cases[i].anchor;
        EXPECT_EQ(r.right - r.left, cases[i].w) << "anchor " << cases[i].anchor;
        EXPECT_EQ(r.bottom - r.top, cases[i].h) << "anchor " << cases[i].anchor;
    }
}

TEST_F(LayoutTest, ShrinkingStopsAtMinimumSizeAndPosition) {
    Control* grow = Add(50, 40, 60, 30, kDockNone, kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
    grow->SetMinSize(50, 25);
    Control* mover = Add(50, 40, 20, 10, kDockNone, kEdgeBottom | kEdgeRight);
    mover->SetMinPos(45, 30);
    Create();
    Resize(150, 70);  // 50 narrower, 30 lower
    RECT g = ClientRectIn(grow), m = ClientRectIn(mover);
    // Without the limits the growing child would be 60 - 50 = 10 wide and 30 - 30 = 0 high, so the
    // minimum of 50 x 25 takes over.
    EXPECT_EQ(g.right - g.left, 50);
    EXPECT_EQ(g.bottom - g.top, 25);
    // The moving child would land at (50 - 50, 40 - 30) = (0, 10) and is held at (45, 30) instead.
    EXPECT_EQ(m.left, 45);
    EXPECT_EQ(m.top, 30);
}
