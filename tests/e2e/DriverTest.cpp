// The driver against a plain Win32 program with one control of each kind
// (tests/e2e/target): what it reads must be what the controls hold, and its
// input must arrive as a user's would, in the wide and the narrow build.
#include "tests/e2e/support/E2eTest.h"

using namespace kq::drive;
using namespace kq::e2e;

namespace {

// The ids run on from 100 and must match those the target gives its controls. Adding a name in the
// middle shifts those after it: kList is 102 and kCheck 105, and the tree dump test spells these
// two numbers out as text.
enum { kStatus = 100, kEdit, kList, kMulti, kCombo, kCheck, kAsk, kChecks, kTabs, kFolder, kSave };

// SetUp starts a fresh target for each test and finds its main window and status line. Tests then
// fetch controls by id, act on them through the driver, and compare either the control's own state
// or the status line, where the target reports what reached it.
class DriverTest : public E2eTest {
protected:
    void SetUp() override {
        // The base fixture is set up before this one starts a program through it.
        E2eTest::SetUp();
        target = &Start(CopyProgram(L"kq_drive_target"));
        main = target->WaitMainWindow(kStartMs);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use main and status without checking them again.
        ASSERT_TRUE(main) << "the target showed no window";
        status = Control(kStatus);
        ASSERT_TRUE(status);
    }
    // Waits rather than looks once, and returns an empty handle after recording the failure when
    // the control does not appear.
    Window Control(int id) {
        Window w = target->Wait(Match().Id(id), kWaitMs);
        EXPECT_TRUE(w) << "no control " << id;
        return w;
    }
    // The target's status line shows what it last received.
    bool StatusBecomes(const std::wstring& text) {
        // The whole line must equal the text. It keeps the last report until another replaces it,
        // so a test that expects the same words twice would pass on the old ones.
        return Finder::WaitUntil([&] { return status.Text() == text; }, kWaitMs);
    }
    // A click on a list row, at its left part (or in its check column).
    bool ClickRow(const Window& list, int index, int x = 40) {
        // Screen coordinates are turned into a point relative to the list. The default x of 40
        // lies on the row's text, while a test passes 8 to hit a check column. A row without
        // height gives false and no click is made.
        Rect row = list.ListItemRect(index);
        Rect client = list.ClientRect();
        return row.Height() > 0 && Input::ClickAt(list, row.left - client.left + x, row.CentreY() - client.top);
    }

    Process* target = nullptr;
    Window main;
    Window status;
};

TEST_F(DriverTest, ReadsWhatEachKindOfControlHolds) {
    EXPECT_EQ(L"kqDriveTarget", main.ClassName());
    EXPECT_EQ(L"Drive target", main.Text());
    EXPECT_EQ(0, main.Id()) << "a top-level window has no control id";
    // Non-ASCII text arrives intact from the narrow build's ANSI window too.
    EXPECT_EQ(L"Gr\u00fc\u00dfe", Control(kEdit).Text());

    Window list = Control(kList);
    EXPECT_EQ((std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}), list.ListItems());
    EXPECT_EQ(1, list.ListSelection());
    EXPECT_EQ(std::vector<int>{1}, list.ListSelections());
    // The list has three rows, so index 7 is out of range and yields empty text rather than an
    // error.
    EXPECT_EQ(L"", list.ListItem(7));
    Window multi = Control(kMulti);
    // With nothing selected, the single form answers -1 and the plural form an empty vector; 0
    // would mean the first row.
    EXPECT_EQ(-1, multi.ListSelection());
    EXPECT_TRUE(multi.ListSelections().empty());

    Window combo = Control(kCombo);
    EXPECT_EQ((std::vector<std::wstring>{L"red", L"green", L"blue"}), combo.ComboItems());
    EXPECT_EQ(1, combo.ComboSelection());
    EXPECT_EQ(0, Control(kCheck).CheckState());

