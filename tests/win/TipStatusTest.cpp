// Tips and the status bar as a user meets them: the pointer moved through the
// system onto a control with tips, the tip window and the status item read
// back through their windows. Times have generous margins: these check the
// behaviour, they do not measure speed.
#include <gtest/gtest.h>

#include "settings/IniDoc.h"
#include "win/Button.h"
#include "win/MainMenu.h"
#include "win/MenuItem.h"
#include "win/StatusBar.h"
#include "win/StatusItem.h"
#include "win/Tip.h"
#include "win/WinText.h"
#include "tests/win/MenuInput.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

std::u16string WindowText(HWND h) { return Text(GetWindowStr(h).GetWide()); }

// Pumps until the condition holds; the milliseconds it took, or -1 after the limit.
template <class Cond>
int PumpUntil(Cond cond, int limitMs) {
    // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps. The
    // condition is tested before the limit, so it is tried at least once, and a late success still
    // counts: with a limit of 400, a condition that first holds at 405 returns 405, not -1.
    DWORD start = GetTickCount();
    for (;;) {
        App::DoEvents();
        if (cond()) return static_cast<int>(GetTickCount() - start);
        if (static_cast<int>(GetTickCount() - start) > limitMs) return -1;
        Sleep(10);
    }
}

// Waits the full time whatever happens, for checks that something stays as it is; PumpUntil is for
// checks that something changes.
void PumpFor(int ms) {
    DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < ms) {
        App::DoEvents();
        Sleep(10);
    }
}

class TipStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        // The Tip object is shared by all tests and one of them switches it off, so both SetUp and
        // TearDown switch it on again.
        Tip::Get()->SetEnabled(true);
        form = new Form();
        form->SetText(u"Tips");
        form->SetBoundsAndLayout(100, 100, 460, 260);
        bar = new StatusBar();
        bar->SetName(u"statusbar");
        // A null text makes the item a separator, here items 1 and 3.
        const wchar* texts[] = {u"Ready.", nullptr, u"    ", nullptr, u"    "};
        for (int i = 0; i < 5; ++i) {
            StatusItem* item = new StatusItem();
            if (texts[i]) item->SetText(texts[i]);
            else item->SetSeparator(true);
            // Item 0 stretches over the free width. It is also where tip texts and status messages
            // appear, and Message reads it.
            if (i == 0) item->SetSizeMode(kStatusSpring);
            if (i == 2) item->SetEnabled(false);
            items[i] = item;
            bar->AddChild(item);
        }
        form->SetStatusBar(bar);
        button = NewButton(u"btnRun");
        button->SetBoundsAndLayout(20, 20, 120, 30);
        button->SetTips(u"Start the count");
        button->SetTipsExt(u"Counts the lines of every file in the listed folders.");
        form->AddChild(button);
        plain = NewButton(u"btnPlain");
        plain->SetBoundsAndLayout(20, 120, 120, 30);
        form->AddChild(plain);
        form->CreateHandle();
        form->SetVisible(true);
        BringToFront(form->GetHandle());
        Park();
    }
    void TearDown() override {
        // Park reads the form's window rectangle, so it must run before the form is deleted.
        Park();
        delete form;
        Tip::Get()->SetEnabled(true);
        Pump();
        DropQuit();
    }
    // The pointer on an empty part of the form, away from every tip.
    void Park() {
        RECT r;
        GetWindowRect(form->GetHandle(), &r);
        // The buttons end 140 pixels from the client's left edge, so 300 pixels in from the
        // window's edge is clear of both. With the form at 100, 100 the pointer goes to 400, 250.
        PointerTo(r.left + 300, r.top + 150);
        PumpFor(300);
    }
    POINT CentreOf(Control* c) {
        RECT r;
        GetWindowRect(c->GetHandle(), &r);
        return Centre(r);
    }
    std::u16string Message() { return WindowText(items[0]->GetHandle()); }
    HWND TipWindow() { return Tip::Get()->GetHandle(); }
    // A tip window that has not been created yet counts as not shown.
    bool TipShown() { return TipWindow() && IsWindowVisible(TipWindow()); }

    Form* form = nullptr;
    StatusBar* bar = nullptr;
    StatusItem* items[5] = {};
    Button* button = nullptr;
    Button* plain = nullptr;
};

} // namespace

