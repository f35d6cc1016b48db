// Menus: the shortcut-name table, handles built from the object tree, and the
// menus as a user meets them: real clicks and keys through the input queue.
#include <gtest/gtest.h>

#include <string>

#include "win/ContextMenu.h"
#include "win/MainMenu.h"
#include "win/MenuItem.h"
#include "win/Shortcut.h"
#include "win/TextBox.h"
#include "win/WinText.h"
#include "tests/win/MenuInput.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Receives Click events. The count tells a command that ran once from one that ran twice, and last
// tells which item sent it.
struct Clicks : Object {
    int count = 0;
    Object* last = nullptr;
    void Hit(Object* sender, WinMessage*) {
        ++count;
        last = sender;
    }
};

// Looks the item up by position, not by identifier. The buffer starts zeroed, so a position that
// does not exist gives an empty text.
std::u16string MenuText(HMENU menu, int pos) {
    tchar buf[128] = {0};
    GetMenuString(menu, pos, buf, 128, MF_BYPOSITION);
    Str s = FromWin(buf);
    return Text(s.GetWide());
}

// An open popup menu window, or none.
HWND OpenPopup() {
    // #32768 is the system's window class for popup menus. A menu window that exists but is hidden
    // counts as none.
    HWND h = FindWindow(TEXT("#32768"), nullptr);
    return (h && IsWindowVisible(h)) ? h : nullptr;
}

// File (Minimise Ctrl+M, -, Exit Ctrl+Q, Locked (disabled) Ctrl+L), Edit (Undo), View (Tips, checked).
struct MenuTree {
    // The tree is built by the constructor and its root is deleted by the destructor. The click
    // handlers hold the address of clicks, so a MenuTree has to stay where it was made.
    MainMenu* main = new MainMenu();
    MenuItem* file = new MenuItem(u"menuFile", u"&File");
    // A shortcut code is the key plus 0x100 for Ctrl: 0x14D is 0x100 + 0x4D, the letter M.
    MenuItem* minimise = new MenuItem(u"menuMinWin", u"&Minimise", 0x14D);
    MenuItem* sep = new MenuItem(u"sep", u"-");
    MenuItem* exit = new MenuItem(u"menuExit", u"E&xit", 0x151);
    MenuItem* locked = new MenuItem(u"menuLocked", u"&Locked", 0x14C);
    MenuItem* edit = new MenuItem(u"menuEdit", u"&Edit");
    MenuItem* undo = new MenuItem(u"menuUnDo", u"&Undo");
    MenuItem* view = new MenuItem(u"menuView", u"&View");
    MenuItem* tips = new MenuItem(u"menuTips", u"&Tips");
    Clicks clicks;

    MenuTree() {
        main->AddItem(file);
        file->AddItem(minimise);
        file->AddItem(sep);
        file->AddItem(exit);
        file->AddItem(locked);
        main->AddItem(edit);
        edit->AddItem(undo);
        main->AddItem(view);
        view->AddItem(tips);
        locked->SetEnabled(false);
        tips->SetChecked(true);
        // Only the commands are counted. The disabled item gets a handler as well, so that running
        // it by mistake would show in the count.
        for (MenuItem* m : {minimise, exit, locked, undo, tips}) m->Click.Add(EventHandler(&clicks, &Clicks::Hit));
    }
    ~MenuTree() { delete main; }
};

} // namespace

