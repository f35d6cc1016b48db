// The framework demo driven as a user drives it: tabs and buttons clicked with
// the pointer, keys pressed, the modal dialog seen to disable its owner.
#include "tests/e2e/support/E2eTest.h"

using namespace kq::drive;
using namespace kq::e2e;

namespace {

// Tests call StartDemo first: it launches the demo and sets the demo pointer through which the
// other helpers look up windows. Until then the pointer is null, so Wait, Button, ResultText and
// Dialog must not be used. The demo is a separate process that handles input in its own time, so
// effects of a click or key are polled for up to kWaitMs.
class DemoTest : public E2eTest {
protected:
    // Starts a copy of the demo and waits for its form; the handle is null
    // (and the test failed) when it did not come up.
    Window StartDemo(const std::vector<std::wstring>& args = {}) {
        // Start returns a reference, and the fixture keeps just its address; nothing in this class
        // deletes the process object.
        demo = &Start(CopyProgram(L"kq_demo"), args);
        Window form = demo->WaitMainWindow(kStartMs);
        // ASSERT macros need a function returning void, so a missing window is recorded here
        // without stopping. The caller must assert on the returned handle before using it.
        EXPECT_TRUE(form) << "the demo showed no window";
        return form;
    }
    // A failed lookup is recorded with the description of what was sought, but the empty handle
    // still goes back to the caller, who has to check it.
    Window Wait(const Match& m) {
        Window w = demo->Wait(m, kWaitMs);
        EXPECT_TRUE(w) << "no window: " << Utf8(m.Describe());
        return w;
    }
    // The Visible condition keeps a button on a hidden tab page from matching, so the right page
    // must be in front before this is called.
    Window Button(const wchar_t* text) { return Wait(Match().Class(L"Button").Text(text).Visible()); }
    // The text changes during a run, from "No dialog shown yet." to "The dialog returned 1.", so
    // the lookup relies on the one word both share. The class keeps the "Open dialog..." button
    // out.
    Window ResultText() { return Wait(Match().Class(L"Static").TextContains(L"dialog").Visible()); }
    // "#32770" is the window class the system gives dialogs. This goes to demo->Wait directly, so
    // a missing dialog is not recorded here and the caller has to assert on the handle.
    Window Dialog() { return demo->Wait(Match().Class(L"#32770").Text(L"Framework dialog").Visible(), kWaitMs); }

    Process* demo = nullptr;
};

TEST_F(DemoTest, TabsSwitchWithARealClickOnTheTab) {
    Window form = StartDemo();
    ASSERT_TRUE(form);
    EXPECT_EQ(L"kqForm", form.ClassName());
    EXPECT_EQ(L"qvTarvik window framework", form.Text());
    Window tabs = Wait(Match().Class(L"SysTabControl32"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(3, tabs.TabCount());
    EXPECT_EQ(L"Main", tabs.TabText(0));
    EXPECT_EQ(L"Options", tabs.TabText(1));
    EXPECT_EQ(L"Controls", tabs.TabText(2));
    EXPECT_EQ(0, tabs.TabSelection());
    // Fetched while the first page is in front, because Button matches visible windows. The handle
    // is kept to check later that the same button was hidden.
    Window open = Button(L"Open dialog...");
    // No Visible condition here: the text is expected to exist already while its page is hidden,
    // and the next lines check both.
    Window second = demo->Find(Match().Class(L"Static").TextContains(L"second page"));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.Visible());

    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    // The click returns without waiting for the demo to act on it, so the new selection is polled
    // rather than read once.
    EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
    EXPECT_TRUE(Finder::WaitUntil([&] { return second.Visible(); }, kWaitMs)) << "the second page was not shown";
    EXPECT_FALSE(open.Visible()) << "the first page stayed visible";
    Shot(L"options-page");

    ASSERT_TRUE(Input::ClickTab(tabs, 0));
    // Both conditions sit in one poll, so it ends when tab and page agree. The second page can
    // then be checked at once.
    EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 0 && open.Visible(); }, kWaitMs));
    EXPECT_FALSE(second.Visible());
}