    Window checks = Control(kChecks);
    // A row with two columns is read as one string, here the language followed by the extension.
    EXPECT_EQ(L"[Java] [.java]", checks.ListItem(1));
    const int expected[][2] = {{0, 0}, {1, 0}, {0, 0}};  // column 0, column 1 of each row
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(expected[row][col], checks.CheckListState(row, col)) << "row " << row << " column " << col;
    // Row 3 is one past the end. The -1 keeps "no such row" apart from 0, a row that is not
    // ticked.
    EXPECT_EQ(-1, checks.CheckListState(3));

    Window tabs = Control(kTabs);
    EXPECT_EQ(2, tabs.TabCount());
    EXPECT_EQ(L"First", tabs.TabText(0));
    EXPECT_EQ(L"Second", tabs.TabText(1));
    EXPECT_EQ(0, tabs.TabSelection());
}

TEST_F(DriverTest, FindsWindowsByClassTextAndId) {
    // Class names compare without case, texts without their "&" marks.
    EXPECT_EQ(kCheck, target->Find(Match().Class(L"button").Text(L"Remember")).Id());
    // The mark in the pattern is ignored as well as the one in the control's text, so a pattern
    // may be written with or without it.
    EXPECT_EQ(kAsk, target->Find(Match().Class(L"Button").Text(L"&Ask...")).Id());
    EXPECT_EQ(kAsk, target->Find(Match().TextContains(L"Ask")).Id());
    // Text compares the whole caption, so "Ask" does not match "Ask...", though TextContains on
    // the line above finds it.
    EXPECT_FALSE(target->Find(Match().Class(L"Button").Text(L"Ask")));
    // The list, the multiple selection list and the check list share this class.
    EXPECT_EQ(3u, Finder::All(Match().Class(L"ListBox"), main).size());
    // This search is not tied to the target object, so the process id keeps it from finding the
    // window of another running copy.
    EXPECT_EQ(main, Finder::First(Match().Class(L"kqDriveTarget").Process(target->Id())));

    DWORD start = GetTickCount();
    EXPECT_FALSE(target->Wait(Match().Class(L"Button").Text(L"Nowhere"), 300));
    // The difference of two unsigned tick counts stays right even if the counter wraps between
    // them. The bound is far above the 300 ms timeout to leave room for a slow machine.
    EXPECT_LT(GetTickCount() - start, 5000u) << "a wait that cannot succeed ends at its timeout";

    std::wstring tree = Tree::Dump(main);
    EXPECT_NE(std::wstring::npos, tree.find(L"ListBox \"\" id=102")) << Utf8(tree);
    EXPECT_NE(std::wstring::npos, tree.find(L"items=3 sel=1")) << Utf8(tree);
    // The dump shows captions as the controls hold them, with the "&" that matching leaves out.
    EXPECT_NE(std::wstring::npos, tree.find(L"Button \"&Remember\" id=105")) << Utf8(tree);
    EXPECT_NE(std::wstring::npos, tree.find(L"check=0")) << Utf8(tree);
}