TEST_F(TipStatusTest, StatusBarItemsLieLeftToRightWithASpringAndSeparators) {
    EXPECT_EQ(WindowText(bar->GetHandle()), u"");
    RECT client;
    GetClientRect(bar->GetHandle(), &client);
    RECT r[5];
    for (int i = 0; i < 5; ++i) r[i] = ClientRectIn(items[i]);
    EXPECT_EQ(r[0].left, 2);
    EXPECT_EQ(r[1].right - r[1].left, 2) << "a separator is a 2-pixel line";
    EXPECT_EQ(r[1].left, r[0].right + 2);
    // Four is the separator's own 2 pixels plus a gap of 2: a separator at 200 puts the next item
    // at 204.
    EXPECT_EQ(r[2].left, r[1].left + 4);
    // the spring takes what the others leave, up to the grip
    EXPECT_EQ(r[4].right, client.right - StatusBar::kGripWidth);
    EXPECT_FALSE(IsWindowEnabled(items[2]->GetHandle()));
    // a status item keeps the first line of a text only
    items[4]->SetText(u"first\r\nsecond");
    EXPECT_EQ(WindowText(items[4]->GetHandle()), u"first");
}

TEST_F(TipStatusTest, PointerOnAControlShowsTheTipTextsAndTheyGoWhenItLeaves) {
    // The later return to this text proves something only if the test starts from it.
    ASSERT_EQ(Message(), u"Ready.");
    POINT p = CentreOf(button);
    DWORD arrived = GetTickCount();
    PointerTo(p.x, p.y);
    // the short text at once in the status bar, the tip window a while later;
    // the delay counts from the pointer's arrival, however long the status took
    EXPECT_GE(PumpUntil([&] { return Message() == u"Start the count"; }, 400), 0);
    ASSERT_GE(PumpUntil([&] { return TipShown(); }, 2500), 0) << "the tip window never appeared";
    // Measured from the arrival, because the second PumpUntil starts its own clock only after the
    // status text has been seen.
    int shownAfter = static_cast<int>(GetTickCount() - arrived);
    EXPECT_GE(shownAfter, 250) << "the tip comes after a rest, not at once";
    EXPECT_EQ(WindowText(TipWindow()), u"Counts the lines of every file in the listed folders.");
    // beside the pointer: right of and below it away from the screen edges
    RECT tr;
    GetWindowRect(TipWindow(), &tr);
    EXPECT_GT(tr.left, p.x);
    EXPECT_GT(tr.top, p.y);
    // resting keeps it up
    PumpFor(1000);
    EXPECT_TRUE(TipShown());

    RECT fr;
    GetWindowRect(form->GetHandle(), &fr);
    // Taken before the pointer moves, since the time until the default text returns is judged from
    // the departure. If the tip hides after 200 ms and the text returns 2800 ms later, back is
    // 2800 but sinceLeave is about 3000.
    DWORD left = GetTickCount();
    PointerTo(fr.left + 300, fr.top + 150);
    EXPECT_GE(PumpUntil([&] { return !TipShown(); }, 5500), 0) << "the tip stays after the pointer left";
    EXPECT_EQ(Message(), u"");
    // the default text comes back about three seconds after the pointer left
    int back = PumpUntil([&] { return Message() == u"Ready."; }, 6000);
    ASSERT_GE(back, 0) << "the status text never reverted";
    int sinceLeave = static_cast<int>(GetTickCount() - left);
    EXPECT_GE(sinceLeave, 2000);
    EXPECT_LE(sinceLeave, 5500);
}

TEST_F(TipStatusTest, MovingStraightToTheNextElementShowsItsTipWithoutTheWait) {
    plain->SetTips(u"Second element");
    // The first button ends at y 50, so starting this one at 52 leaves a gap of only 2 pixels
    // between them.
    plain->SetBounds(20, 52, 120, 30, kBoundsAll);  // right below the first
    POINT a = CentreOf(button), b = CentreOf(plain);
    PointerTo(a.x, a.y);
    ASSERT_GE(PumpUntil([&] { return TipShown(); }, 2500), 0);
    PointerTo(b.x, b.y);
    // The first tip may still be up when polling starts, so visibility alone would succeed too
    // early; the text must have changed as well.
    int after = PumpUntil([&] { return TipShown() && WindowText(TipWindow()) == u"Second element"; }, 2500);
    ASSERT_GE(after, 0);
    EXPECT_LT(after, 350) << "the next tip came after the full delay";
    EXPECT_EQ(Message(), u"Second element");
}

TEST_F(TipStatusTest, WithTipsSwitchedOffNoTipWindowAppears) {
    Tip::Get()->SetEnabled(false);
    POINT p = CentreOf(button);
    PointerTo(p.x, p.y);
    // Switching tips off suppresses the tip window only; the short text still reaches the status
    // bar.
    EXPECT_GE(PumpUntil([&] { return Message() == u"Start the count"; }, 400), 0);
    // PumpUntil gives -1 when the limit passes, so a negative result here means that no tip
    // appeared for 1.5 seconds.
    EXPECT_LT(PumpUntil([&] { return TipShown(); }, 1500), 0);
}