TEST_F(DemoTest, ModalDialogDisablesItsOwnerAndReportsHowItEnded) {
    Window form = StartDemo();
    ASSERT_TRUE(form);
    Window result = ResultText();
    ASSERT_TRUE(result);
    EXPECT_EQ(L"No dialog shown yet.", result.Text());

    ASSERT_TRUE(Input::Click(Button(L"Open dialog...")));
    Window dialog = Dialog();
    ASSERT_TRUE(dialog) << "the dialog did not open";
    EXPECT_EQ(form, dialog.Owner());
    // Polled because the dialog window can be found before the demo has finished disabling its
    // owner.
    EXPECT_TRUE(Finder::WaitUntil([&] { return !form.Enabled(); }, kWaitMs)) << "the owner stayed enabled";
    EXPECT_TRUE(dialog.Enabled());
    Shot(L"dialog");

    // A click on the disabled owner's Exit button does nothing while the dialog is up.
    Input::Click(Button(L"Exit"));
    // The click's own result is not examined, since its target belongs to a disabled window. What
    // counts is that the process, the dialog and the disabled state are unchanged afterwards.
    EXPECT_TRUE(demo->Running());
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(form.Enabled());

    Window ok = Wait(Match().Class(L"Button").Text(L"OK"));
    ASSERT_TRUE(Input::Click(ok));
    EXPECT_TRUE(Finder::WaitUntil([&] { return !dialog.Visible(); }, kWaitMs)) << "OK left the dialog up";
    EXPECT_TRUE(Finder::WaitUntil([&] { return form.Enabled(); }, kWaitMs)) << "the owner stayed disabled";
    // The text is read afresh on each poll. The 1 is IDOK, the id of the OK button.
    EXPECT_TRUE(Finder::WaitUntil([&] { return result.Text() == L"The dialog returned 1."; }, kWaitMs))
        << Utf8(result.Text());

    // Closed from the keyboard (the close box's command): result 0.
    ASSERT_TRUE(Input::Click(Button(L"Open dialog...")));
    // The earlier handle named the dialog that was closed, so it has to be replaced before the
    // checks below use it.
    dialog = Dialog();
    ASSERT_TRUE(dialog);
    // Keys go to whichever window has the focus. Without this step Alt+F4 could close some other
    // window.
    ASSERT_TRUE(Input::Foreground(dialog));
    ASSERT_TRUE(Input::Keys(L"alt+f4"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return !dialog.Visible() && form.Enabled(); }, kWaitMs));
    EXPECT_TRUE(Finder::WaitUntil([&] { return result.Text() == L"The dialog returned 0."; }, kWaitMs))
        << Utf8(result.Text());
}

TEST_F(DemoTest, TwoToolBarsOneDockedOneFloating) {
    Window form = StartDemo();
    ASSERT_TRUE(form);
    Window comm = Wait(Match().Class(L"kqTool").Text(L"Commands").Visible());
    Window edit = Wait(Match().Class(L"kqTool").Text(L"Edit").Visible());
    ASSERT_TRUE(comm);
    ASSERT_TRUE(edit);
    // The docked bar is a child inside the rebar, so its root is the main form. The floating bar
    // sits in a container of its own, which is tied to the form by ownership instead; hence Root
    // for one and Owner for the other.
    EXPECT_EQ(L"ReBarWindow32", comm.Parent().ClassName());
    EXPECT_EQ(form, comm.Root());
    EXPECT_EQ(L"kqFloatContainer", edit.Parent().ClassName());
    EXPECT_EQ(L"Edit", edit.Parent().Text()) << "the tool window shows the tool's name";
    EXPECT_EQ(form, edit.Parent().Owner());
    EXPECT_EQ(3u, edit.Children().size());
    // Both rectangles are in screen coordinates, so their right edges can be compared directly.
    Rect tool = edit.ScreenRect(), box = edit.Parent().ClientRect();
    EXPECT_LE(tool.right, box.right) << "the tool window fits its tool";
    Shot(L"tool-bars");

    // the Exit tool item ends the program like the Exit button
    Window exit = Wait(Match().Class(L"kqToolItem").Text(L"Exit").Visible());
    ASSERT_TRUE(Input::Click(exit));
    // This must hold before the exit code is read, because a process that still runs reports -1.
    ASSERT_TRUE(demo->WaitExit(kWaitMs)) << "the demo still runs after the Exit tool item";
    EXPECT_EQ(0, demo->ExitCode());
}

TEST_F(DemoTest, TypingIntoTheFieldReplacesItsText) {
    ASSERT_TRUE(StartDemo());
    Window edit = Wait(Match().Class(L"Edit").Visible());  // the first page's field
    ASSERT_TRUE(edit);
    EXPECT_EQ(L"C:\\projects\\source", edit.Text());
    ASSERT_TRUE(Input::TypeInto(edit, L"D:\\Work Files\\src"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return edit.Text() == L"D:\\Work Files\\src"; }, kWaitMs)) << Utf8(edit.Text());
    // Home puts the caret at the start, Shift+End selects to the end of the line, and Delete
    // removes the selection. It relies on the field still having the focus from TypeInto.
    ASSERT_TRUE(Input::Keys(L"home shift+end delete"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return edit.Text().empty(); }, kWaitMs)) << Utf8(edit.Text());
}