TEST_F(DriverTest, ClicksReachTheControlsAsAUsersWould) {
    Window check = Control(kCheck);
    ASSERT_TRUE(Input::Click(check));
    EXPECT_TRUE(Finder::WaitUntil([&] { return check.CheckState() == 1; }, kWaitMs));
    // A second click has to undo the first, which shows that one click arrives as one click and
    // not two.
    ASSERT_TRUE(Input::Click(check));
    EXPECT_TRUE(Finder::WaitUntil([&] { return check.CheckState() == 0; }, kWaitMs));

    Window list = Control(kList);
    ASSERT_TRUE(ClickRow(list, 2));
    EXPECT_TRUE(Finder::WaitUntil([&] { return list.ListSelection() == 2; }, kWaitMs));
    Rect row = list.ListItemRect(0);
    Rect inside = list.ClientRect();
    // The first row is "alpha", and the target names the row it was told of, so the status text
    // proves both the double click and its place.
    ASSERT_TRUE(Input::DoubleClickAt(list, row.left - inside.left + 20, row.CentreY() - inside.top));
    EXPECT_TRUE(StatusBecomes(L"double alpha")) << Utf8(status.Text());

    // Ctrl+click adds to an extended selection.
    Window multi = Control(kMulti);
    ASSERT_TRUE(ClickRow(multi, 0));
    row = multi.ListItemRect(2);
    inside = multi.ClientRect();
    // The plain click before left row 0 selected alone. With Ctrl held, row 2 joins it and the
    // selection becomes {0, 2}; without Ctrl it would be {2}.
    ASSERT_TRUE(Input::ClickAt(multi, row.left - inside.left + 20, row.CentreY() - inside.top, MouseButton::Left,
                               L"ctrl"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return multi.ListSelections() == std::vector<int>({0, 2}); }, kWaitMs));
    EXPECT_FALSE(Input::ClickAt(multi, 5, 5, MouseButton::Left, L"nosuchkey")) << "an unknown held key clicks nothing";

    Window checks = Control(kChecks);
    ASSERT_TRUE(ClickRow(checks, 0, 8));  // in the check column
    EXPECT_TRUE(Finder::WaitUntil([&] { return checks.CheckListState(0) == 1; }, kWaitMs));
    // Row 1 was ticked from the start, so a click on row 0 must leave it alone.
    EXPECT_EQ(1, checks.CheckListState(1));

    Window tabs = Control(kTabs);
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
    EXPECT_TRUE(StatusBecomes(L"tab 1")) << Utf8(status.Text());

    // A right click on the window itself: the system turns it into WM_CONTEXTMENU at the pointer.
    Rect client = main.ClientRect();
    // The point has to lie on a bare part of the window, since over a control the click would go
    // to that control instead.
    ASSERT_TRUE(Input::ClickAt(main, 300, 290, MouseButton::Right));
    // WM_CONTEXTMENU carries screen coordinates, so the client origin is added to the clicked
    // point. With the client area at 100,50 the expected text is "context 400,340".
    std::wstring at = L"context " + std::to_wstring(client.left + 300) + L"," + std::to_wstring(client.top + 290);
    EXPECT_TRUE(StatusBecomes(at)) << Utf8(status.Text()) << " instead of " << Utf8(at);
    Shot(L"after-clicks");
}

TEST_F(DriverTest, KeysAndTypedTextReachTheFocusedWindow) {
    Window edit = Control(kEdit);
    // Mixes umlauts, a capital with an accent, digits and an "&", which must arrive as a plain
    // character and not as a mnemonic mark.
    const std::wstring text = L"Gr\u00fc\u00dfe, A&B 123 \u00c0";
    ASSERT_TRUE(Input::TypeInto(edit, text));
    EXPECT_TRUE(Finder::WaitUntil([&] { return edit.Text() == text; }, kWaitMs)) << Utf8(edit.Text());
    EXPECT_TRUE(edit.Focused());

    ASSERT_TRUE(Input::Keys(L"ctrl+o"));
    EXPECT_TRUE(StatusBecomes(L"command open")) << Utf8(status.Text());
    ASSERT_TRUE(Input::Keys(L"f5"));
    EXPECT_TRUE(StatusBecomes(L"command refresh")) << Utf8(status.Text());
    // The system menu bar by its mnemonics.
    ASSERT_TRUE(Input::Keys(L"alt+h a"));
    EXPECT_TRUE(StatusBecomes(L"command about")) << Utf8(status.Text());

    Window combo = Control(kCombo);
    ASSERT_TRUE(Input::Click(combo));
    // The combo box starts at item 1, "green", so one Down leads to item 2, "blue", and Enter
    // accepts it.
    ASSERT_TRUE(Input::Keys(L"down enter"));
    EXPECT_TRUE(Finder::WaitUntil([&] { return combo.ComboSelection() == 2; }, kWaitMs));

    // An unknown key name presses nothing.
    EXPECT_FALSE(Input::Keys(L"shift+nosuchkey"));
    // A held key with nothing after the plus is refused like an unknown name.
    EXPECT_FALSE(Input::Keys(L"ctrl+"));
    EXPECT_EQ(text, edit.Text());
}