TEST_F(TipStatusTest, NearTheScreenCornerTheTipSitsLeftOfAndAboveThePointer) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // the form in the screen's bottom-right corner, the button in its own
    SetWindowPos(form->GetHandle(), nullptr, sw - 460, sh - 260, 460, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    RECT cr = ClientRectIn(form->GetClient());
    // A width of 120 starting 125 from the right leaves 5 pixels free, and a height of 30 starting
    // 32 from the bottom leaves 2.
    button->SetBounds(cr.right - cr.left - 125, cr.bottom - cr.top - 32, 120, 30, kBoundsAll);
    Pump();
    RECT br;
    GetWindowRect(button->GetHandle(), &br);
    POINT p = {br.right - 4, br.bottom - 4};
    // Less than 60 pixels may remain on either side of the pointer, or the tip could still fit in
    // its usual place to the right and below.
    ASSERT_GT(p.x + 60, sw);
    ASSERT_GT(p.y + 60, sh);
    PointerTo(p.x, p.y);
    ASSERT_GE(PumpUntil([&] { return TipShown(); }, 2500), 0);
    RECT tr;
    GetWindowRect(TipWindow(), &tr);
    EXPECT_LE(tr.right, p.x);
    EXPECT_LE(tr.bottom, p.y);
    EXPECT_GE(tr.left, 0);
}

TEST_F(TipStatusTest, ShownMessagesRevertAndTheDefaultComesFromTheLanguagePack) {
    IniDoc doc;
    // The key joins the prefix given to SetLang, the name the bar got in SetUp and the word
    // Default.
    doc.Set(u"Lang.statusbar.Default", u"Waiting.");
    form->SetLang(doc, Str(kCodePageUtf16, u"Lang"));
    EXPECT_EQ(Text(bar->GetDefaultText()), u"Waiting.");
    EXPECT_EQ(Message(), u"Waiting.");
    bar->SetDefault(u"Waiting.", nullptr, 0, -1, 300);
    form->ShowStatusText(u"Counting finished.", nullptr, 0, -1, false);
    EXPECT_EQ(Message(), u"Counting finished.");
    EXPECT_GE(PumpUntil([&] { return Message() == u"Waiting."; }, 3000), 0);
    // also-default: the text stays the default
    form->ShowStatusText(u"Idle.", nullptr, 0, -1, true);
    PumpFor(600);
    EXPECT_EQ(Message(), u"Idle.");
}

TEST_F(TipStatusTest, HighlightedMenuItemShowsItsTipsAndAChosenCommandClearsThem) {
    MainMenu menu;
    MenuItem* file = new MenuItem(u"menuFile", u"&File");
    MenuItem* exit = new MenuItem(u"menuExit", u"E&xit");
    exit->SetTips(u"Exit the program");
    menu.AddItem(file);
    file->AddItem(new MenuItem(u"menuMinWin", u"&Minimise"));
    file->AddItem(exit);
    int selects = 0;
    struct Count : Object {
        int* n;
        void Hit(Object*, WinMessage*) { ++*n; }
    } counter;
    counter.n = &selects;
    exit->Select.Add(EventHandler(&counter, &Count::Hit));
    form->SetMenu(&menu);
    Pump();
    RECT fr = {0, 0, 0, 0};
    GetMenuItemRect(form->GetHandle(), GetMenu(form->GetHandle()), 0, &fr);
    POINT filePt = Centre(fr);
    std::u16string during;
    // An open menu runs a modal loop of its own, so the clicks and waits are handed over as one
    // script instead of being issued between pumps.
    WhilePumping([&] {
        ScreenClick(filePt.x, filePt.y);
        // #32768 is the system's window class for popup menus.
        WaitFor([] { return FindWindow(TEXT("#32768"), nullptr) != nullptr; });
        RECT r = {0, 0, 0, 0};
        // Position 1 is the exit item, because the minimise item was added before it.
        GetMenuItemRect(nullptr, file->GetHandle(), 1, &r);
        POINT e = Centre(r);
        MoveTo(e.x, e.y);
        MoveTo(e.x + 2, e.y);
        WaitFor([&] { return Message() == u"Exit the program"; });
        // Kept now because the click that follows clears the text; the check runs after the menu
        // has closed.
        during = Message();
        ScreenClick(e.x, e.y);
    });
    EXPECT_EQ(during, u"Exit the program");
    // At least one, since the item may be highlighted again by the second move or by the click.
    EXPECT_GE(selects, 1);
    EXPECT_EQ(Message(), u"") << "the chosen command clears the status text";
    // The menu is a local object and the fixture's form outlives it, so the form must let go of it
    // before this function returns.
    form->SetMenu(nullptr);
    Pump();
}