TEST_F(DemoTest, ExitButtonEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(StartDemo());
    ASSERT_TRUE(Input::Click(Button(L"Exit")));
    ASSERT_TRUE(demo->WaitExit(kWaitMs)) << "the demo still runs after Exit";
    EXPECT_EQ(0, demo->ExitCode());
}

TEST_F(DemoTest, OptionsArgumentStartsOnTheSecondPage) {
    ASSERT_TRUE(StartDemo({L"options"}));
    Window tabs = Wait(Match().Class(L"SysTabControl32"));
    ASSERT_TRUE(tabs);
    // Tabs count from zero, so the second page is 1. No click precedes this, so the argument alone
    // must have selected it.
    EXPECT_EQ(1, tabs.TabSelection());
    EXPECT_TRUE(demo->Find(Match().Class(L"Static").TextContains(L"second page").Visible()));
}

} // namespace

namespace {

// The framework's own list, check list, check boxes and combo box, read and
// changed from the outside as the program's tests will meet them.
TEST_F(DemoTest, FrameworkControlsShowTheirStateToTheSystem) {
    ASSERT_TRUE(StartDemo({L"controls"}));
    Window tabs = Wait(Match().Class(L"SysTabControl32"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(2, tabs.TabSelection());

    // The search is limited to windows under the tab control.
    std::vector<Window> lists = Finder::All(Match().Class(L"ListBox").Visible(), tabs);
    ASSERT_EQ(2u, lists.size());
    // The folder list comes first in creation order, but Z order may put it
    // last: tell them apart by what they hold.
    Window folders = lists[0].ListCount() == 2 ? lists[0] : lists[1];
    // Handles compare by the window they name, so this picks whichever of the two was not taken as
    // the folder list.
    Window types = folders == lists[0] ? lists[1] : lists[0];
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"C:\\projects\\source\\", L"D:\\work\\lib\\"}), folders.ListItems());
    EXPECT_EQ(0, folders.ListSelection());
    EXPECT_EQ((std::vector<std::wstring>{L"C/C++", L"C#", L"Java", L"HTML", L"Python"}), types.ListItems());
    EXPECT_EQ(1, types.ListSelection());
    // Expected state of each row in list order. Row 1, "C#", starts at 0 and is the one the click
    // below turns to 1; row 3 holds a third state, 2.
    const int checks[] = {1, 0, 1, 2, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(checks[i], types.CheckListState(i)) << "row " << i;

    // A click in the check column of "C#" ticks it.
    Rect row = types.ListItemRect(1);
    // Row and client rectangles are in screen coordinates while ClickAt takes a point relative to
    // the window, so the client origin is subtracted. With both left edges at 210, x becomes 8,
    // inside the check column.
    Rect client = types.ClientRect();
    ASSERT_GT(row.Height(), 0);
    ASSERT_TRUE(Input::ClickAt(types, row.left - client.left + 8, row.CentreY() - client.top));
    EXPECT_TRUE(Finder::WaitUntil([&] { return types.CheckListState(1) == 1; }, kWaitMs))
        << "check state " << types.CheckListState(1);
    EXPECT_EQ(1, types.CheckListState(0)) << "the other rows keep their checks";

    Window subfolders = Wait(Match().Class(L"Button").Text(L"Subfolders").Visible());
    Window hidden = Wait(Match().Class(L"Button").Text(L"Skip hidden").Visible());
    EXPECT_EQ(1, subfolders.CheckState());
    EXPECT_EQ(0, hidden.CheckState());
    ASSERT_TRUE(Input::Click(hidden));
    EXPECT_TRUE(Finder::WaitUntil([&] { return hidden.CheckState() == 1; }, kWaitMs));

    Window templates = Wait(Match().Class(L"ComboBox").Visible());
    EXPECT_EQ((std::vector<std::wstring>{L"Standard", L"Summary only"}), templates.ComboItems());
    EXPECT_EQ(0, templates.ComboSelection());
    ASSERT_TRUE(Input::Click(templates));
    // Down moves from item 0 to item 1 and Enter accepts it and closes the list, which the click
    // before had opened.
    ASSERT_TRUE(Input::Keys(L"down enter"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return templates.ComboSelection() == 1; }, kWaitMs));
    Shot(L"controls-page");
}

} // namespace