TEST_F(DriverTest, MessageBoxesAreReadAndAnsweredByCaptionOrId) {
    ASSERT_TRUE(Input::Click(Control(kAsk)));
    Window box = MsgBox::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_TRUE(MsgBox::IsMessageBox(box));
    EXPECT_FALSE(MsgBox::IsMessageBox(main));
    EXPECT_EQ(L"Question", box.Text());
    EXPECT_EQ(L"Delete the file?\nIt cannot be undone.", MsgBox::Text(box));
    EXPECT_EQ((std::vector<std::wstring>{L"Yes", L"No"}), MsgBox::Buttons(box));
    EXPECT_EQ(main, box.Owner());
    EXPECT_FALSE(main.Enabled());
    Shot(L"message-box");
    // A caption that no button carries presses nothing, so the box stays up and can still be
    // answered below.
    EXPECT_FALSE(MsgBox::Press(box, L"Maybe"));
    EXPECT_TRUE(box.Visible());
    // The button is listed as "No" and pressed as "&No", so the mark does not matter here either.
    // The target reports the id of the button: IDNO is 7, and IDYES below is 6.
    ASSERT_TRUE(MsgBox::Press(box, L"&No"));
    EXPECT_TRUE(StatusBecomes(L"answer 7")) << Utf8(status.Text());

    ASSERT_TRUE(Input::Click(Control(kAsk)));
    // The first box was closed by its answer, so a new handle is needed for the second.
    box = MsgBox::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(box);
    ASSERT_TRUE(MsgBox::Press(box, IDYES));
    EXPECT_TRUE(StatusBecomes(L"answer 6")) << Utf8(status.Text());
    EXPECT_TRUE(main.Enabled());
    EXPECT_FALSE(MsgBox::Find(target->Id()));
}

TEST_F(DriverTest, FolderDialogIsAnsweredThroughItsTree) {
    ASSERT_TRUE(Input::Click(Control(kFolder)));
    // The folder chooser has its own wait function, and the checks below make sure it is not taken
    // for a file dialog or a message box.
    Window dialog = FileDialog::WaitFolder(target->Id(), kWaitMs);
    ASSERT_TRUE(dialog) << "no folder dialog";
    EXPECT_FALSE(FileDialog::IsFileDialog(dialog));
    EXPECT_FALSE(MsgBox::IsMessageBox(dialog));
    // A refused choice leaves the dialog open, which lets the next call use the same handle.
    EXPECT_FALSE(FileDialog::ChooseFolder(dialog, L"Z:\\no such folder here")) << "a missing folder is not chosen";
    EXPECT_TRUE(dialog.Visible());
    ASSERT_TRUE(FileDialog::ChooseFolder(dialog, WorkFolder()));
    EXPECT_TRUE(StatusBecomes(L"folder " + WorkFolder())) << Utf8(status.Text());

    ASSERT_TRUE(Input::Click(Control(kFolder)));
    dialog = FileDialog::WaitFolder(target->Id(), kWaitMs);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(FileDialog::Cancel(dialog));
    EXPECT_TRUE(StatusBecomes(L"folder cancelled")) << Utf8(status.Text());
}