TEST(ShortcutNameTest, NamedCodesAndCodesWithoutAName) {
    // Codes add 0x100 for Ctrl, 0x200 for Alt and 0x400 for Shift to the key. For example 0x55A is
    // 0x100 + 0x400 + 0x5A, which is Ctrl+Shift+Z. A null name means that the code must have none.
    struct Case { int code; const char* name; };
    const Case cases[] = {
        {0x151, "Ctrl+Q"}, {0x14D, "Ctrl+M"}, {0x273, "Alt+F4"}, {0x55A, "Ctrl+Shift+Z"},
        {0x2D, "Ins"}, {0x2E, "Del"}, {0x70, "F1"}, {0x7B, "F12"}, {0x12D, "Ctrl+Ins"},
        {0x130, "Ctrl+0"}, {0x208, "Alt+Bksp"}, {0x239, "Alt+9"}, {0x42E, "Shift+Del"},
        {0x470, "Shift+F1"}, {0x530, "Ctrl+Shift+0"}, {0x57B, "Ctrl+Shift+F12"},
        // no name: a plain letter, Ctrl+Alt, Alt+letter, Shift+letter, nothing
        {0x41, nullptr}, {0x351, nullptr}, {0x241, nullptr}, {0x441, nullptr}, {0x42D + 0x100, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        const wchar* got = GetShortcutName(c.code);
        if (!c.name) {
            EXPECT_EQ(got, nullptr) << std::hex << c.code;
            // Leaves before the text comparison, which needs a name on both sides.
            continue;
        }
        ASSERT_NE(got, nullptr) << std::hex << c.code;
        EXPECT_EQ(Text(got), Text(Str(c.name, kCodePageUtf8).GetWide())) << std::hex << c.code;
    }
    // Pins the size of the table, so adding or removing a name means changing this number too.
    EXPECT_EQ(GetShortcutNameCount(), 149);
}

TEST(MenuBuildTest, HandlesFollowTheTreeWithPositionsAsIdentifiers) {
    MenuTree t;
    HMENU bar = t.main->BuildNow();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(file, t.file->GetHandle());
    // The registry leads from a system handle back to the object that made it, for popups as well
    // as for the bar.
    EXPECT_EQ(Menu::FromHandle(file), t.file);
    EXPECT_EQ(Menu::FromHandle(bar), t.main);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(MenuText(bar, 0), u"&File");
    // the shortcut's name follows a tab; a separator is one; ids are positions
    EXPECT_EQ(MenuText(file, 0), u"&Minimise\tCtrl+M");
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(t.sep->IsSeparator());
    // The separator takes position 1, so Exit is at 2 and has 2 as its identifier.
    EXPECT_EQ(GetMenuItemID(file, 2), 2u);
    EXPECT_EQ(MenuText(file, 2), u"E&xit\tCtrl+Q");
    EXPECT_TRUE(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(GetSubMenu(bar, 2), 0, MF_BYPOSITION) & MF_CHECKED);

    // enabling and checking reach the built menu at once
    t.locked->SetEnabled(true);
    EXPECT_FALSE(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED);
    t.tips->SetChecked(false);
    EXPECT_FALSE(GetMenuState(GetSubMenu(bar, 2), 0, MF_BYPOSITION) & MF_CHECKED);

    // a new text marks the tree for rebuilding; the rebuild keeps the handles
    EXPECT_FALSE(t.main->NeedsRebuild());
    t.exit->SetText(u"&Quit");
    // Without the shortcut the text must end at the name, with no tab after it.
    t.exit->SetShowShortcut(false);
    EXPECT_TRUE(t.main->NeedsRebuild());
    // A window that shows the menu holds this handle, so a rebuild has to refill the same menu and
    // not replace it.
    EXPECT_EQ(t.main->BuildNow(), bar);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(MenuText(file, 2), u"&Quit");
    EXPECT_FALSE(t.main->NeedsRebuild());

    // destroying the tree's handles takes them off the registry
    t.main->DestroyHandle();
    EXPECT_EQ(Menu::FromHandle(bar), nullptr);
    EXPECT_EQ(Menu::FromHandle(file), nullptr);
    // Beyond the registry, the system's own menu must be gone too.
    EXPECT_FALSE(IsMenu(file));
}

TEST(MenuBuildTest, OwnerDrawnPopupsUnderAPlainBar) {
    MenuTree t;
    t.main->SetOwnerDraw(true);
    HMENU bar = t.main->BuildNow();
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    HMENU file = GetSubMenu(bar, 0);
    // Covers all four entries, the separator and the disabled one included.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(GetMenuState(file, i, MF_BYPOSITION) & MF_OWNERDRAW) << i;
    // Owner drawing is added to the separator flag and does not replace it; without that flag the
    // entry could be chosen like a command.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST(MenuBuildTest, MnemonicsAndShortcutSearch) {
    MenuTree t;
    EXPECT_EQ(t.file->GetMnemonic(), 'F');
    EXPECT_EQ(t.exit->GetMnemonic(), 'X');
    // A doubled ampersand is a literal one, so the search passes over it and finds the C of Chips.
    MenuItem amp(u"a", u"Fish && &Chips");
    EXPECT_EQ(amp.GetMnemonic(), 'C');
    MenuItem none(u"n", u"Plain");
    EXPECT_EQ(none.GetMnemonic(), 0);
    // The result has the form of a WM_MENUCHAR reply: 2 (MNC_EXECUTE) in the high word and the
    // position in the low word. View is at position 2, which gives 0x20002, and Edit at 1 gives
    // 0x20001. The case of the letter does not matter.
    EXPECT_EQ(t.main->FindByMnemonic('v'), 0x20002);
    EXPECT_EQ(t.main->FindByMnemonic('E'), 0x20001);
    EXPECT_EQ(t.file->FindByMnemonic('x'), 0x20002);
    // Q belongs to Exit's shortcut, not to its mnemonic, so nothing is found.
    EXPECT_EQ(t.file->FindByMnemonic('q'), 0);

    // a shortcut runs its enabled command once; a disabled one and an
    // unknown code run nothing
    EXPECT_TRUE(t.main->ProcessShortcut(0x151));
    EXPECT_EQ(t.clicks.count, 1);
    EXPECT_EQ(t.clicks.last, t.exit);
    EXPECT_FALSE(t.main->ProcessShortcut(0x14C));
    // 0x351 is Ctrl+Alt+Q. The added Alt must keep it from matching Exit's Ctrl+Q.
    EXPECT_FALSE(t.main->ProcessShortcut(0x351));
    EXPECT_EQ(t.clicks.count, 1);
}

namespace {

// A form with the tree as its window menu and a system edit control.
class MenuFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form = new Form();
        form->SetText(u"Menus");
        form->SetBoundsAndLayout(60, 60, 420, 260);
        form->SetMenu(t.main);
        edit = new TextBox();
        edit->SetText(u"");
        edit->SetBoundsAndLayout(20, 20, 200, 24);
        form->AddChild(edit);
        form->CreateHandle();
        form->SetVisible(true);
        // Input sent through the queue goes to the foreground window, so the form has to be in
        // front before a test clicks or types.
        BringToFront(form->GetHandle());
    }
    void TearDown() override {
        // An open popup runs its own loop in this thread, so the Esc presses have to come from the
        // driver thread.
        if (OpenPopup()) WhilePumping([] { PressEscapes(); });
        // The form goes first; the menu it uses is deleted later, when the member t is destroyed.
        delete form;
        Pump();
        DropQuit();
    }
    // Gives screen coordinates, as the clicks need them. If the call fails the rectangle stays
    // empty.
    RECT BarItem(int index) {
        RECT r = {0, 0, 0, 0};
        GetMenuItemRect(form->GetHandle(), GetMenu(form->GetHandle()), index, &r);
        return r;
    }
    MenuTree t;
    Form* form = nullptr;
    TextBox* edit = nullptr;
};

} // namespace

