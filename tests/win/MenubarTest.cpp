// The menu bar tool as a user meets it: clicks on its items and the keyboard
// (Alt, F10, arrows, Esc, mnemonics, shortcuts) given through the input
// queue; the highlight is read back from the bar's pixels.
#include <gtest/gtest.h>

#include "win/MainMenu.h"
#include "win/MenuItem.h"
#include "win/Menubar.h"
#include "win/TextBox.h"
#include "tests/win/MenuInput.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Counts the commands that ran and keeps the last sender, so a test can tell both how often and
// which.
struct Clicks : Object {
    int count = 0;
    Object* last = nullptr;
    void Hit(Object* sender, WinMessage*) {
        ++count;
        last = sender;
    }
};

// A popup window that exists but is hidden is treated as closed, which lets the tests wait for
// either state.
HWND OpenPopup() {
    HWND h = FindWindow(TEXT("#32768"), nullptr);
    return (h && IsWindowVisible(h)) ? h : nullptr;
}

// Puts the menu into a bar tool on the form and a text box below it. The menu is not set as the
// form's window menu, so clicks, mnemonics and shortcuts can reach it only by way of the bar.
class MenubarTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        // The pointer leaves where the last test put it (often over an item
        // of that test's bar) before this form appears, so no late move
        // over the new bar lights an item up.
        SetCursorPos(80 + 300, 80 + 200);
        menu = new MainMenu();
        menu->SetName(u"mainMenu");
        menu->SetOwnerDraw(true);
        file = new MenuItem(u"menuFile", u"&File");
        minimise = new MenuItem(u"menuMinWin", u"&Minimise", 0x14D);
        exit = new MenuItem(u"menuExit", u"E&xit", 0x151);
        locked = new MenuItem(u"menuLocked", u"&Locked", 0x14C);
        edit = new MenuItem(u"menuEdit", u"&Edit");
        undo = new MenuItem(u"menuUnDo", u"&Undo");
        help = new MenuItem(u"menuHelp", u"&Help");
        about = new MenuItem(u"menuAbout", u"&About");
        menu->AddItem(file);
        file->AddItem(minimise);
        // The separator takes position 1, which puts Exit at 2 and Locked at 3; the tests look up
        // the items by these positions.
        file->AddItem(new MenuItem(u"sep", u"-"));
        file->AddItem(exit);
        file->AddItem(locked);
        menu->AddItem(edit);
        edit->AddItem(undo);
        menu->AddItem(help);
        help->AddItem(about);
        locked->SetEnabled(false);
        for (MenuItem* m : {minimise, exit, locked, undo, about}) m->Click.Add(EventHandler(&clicks, &Clicks::Hit));

        form = new Form();
        form->SetText(u"Menu bar");
        form->SetBoundsAndLayout(80, 80, 480, 280);
        bar = new Menubar();
        bar->SetName(u"mainMenuBar");
        bar->SetMinSize(0, 23);
        bar->SetMenu(menu);
        form->AddTool(bar);
        box = new TextBox();
        box->SetText(u"");
        box->SetBoundsAndLayout(20, 20, 200, 24);
        form->AddChild(box);
        form->CreateHandle();
        form->SetVisible(true);
        BringToFront(form->GetHandle());
        // The box has the focus at the start, so a test can check that the bar hands it back.
        SetFocus(box->GetHandle());
        // the pointer rests away from the bar
        RECT fr;
        GetWindowRect(form->GetHandle(), &fr);
        SetCursorPos(fr.left + 300, fr.top + 200);
        Pump();
        // Gives pointer input that is still on its way time to arrive, and the second pump handles
        // it before the test begins.
        Sleep(50);
        Pump();
    }
    void TearDown() override {
        // The popup is closed first because its loop would hold this thread; only then can the bar
        // be taken out of keyboard mode with an Esc of its own.
        if (OpenPopup()) WhilePumping([] { PressEscapes(); });
        if (bar->GetBarState() != kBarIdle) {
            PressKey(VK_ESCAPE);
            Pump();
        }
        // The bar on the form still refers to the menu, so the menu is deleted after the form.
        delete form;
        delete menu;
        Pump();
        DropQuit();
    }
    // Item rectangles are relative to the bar, while the clicks take screen points.
    POINT ItemCentre(int i) {
        RECT r = bar->GetItemRect(i);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(bar->GetHandle(), &p);
        return p;
    }
    // The highlighted look, read from the bar's own pixels inside the item.
    bool LooksHot(int i) {
        // Samples one pixel, two in from the top left corner, and wants exactly the system
        // highlight colour. If the pixel cannot be read, GetPixel gives CLR_INVALID and the item
        // counts as not lit.
        RECT r = bar->GetItemRect(i);
        HDC dc = GetDC(bar->GetHandle());
        COLORREF c = GetPixel(dc, r.left + 2, r.top + 2);
        ReleaseDC(bar->GetHandle(), dc);
        return c == GetSysColor(COLOR_HIGHLIGHT);
    }
    // Gives the first item that looks lit, or -1 if none does, so the checks rest on what is drawn
    // and not on the bar's own record.
    int HotByLook() {
        for (int i = 0; i < bar->GetItemCount(); ++i)
            if (LooksHot(i)) return i;
        return -1;
    }
    // Alt goes down and up with no other key between, which sets it apart from a mnemonic such as
    // Alt+F.
    void AltTap() {
        KeyEvent(VK_MENU, false);
        KeyEvent(VK_MENU, true);
        Pump();
        Sleep(50);
        Pump();
    }

    MainMenu* menu = nullptr;
    MenuItem *file, *minimise, *exit, *locked, *edit, *undo, *help, *about;
    Clicks clicks;
    Form* form = nullptr;
    Menubar* bar = nullptr;
    TextBox* box = nullptr;
};

} // namespace