TEST_F(DriverTest, SaveDialogTakesATypedPathAndAsksBeforeReplacing) {
    // The space in the name checks that the path is taken whole. The file does not exist yet, so
    // the first save can finish without a question.
    const std::wstring file = WorkFolder() + L"\\report out.csv";
    ASSERT_TRUE(Input::Click(Control(kSave)));
    Window dialog = FileDialog::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(dialog) << "no save dialog";
    EXPECT_EQ(L"select output file:", dialog.Text());
    EXPECT_TRUE(FileDialog::NameField(dialog));
    ASSERT_TRUE(FileDialog::Choose(dialog, file));
    EXPECT_TRUE(StatusBecomes(L"save " + file)) << Utf8(status.Text());

    // An existing file: the dialog asks first and stays until answered.
    ASSERT_TRUE(WriteFileBytes(file, "a,b\r\n"));
    ASSERT_TRUE(Input::Click(Control(kSave)));
    dialog = FileDialog::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(dialog);
    // Choose reports false because the dialog is still open behind its question; the path has been
    // entered all the same, as the answer below completes the save.
    EXPECT_FALSE(FileDialog::Choose(dialog, file));
    Window ask = MsgBox::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(ask) << "no question before replacing";
    // The question belongs to the save dialog and not to the main window.
    EXPECT_EQ(dialog, ask.Owner());
    Shot(L"replace-question");
    ASSERT_TRUE(MsgBox::Press(ask, IDYES));
    EXPECT_TRUE(Finder::WaitUntil([&] { return !dialog.Visible(); }, kWaitMs));
    EXPECT_TRUE(StatusBecomes(L"save " + file)) << Utf8(status.Text());

    ASSERT_TRUE(Input::Click(Control(kSave)));
    dialog = FileDialog::Wait(target->Id(), kWaitMs);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(FileDialog::Cancel(dialog));
    EXPECT_TRUE(StatusBecomes(L"save cancelled")) << Utf8(status.Text());
}

TEST_F(DriverTest, ProcessEndAndExitCodeAreReported) {
    Process missing;
    EXPECT_FALSE(missing.Start(WorkFolder() + L"\\missing.exe"));
    EXPECT_NE(std::wstring::npos, missing.Error().find(L"missing.exe")) << Utf8(missing.Error());
    EXPECT_FALSE(missing.Running());
    // The value -1 stands for "no exit code" both here, where nothing was started, and below for a
    // target that is still running.
    EXPECT_EQ(-1, missing.ExitCode());

    EXPECT_TRUE(target->Running());
    EXPECT_EQ(-1, target->ExitCode());
    // A short wait is enough, since the target has been given no reason to end and the wait is
    // meant to run out.
    EXPECT_FALSE(target->WaitExit(100));
    // The menu keys go to the foreground window, so the target has to be in front first.
    ASSERT_TRUE(Input::Foreground(main));
    ASSERT_TRUE(Input::Keys(L"alt+f x"));
    ASSERT_TRUE(target->WaitExit(kWaitMs)) << "File > Exit did not end the target";
    // The target ends with 3, which cannot be confused with the usual 0 or with the -1 for a
    // missing code.
    EXPECT_EQ(3, target->ExitCode());
    EXPECT_TRUE(Finder::WaitGone(main, kWaitMs));
    EXPECT_FALSE(target->WaitMainWindow(kWaitMs)) << "an ended program has no window";
}

TEST_F(DriverTest, ScreenshotsAreWrittenAsPng) {
    // Without a means to take pictures the test is skipped and not failed.
    if (!Screenshot::Available()) GTEST_SKIP() << "run without tools/e2e-run";
    std::wstring path = Shot(L"whole-screen");
    ASSERT_FALSE(path.empty());
    std::string png = ReadFileBytes(path);
    // The size is checked first so that the eight signature bytes are there to compare. The length
    // is also given for the expected string: 0x89, the letters PNG, CR, LF, 0x1A and LF make
    // eight.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
}

} // namespace

namespace {

// Derives from E2eTest directly, so no target window is started for a program that runs on the
// console.
class RunToEndTest : public E2eTest {};

// The console counter, run as a test of the window program runs it to compare
// reports: its status comes back, and the file it wrote is there.
TEST_F(RunToEndTest, ConsoleProgramEndsWithItsStatusAndItsFiles) {
    std::wstring counter = CopyProgram(L"qvTarvikC");
    std::wstring csv = WorkFolder() + L"\\out.csv";
    EXPECT_EQ(0, RunToEnd(counter, {L"--quiet", L"--csv", csv, TestDataFolder() + L"\\run\\tree"}));
    EXPECT_FALSE(ReadFileBytes(csv).empty()) << "no report at " << Utf8(csv);
    // An option the counter does not know gives status 2, so a caller can tell a refused command
    // line from a finished run.
    EXPECT_EQ(2, RunToEnd(counter, {L"--no-such-option"}));
}

} // namespace