TEST_F(MenuFormTest, ClickingFileOpensItsPopupAndAnItemClicksOnce) {
    ASSERT_EQ(GetMenu(form->GetHandle()), t.main->GetHandle());
    POINT file = Centre(BarItem(0));
    bool opened = false;
    WhilePumping([&] {
        ScreenClick(file.x, file.y);
        opened = WaitFor([] { return OpenPopup() != nullptr; });
        RECT r = {0, 0, 0, 0};
        // With no window given, the system looks for the popup that shows this menu. That works
        // only while it is open, hence the wait before it.
        GetMenuItemRect(nullptr, t.file->GetHandle(), 2, &r);
        POINT exit = Centre(r);
        ScreenClick(exit.x, exit.y);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(OpenPopup(), nullptr);
    // One click must give one event; a second count would mean that the command was run along two
    // paths.
    EXPECT_EQ(t.clicks.count, 1);
    EXPECT_EQ(t.clicks.last, t.exit);
}

TEST_F(MenuFormTest, DisabledItemDoesNotRunWhenClicked) {
    POINT file = Centre(BarItem(0));
    WhilePumping([&] {
        ScreenClick(file.x, file.y);
        WaitFor([] { return OpenPopup() != nullptr; });
        RECT r = {0, 0, 0, 0};
        GetMenuItemRect(nullptr, t.file->GetHandle(), 3, &r);
        POINT locked = Centre(r);
        ScreenClick(locked.x, locked.y);
        // Clicking a disabled item leaves the popup open, so it is closed by hand.
        PressEscapes();
    });
    EXPECT_EQ(t.clicks.count, 0);
}

TEST_F(MenuFormTest, AltMnemonicThenAMnemonicInAnOwnerDrawnPopupRunsTheItem) {
    t.main->SetOwnerDraw(true);
    // The form was created with the plain menu, so the change has to be carried over to the
    // existing window.
    form->RefreshMenu();
    WhilePumping([&] {
        Chord('F', VK_MENU);
        WaitFor([] { return OpenPopup() != nullptr; });
        // The system has no text to search in owner-drawn items and asks the window by
        // WM_MENUCHAR, so this key tests the program's own answer.
        Chord('X');
    });
    EXPECT_EQ(t.clicks.count, 1);
    EXPECT_EQ(t.clicks.last, t.exit);
}

TEST_F(MenuFormTest, ShortcutRunsItsItemOnceWithTheFocusInAnEdit) {
    SetFocus(edit->GetHandle());
    Pump();
    ASSERT_EQ(GetFocus(), edit->GetHandle());
    PressKey('Q', VK_CONTROL);
    Pump();
    EXPECT_EQ(t.clicks.count, 1);
    EXPECT_EQ(t.clicks.last, t.exit);
    // the disabled item's shortcut runs nothing, and the key is not typed either
    PressKey('L', VK_CONTROL);
    PressKey('M', VK_CONTROL);
    Pump();
    // Up from 1 by Ctrl+M alone; had Ctrl+L run its item, this would be 3.
    EXPECT_EQ(t.clicks.count, 2);
    EXPECT_EQ(t.clicks.last, t.minimise);
    EXPECT_EQ(Text(edit->GetText()), u"");
}

TEST_F(MenuFormTest, ContextMenuOpensAtTheRightClickAndRunsTheChosenItem) {
    ContextMenu ctx;
    MenuItem* first = new MenuItem(u"ctxFirst", u"&First");
    MenuItem* second = new MenuItem(u"ctxSecond", u"&Second");
    ctx.AddItem(first);
    ctx.AddItem(second);
    Clicks clicks;
    second->Click.Add(EventHandler(&clicks, &Clicks::Hit));
    form->GetClient()->SetContextMenu(&ctx);
    RECT fr;
    GetWindowRect(form->GetClient()->GetHandle(), &fr);
    WhilePumping([&] {
        // The point lies to the right of the edit, which ends at x 220, so the click lands on the
        // client itself.
        ScreenClick(fr.left + 300, fr.top + 120, true);
        WaitFor([] { return OpenPopup() != nullptr; });
        RECT r = {0, 0, 0, 0};
        GetMenuItemRect(nullptr, ctx.GetHandle(), 1, &r);
        POINT p = Centre(r);
        ScreenClick(p.x, p.y);
    });
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, second);
    // its shortcut works from a control inside the owner
    second->SetShortcut(0x14B);  // Ctrl+K
    SetFocus(edit->GetHandle());
    Pump();
    PressKey('K', VK_CONTROL);
    Pump();
    // One run from the mouse and one from the key.
    EXPECT_EQ(clicks.count, 2);
    // The menu is a local of this test while the form lives until TearDown, so it is detached
    // before it goes out of scope.
    form->GetClient()->SetContextMenu(nullptr);
}