TEST_F(MenubarTest, TopItemsLieSideBySideInTheBarBand) {
    ASSERT_NE(bar->GetHandle(), nullptr);
    ASSERT_EQ(bar->GetItemCount(), 3);
    EXPECT_TRUE(IsWindowVisible(bar->GetHandle()));
    RECT a = bar->GetItemRect(0), b = bar->GetItemRect(1);
    EXPECT_EQ(a.left, 0);
    // The second item starts where the first one ends, with no gap.
    EXPECT_EQ(b.left, a.right);
    EXPECT_EQ(a.top, 2);
    EXPECT_GE(a.bottom, 20);
    EXPECT_EQ(HotByLook(), -1);
}

TEST_F(MenubarTest, ClickingFileOpensItsPopupAndAnItemClicksOnce) {
    POINT p = ItemCentre(0);
    bool opened = false;
    WhilePumping([&] {
        ScreenClick(p.x, p.y);
        opened = WaitFor([] { return OpenPopup() != nullptr; });
        RECT r = {0, 0, 0, 0};
        // The popup must be open by now, since its item rectangles are found through its window.
        GetMenuItemRect(nullptr, file->GetHandle(), 2, &r);
        POINT e = Centre(r);
        ScreenClick(e.x, e.y);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, exit);
    // Running a command must also end the bar's menu mode.
    EXPECT_EQ(bar->GetBarState(), kBarIdle);
}

TEST_F(MenubarTest, ClickOnTheOpenItemOnlyClosesItsPopup) {
    POINT p = ItemCentre(0);
    bool opened = false, closed = false;
    WhilePumping([&] {
        ScreenClick(p.x, p.y);
        opened = WaitFor([] { return OpenPopup() != nullptr; });
        ScreenClick(p.x, p.y);
        closed = WaitFor([] { return OpenPopup() == nullptr; });
        // The click that closes the popup could also reach the bar as a fresh click and open it
        // again a little later. Closed therefore has to hold once more after this pause.
        Sleep(300);
        closed = closed && OpenPopup() == nullptr;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed) << "the second click reopened the popup";
    EXPECT_EQ(clicks.count, 0);
}

TEST_F(MenubarTest, PointerMovingToTheNextItemSwitchesTheOpenPopup) {
    POINT p0 = ItemCentre(0), p1 = ItemCentre(1);
    bool second = false;
    WhilePumping([&] {
        ScreenClick(p0.x, p0.y);
        WaitFor([] { return OpenPopup() != nullptr; });
        MoveTo(p1.x, p1.y);
        // One pixel further, so that the pointer moves again while it is already over the second
        // item.
        MoveTo(p1.x + 1, p1.y);
        // Both parts are needed: the first popup may still be open when the highlight moves, and
        // the highlight alone does not show that a popup followed.
        second = WaitFor([&] { return bar->GetHotItem() == 1 && OpenPopup() != nullptr; });
        RECT r = {0, 0, 0, 0};
        GetMenuItemRect(nullptr, edit->GetHandle(), 0, &r);
        POINT u = Centre(r);
        ScreenClick(u.x, u.y);
    });
    EXPECT_TRUE(second);
    EXPECT_EQ(clicks.count, 1);
    // Undo is in the Edit menu, so this shows that the popup on screen really was the second
    // item's.
    EXPECT_EQ(clicks.last, undo);
}

TEST_F(MenubarTest, AltAloneEntersKeyboardNavigationArrowsMoveEscLeaves) {
    AltTap();
    EXPECT_EQ(bar->GetBarState(), kBarKeyboard);
    EXPECT_EQ(HotByLook(), 0);
    EXPECT_EQ(GetFocus(), bar->GetHandle());
    PressKey(VK_RIGHT);
    EXPECT_EQ(HotByLook(), 1);
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    // From item 1 the two steps left go to 0 and then wrap to 2, the last of the three.
    EXPECT_EQ(HotByLook(), 2) << "the highlight wraps at the start";
    PressKey(VK_RIGHT);
    EXPECT_EQ(HotByLook(), 0) << "and at the end";
    PressKey(VK_ESCAPE);
    EXPECT_EQ(bar->GetBarState(), kBarIdle);
    EXPECT_EQ(HotByLook(), -1);
    EXPECT_EQ(GetFocus(), box->GetHandle()) << "the focus goes back where it was";
    // Alt twice enters and leaves
    AltTap();
    EXPECT_EQ(bar->GetBarState(), kBarKeyboard);
    AltTap();
    EXPECT_EQ(bar->GetBarState(), kBarIdle);
    EXPECT_EQ(HotByLook(), -1);
    EXPECT_EQ(clicks.count, 0);
}

TEST_F(MenubarTest, DownOpensTheHighlightedItemAndEscClosesBackToTheBar) {
    // Keyboard mode alone opens no popup, so this can run in the test thread; the driver thread is
    // needed only once Down opens one.
    AltTap();
    bool opened = false, stayed = false;
    WhilePumping([&] {
        Chord(VK_DOWN);
        opened = WaitFor([] { return OpenPopup() != nullptr; });
        Chord(VK_ESCAPE);
        // The first Esc may close only the popup. The bar has to stay in keyboard mode, and the
        // second Esc below ends it.
        stayed = WaitFor([&] { return OpenPopup() == nullptr && bar->GetBarState() == kBarKeyboard; });
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(HotByLook(), 0);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(bar->GetBarState(), kBarIdle);
}

TEST_F(MenubarTest, AltMnemonicOpensAnItemAndAMnemonicInsideRunsItsEntry) {
    WhilePumping([&] {
        Chord('F', VK_MENU);
        WaitFor([] { return OpenPopup() != nullptr; });
        // Chord has released Alt by now, so X arrives as a plain key and goes to the open popup.
        Chord('X');
    });
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, exit);
    // A second round with another item shows that the bar is ready for use again after a command;
    // the count runs on from 1 to 2.
    WhilePumping([&] {
        Chord('H', VK_MENU);
        WaitFor([] { return OpenPopup() != nullptr; });
        Chord('A');
    });
    EXPECT_EQ(clicks.count, 2);
    EXPECT_EQ(clicks.last, about);
}

TEST_F(MenubarTest, ShortcutsRunTheirItemsOnceThroughTheBarWithTheFocusInAnEdit) {
    ASSERT_EQ(GetFocus(), box->GetHandle());
    PressKey('Q', VK_CONTROL);
    Pump();
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, exit);
    PressKey('L', VK_CONTROL);  // disabled
    Pump();
    // Still 1: the disabled item has a handler, so a run would have been counted.
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(Text(box->GetText()), u"");
}
