// The program's main window driven as a user drives it: folders added through
// the folder chooser, the report paths typed, Start Run pressed and the
// questions answered; the reports compared with the console counter's.
#include "tests/e2e/support/E2eTest.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>

using namespace kq::drive;
using namespace kq::e2e;

namespace {

// SetUp copies the program, and StartMain runs that copy and points app at the process for the
// other helpers. The two steps are apart so that a test can place a settings file beside the copy
// before it starts, or start the same copy twice to see what it kept. Helpers returning void use
// ASSERT, which leaves the helper and not the test, so tests check the outcome they depend on
// themselves.
class MainWindowTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        // The path is kept because the program's settings and rule set files are found by adding
        // ".ini" and ".lang" to it.
        exe = CopyProgram(L"qvTarvik");
        tree = TestDataFolder() + L"\\run\\tree";
    }

    // May be called again after Close: it runs the same copy and moves app to the new process.
    // Window handles from the earlier run are then of no use and must be fetched again.
    Window StartMain() {
        app = &Start(exe);
        Window form = app->WaitMainWindow(kStartMs);
        EXPECT_TRUE(form) << "the program showed no window";
        // The class name is read just when there is a window, as the missing one has already been
        // recorded.
        if (form) {
            EXPECT_EQ(L"kqForm", form.ClassName());
        }
        return form;
    }
    // Needs StartMain to have run, since app is null before. The failure is recorded here, but the
    // empty handle still reaches the caller.
    Window Wait(const Match& m) {
        Window w = app->Wait(m, kWaitMs);
        EXPECT_TRUE(w) << "no window: " << Utf8(m.Describe());
        return w;
    }
    Window Button(const wchar_t* text) { return Wait(Match().Class(L"Button").Text(text).Visible()); }
    // Both lists on the page have the class "ListBox" and differ in their window text. The match
    // is on the whole text, so "ListBox" does not find "CheckListBox".
    Window Folders() { return Wait(Match().Class(L"ListBox").Text(L"ListBox").Visible()); }
    Window Types() { return Wait(Match().Class(L"ListBox").Text(L"CheckListBox").Visible()); }
    // The windows of a class on the page, top to bottom.
    std::vector<Window> AllOf(const wchar_t* cls, const wchar_t* text) {
        // The process id limits the search to this run, and a null text leaves the caption open,
        // so windows with any caption are returned.
        Match m = Match().Class(cls).Visible().Process(app->Id());
        if (text) m.Text(text);
        std::vector<Window> all = Finder::All(m);
        // The search gives no order a test could rely on, so the windows are sorted by their top
        // edge. This is what makes index 0 the upper one of two "Create" or "Delete" buttons.
        // Windows at the same height have no fixed order among themselves.
        std::sort(all.begin(), all.end(), [](const Window& a, const Window& b) {
            return a.ScreenRect().top < b.ScreenRect().top;
        });
        return all;
    }
    // Presses Add, picks the folder in the chooser.
    void AddFolder(const std::wstring& path) {
        ASSERT_TRUE(Input::Click(Button(L"Add...")));
        Window chooser = FileDialog::WaitFolder(app->Id(), kWaitMs);
        ASSERT_TRUE(chooser) << "no folder chooser";
        // The folder is added once the program has handled the chooser's end, so callers poll the
        // list's count or wait for the message that refuses it.
        ASSERT_TRUE(FileDialog::ChooseFolder(chooser, path));
    }
    // The message box that comes up, its text, answered with the button id.
    std::wstring Answer(int id) {
        Window box = MsgBox::Wait(app->Id(), kWaitMs);
        EXPECT_TRUE(box) << "no message box";
        // Without a box there is nothing to press. The empty text also makes the caller's own
        // comparison fail.
        if (!box) return L"";
        // The text is read before the button is pressed, because the box and its text are gone
        // afterwards.
        std::wstring text = MsgBox::Text(box);
        EXPECT_TRUE(MsgBox::Press(box, id));
        // Waiting until the box is gone matters when two follow each other, as the question and
        // the end message of a run do: the next call could otherwise find the box just answered.
        EXPECT_TRUE(Finder::WaitGone(box, kWaitMs));
        return text;
    }
    // Closes through WM_CLOSE and waits for the process to end, so that whatever the program saves
    // on closing is on disk when this returns.
    void Close(Window form) {
        ASSERT_TRUE(form.Send(WM_CLOSE, 0, 0));
        ASSERT_TRUE(app->WaitExit(kStartMs)) << "the program still runs after its window closed";
        EXPECT_EQ(0, app->ExitCode());
    }
    std::wstring Folder() const { return exe.substr(0, exe.find_last_of(L'\\')); }
    // Types the report paths and checks both Create boxes.
    void NameReports(const std::wstring& html, const std::wstring& csv) {
        // The fields are found by the paths a fresh copy shows in them, so this works once per
        // run: after SetText these texts are gone.
        Window htmlEdit = Wait(Match().Class(L"Edit").Text(L"c:\\tarvik.html"));
        Window csvEdit = Wait(Match().Class(L"Edit").Text(L"c:\\tarvik.csv"));
        ASSERT_TRUE(htmlEdit && csvEdit);
        ASSERT_TRUE(htmlEdit.SetText(html));
        ASSERT_TRUE(csvEdit.SetText(csv));
        // A click toggles, so the boxes must be unchecked when this is called. The poll then
        // confirms the state of one box before the next is clicked.
        for (const Window& box : AllOf(L"Button", L"Create")) {
            ASSERT_TRUE(Input::Click(box));
            EXPECT_TRUE(Finder::WaitUntil([&] { return box.CheckState() == 1; }, kWaitMs));
        }
    }
    // Start Run, Yes, and the end message.
    void RunToEndMessage() {
        ASSERT_TRUE(Input::Click(Button(L"Start Run")));
        // Answer returns the text of the box it has just closed, so the run is already confirmed
        // when the wording is checked.
        EXPECT_NE(std::wstring::npos, Answer(IDYES).find(L"Start counting"));
        // The end message must come up within the wait inside Answer, which sets the limit for how
        // long the count may take.
        const std::wstring end = Answer(IDOK);
        EXPECT_NE(std::wstring::npos, end.find(L"Counting finished.")) << Utf8(end);
    }
    // Unchecks a row of the file-type list with a click on its check box.
    void UncheckRow(Window types, int row) {
        // The row's rectangle is in screen coordinates and goes to ClickScreen unchanged; 8 pixels
        // from the left edge is on the check box. The row must be in view and checked beforehand,
        // or the click lands elsewhere or sets the mark.
        Rect r = types.ListItemRect(row);
        Input::ClickScreen(r.left + 8, r.CentreY());
        ASSERT_TRUE(Finder::WaitUntil([&] { return types.CheckListState(row) == 0; }, kWaitMs));
    }
    // A View menu command through the keyboard, one key at a time as a user
    // presses them: each menu opens before the next key.
    void ViewMenu(std::initializer_list<const wchar_t*> keys, Window form) {
        // The menu keys reach whatever window is in front, so the form is brought there first.
        Input::Foreground(form);
        ASSERT_TRUE(Input::Keys(L"alt+v"));
        for (const wchar_t* k : keys) {
            // A key sent before the menu has opened would be lost or go to the wrong menu, and no
            // state is polled here, so a fixed pause stands in.
            Finder::Pause(700);
            ASSERT_TRUE(Input::Keys(k));
        }
        // Gives the chosen command time to run before the caller looks at its effect or opens the
        // menu again.
        Finder::Pause(700);
    }
    // Where the menu bar starts in its band: after the gripper of a band
    // that can be moved, at the band's edge when the tool bars are locked.
    int MenuBarInset() {
        Window bar = Wait(Match().Class(L"kqMenubar").Visible());
        // Both edges are screen positions, so the difference does not depend on where the window
        // stands. With the bar at 120 and its band at 110 the inset is 10. The tests compare
        // insets with each other and assume no particular number.
        return bar.ScreenRect().left - bar.Parent().ScreenRect().left;
    }
    // Rests the pointer on the button and tells whether a tip came up.
    bool TipShownOver(const wchar_t* text, int waitMs) {
        Window b = Button(text);
        Rect r = b.ScreenRect();
        // The pointer first enters near the left edge and then moves to the centre, so the button
        // sees movement inside it, even if the pointer was resting there already.
        Input::MoveTo(r.left + 4, r.CentreY() - 2);
        Finder::Pause(100);
        Input::MoveTo(r.CentreX(), r.CentreY());
        Window tip = app->Wait(Match().Class(L"kqTip").Visible(), waitMs);
        // Takes the pointer off the button so that a later call starts afresh. The x is kept on
        // the screen: a button at 500 gives 200, one at 250 would give -50 and gets 1.
        Input::MoveTo(r.left - 300 > 0 ? r.left - 300 : 1, 1000);
        return bool(tip);
    }
    static FILETIME WriteTime(const std::wstring& path) {
        // The data starts zeroed, so a file that could not be read would give a zero time. The
        // restart test asserts that the file exists before it asks.
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }

    std::wstring exe, tree;
    Process* app = nullptr;
};

TEST_F(MainWindowTest, ARunFromTheWindowWritesTheCountersReports) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    EXPECT_EQ(L"qvTarvik[https://qvtarvik.example.org/](Ver 1.00 build 20071205)", form.Text());
    Shot(L"main-window");
    AddFolder(tree);
    Window folders = Folders();
    ASSERT_TRUE(Finder::WaitUntil([&] { return folders.ListCount() == 1; }, kWaitMs));
    // The list holds folders with a closing backslash, though the chooser was given the path
    // without one.
    EXPECT_EQ(tree + L"\\", folders.ListItem(0));

    const std::wstring html = WorkFolder() + L"\\win.html", csv = WorkFolder() + L"\\win.csv";
    Window htmlEdit = Wait(Match().Class(L"Edit").Text(L"c:\\tarvik.html"));
    Window csvEdit = Wait(Match().Class(L"Edit").Text(L"c:\\tarvik.csv"));
    ASSERT_TRUE(htmlEdit && csvEdit);
    ASSERT_TRUE(htmlEdit.SetText(html));
    ASSERT_TRUE(csvEdit.SetText(csv));
    std::vector<Window> creates = AllOf(L"Button", L"Create");
    // The page has two such boxes, one for each report. The count is checked so that the loop
    // below cannot pass without clicking them.
    ASSERT_EQ(2u, creates.size());
    for (const Window& box : creates) {
        ASSERT_TRUE(Input::Click(box));
        EXPECT_TRUE(Finder::WaitUntil([&] { return box.CheckState() == 1; }, kWaitMs));
    }

    ASSERT_TRUE(Input::Click(Button(L"Start Run")));
    EXPECT_NE(std::wstring::npos, Answer(IDYES).find(L"Start counting"));
    Shot(L"after-run");
    const std::wstring end = Answer(IDOK);
    EXPECT_NE(std::wstring::npos, end.find(L"Counting finished.")) << Utf8(end);
    ASSERT_TRUE(FileExists(html));
    ASSERT_TRUE(FileExists(csv));

    const std::wstring chtml = WorkFolder() + L"\\cli.html", ccsv = WorkFolder() + L"\\cli.csv";
    // The counter gets the same folder and runs with its default rules, which the window still has
    // too, as nothing was changed on the page.
    ASSERT_EQ(0, RunToEnd(ProgramPath(L"qvTarvikC"), {L"--quiet", L"--html", chtml, L"--csv", ccsv, tree}));
    // The reports must agree byte for byte, so anything that differs from run to run, such as a
    // time of day, would make this fail.
    EXPECT_EQ(ReadFileBytes(chtml), ReadFileBytes(html));
    EXPECT_EQ(ReadFileBytes(ccsv), ReadFileBytes(csv));
    Close(form);
}

// Names the ANSI code page cannot hold (Japanese under 1252, an emoji, a
// Kelvin sign beside the plain "K" it must not be taken for) and a path past
// 260 characters: the window counts every file with its lines in both
// builds, says nothing of unreadable files, and its HTML report is the
// console counter's.
TEST_F(MainWindowTest, ARunCountsFilesOfEveryNameAndPathLength) {
    const std::wstring names = WorkFolder() + L"\\names";
    // The "\\\\?\\" prefix lets the wide file functions pass the usual limit of 260 characters,
    // which the nested folders below exceed.
    std::wstring deep = L"\\\\?\\" + names;
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    // Each name is 40 characters long, 39 fixed and one letter from a to g. With its backslash a
    // level adds 41, so seven levels come to 287 before the start of the path is counted.
    for (int i = 0; i < 7; ++i) {
        deep += L"\\a-folder-name-of-forty-characters-01234" + std::wstring(1, wchar_t(L'a' + i));
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    const struct {
        std::wstring path;
        const char* text;
    } kFiles[] = {
        {L"\\\\?\\" + names + L"\\\u65E5\u672C\u8A9E.c", "int a;\n// c\nint b;\n"},
        {L"\\\\?\\" + names + L"\\\U0001F600.c", "int x;\n\n"},
        {L"\\\\?\\" + names + L"\\Stra\u00DFe\u212A.c", "int y;\n"},
        {L"\\\\?\\" + names + L"\\K.c", "\n\n\n\n"},
        {deep + L"\\deep.c", "/* a */\n/* b */\nint z;\n"},
    };
    // The test makes the files itself, so their number and names are known exactly: four in the
    // top folder and one at the bottom of the deep path.
    for (const auto& f : kFiles) ASSERT_TRUE(WriteFileBytes(f.path, f.text)) << Utf8(f.path);

    Window form = StartMain();
    ASSERT_TRUE(form);
    // The chooser gets the plain path without the prefix, so the program has to cope with the long
    // paths below it on its own.
    AddFolder(names);
    Window folders = Folders();
    ASSERT_TRUE(Finder::WaitUntil([&] { return folders.ListCount() == 1; }, kWaitMs));
    const std::wstring html = WorkFolder() + L"\\names.html";
    Window htmlEdit = Wait(Match().Class(L"Edit").Text(L"c:\\tarvik.html"));
    ASSERT_TRUE(htmlEdit);
    ASSERT_TRUE(htmlEdit.SetText(html));
    std::vector<Window> creates = AllOf(L"Button", L"Create");
    ASSERT_EQ(2u, creates.size());
    // Just the upper box is checked, which belongs to the HTML report; the CSV report is left out
    // of this run.
    ASSERT_TRUE(Input::Click(creates[0]));
    EXPECT_TRUE(Finder::WaitUntil([&] { return creates[0].CheckState() == 1; }, kWaitMs));
    ASSERT_TRUE(Input::Click(Button(L"Start Run")));
    EXPECT_NE(std::wstring::npos, Answer(IDYES).find(L"Start counting"));
    // Waits without answering so that the picture shows the end message. Answer then finds the
    // same box still open.
    EXPECT_TRUE(MsgBox::Wait(app->Id(), kWaitMs));
    Shot(L"names-end");
    const std::wstring end = Answer(IDOK);
    // Five is the number of files created above, so a name that was skipped, or two names taken
    // for one, would show here.
    EXPECT_NE(std::wstring::npos, end.find(L"Files counted: 5")) << Utf8(end);
    EXPECT_EQ(std::wstring::npos, end.find(L"not readable")) << Utf8(end);
    ASSERT_TRUE(FileExists(html));

    const std::wstring chtml = WorkFolder() + L"\\names-cli.html";
    // The counter also gets the plain path, so both programs start from the same text.
    ASSERT_EQ(0, RunToEnd(ProgramPath(L"qvTarvikC"), {L"--quiet", L"--html", chtml, names}));
    const std::string report = ReadFileBytes(html);
    EXPECT_EQ(ReadFileBytes(chtml), report);
    // each file has its row, under its own name
    for (const auto& f : kFiles) {
        // Drops the four characters of the prefix, which the report does not show:
        // "\\\\?\\C:\\x.c" is looked for as "C:\\x.c".
        const std::wstring shown = f.path.substr(4);
        EXPECT_NE(std::string::npos, report.find("<td>" + Utf8(shown) + "</td>")) << Utf8(shown);
    }
    Close(form);
}

TEST_F(MainWindowTest, FolderListRefusesATwinAndDeleteNeedsASelection) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    // The list is still empty, so nothing can be selected and the program has to answer with its
    // message.
    ASSERT_TRUE(Input::Click(Button(L"Remove")));
    EXPECT_EQ(L"Please select an item first.", Answer(IDOK));

    AddFolder(tree);
    Window folders = Folders();
    ASSERT_TRUE(Finder::WaitUntil([&] { return folders.ListCount() == 1; }, kWaitMs));
    // The chooser itself accepts the folder again; the refusal comes from the program as a message
    // box once the chooser has closed.
    AddFolder(tree);
    EXPECT_EQ(L"This folder is already in the list.", Answer(IDOK));
    EXPECT_EQ(1, folders.ListCount());

    std::vector<Window> deletes = AllOf(L"Button", L"Delete");
    ASSERT_EQ(2u, deletes.size());
    ASSERT_TRUE(Input::Click(deletes[0]));  // the template's, with a template selected
    // Answering No keeps the template, so the question is tested without changing the rule set.
    EXPECT_NE(std::wstring::npos, Answer(IDNO).find(L"Delete the selected template"));
    Close(form);
}

TEST_F(MainWindowTest, SortingByExtensionKeepsTheCheckMarks) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window types = Types();
    ASSERT_TRUE(types);
    // Kept to show later that sorting neither loses nor doubles a row.
    const int count = types.ListCount();
    ASSERT_GT(count, 3);
    // a row unchecked with a click on its check box
    Rect row = types.ListItemRect(1);
    // The row's text is its identity here, since its index changes with the sort order.
    const std::wstring unchecked = types.ListItem(1);
    Input::ClickScreen(row.left + 8, row.CentreY());
    ASSERT_TRUE(Finder::WaitUntil([&] { return types.CheckListState(1) == 0; }, kWaitMs));
    // "[language] [.ext]info": the extension is the second bracket
    const size_t from = unchecked.find(L"] [") + 3;
    // For "[C++] [.cpp]Source" the separator is found at 4, so the extension starts at 7. The
    // closing bracket is at 11, which makes the length 4 and the result ".cpp".
    const std::wstring ext = unchecked.substr(from, unchecked.find(L']', from) - from);

    ASSERT_TRUE(Input::Click(Button(L"By Extension")));
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // row begins with "[.". Once sorted by extension the bracket with the extension comes first.
    ASSERT_TRUE(Finder::WaitUntil([&] { return types.ListItem(0).rfind(L"[.", 0) == 0; }, kWaitMs))
        << Utf8(types.ListItem(0));
    EXPECT_EQ(count, types.ListCount());
    int zeros = 0;
    // Looks through the whole list, as the row may have moved anywhere. It must be the one row
    // without a mark, and its text must begin with the extension noted above.
    for (int i = 0; i < count; ++i) {
        if (types.CheckListState(i) == 0) {
            ++zeros;
            EXPECT_EQ(0u, types.ListItem(i).find(L"[" + ext + L"]")) << Utf8(types.ListItem(i));
        }
    }
    EXPECT_EQ(1, zeros);
    ASSERT_TRUE(Input::Click(Button(L"By Language")));
    // Going back to the first order must bring the same text to row 1, still unchecked.
    ASSERT_TRUE(Finder::WaitUntil([&] { return types.ListItem(1) == unchecked; }, kWaitMs));
    EXPECT_EQ(0, types.CheckListState(1));
    Close(form);
}

TEST_F(MainWindowTest, StateSurvivesARestartAndAnUnchangedCloseLeavesTheRuleSetFile) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    AddFolder(tree);
    Window folders = Folders();
    ASSERT_TRUE(Finder::WaitUntil([&] { return folders.ListCount() == 1; }, kWaitMs));
    // A maximised window would not keep the position and size set next as its normal place, so it
    // is restored first.
    ASSERT_TRUE(form.Send(WM_SYSCOMMAND, SC_RESTORE, 0));
    // The flags leave the stacking order and the activation as they are, so only place and size
    // change.
    ASSERT_TRUE(SetWindowPos(form.Handle(), nullptr, 40, 30, 640, 500, SWP_NOZORDER | SWP_NOACTIVATE));
    Window tabs = Wait(Match().Class(L"SysTabControl32"));
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    ASSERT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
    ASSERT_TRUE(Input::ClickTab(tabs, 0));
    ASSERT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 0; }, kWaitMs));
    // a file type unchecked: the rule set changed and is saved at close
    Window types = Types();
    Rect row = types.ListItemRect(0);
    Input::ClickScreen(row.left + 8, row.CentreY());
    ASSERT_TRUE(Finder::WaitUntil([&] { return types.CheckListState(0) == 0; }, kWaitMs));
    // The second page is left in front on purpose of the check after the restart, which expects
    // tab 1 to be selected again.
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    ASSERT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
    // Read from the window and not taken from the numbers above, as the program may have adjusted
    // them.
    const Rect before = form.ScreenRect();
    Close(form);
    const std::wstring rules = exe + L".lang";
    ASSERT_TRUE(FileExists(rules)) << "the changed rule set was not saved";
    ASSERT_TRUE(FileExists(exe + L".ini")) << "the window state was not saved";
    // The time after the first close is the mark against which the second close is compared.
    const FILETIME saved = WriteTime(rules);

    form = StartMain();
    ASSERT_TRUE(form);
    const Rect after = form.ScreenRect();
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(before.Width(), after.Width());
    EXPECT_EQ(before.Height(), after.Height());
    tabs = Wait(Match().Class(L"SysTabControl32"));
    EXPECT_EQ(1, tabs.TabSelection());
    // The second page is in front after the restart, so the lists are hidden. Folders and Types
    // look for visible windows and would fail here, hence the plain search by class and text.
    Window list2 = app->Find(Match().Class(L"ListBox").Text(L"ListBox"));
    ASSERT_TRUE(list2);
    // Asserted before the row is read; a count above 1 would mean that the saved list gained rows
    // when it was loaded.
    ASSERT_EQ(1, list2.ListCount()) << "empty rows after a restart?";
    EXPECT_EQ(tree + L"\\", list2.ListItem(0));
    Window types2 = app->Find(Match().Class(L"ListBox").Text(L"CheckListBox"));
    ASSERT_TRUE(types2);
    EXPECT_EQ(0, types2.CheckListState(0)) << "the unchecked file type came back checked";
    Shot(L"restarted");
    Finder::Pause(1500);  // a rewrite would show in the time
    // Nothing has been changed since the restart, so this close should leave the rule set file
    // alone.
    Close(form);
    const FILETIME again = WriteTime(rules);
    // CompareFileTime gives 0 for equal times; a write during the second run would have moved the
    // time on.
    EXPECT_EQ(0, CompareFileTime(&saved, &again)) << "an unchanged rule set was written again";
}

TEST_F(MainWindowTest, AFolderListedInOtherLetterCaseIsATwin) {
    // The list holds the folder as another system spelled it; the chooser
    // gives it as the file system does.
    std::wstring upper = tree + L"\\";
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    // Makes sure that upper case really changed something. A path without small letters would let
    // the test pass without testing anything.
    ASSERT_NE(upper, tree + L"\\");
    // The settings have to be written before StartMain, as the program reads them when it starts.
    // The folder is stored with its closing backslash, the form the list itself uses, so the
    // letter case is the one difference from the path the chooser gives.
    ASSERT_TRUE(WriteFileBytes(exe + L".ini", std::string(kSettingsNoFetch) + "mainPage.lstDirs=-1\r\nmainPage.lstDirsData=" +
                                                  Utf8(upper) + "~\t\r\n"));
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window folders = Folders();
    ASSERT_EQ(1, folders.ListCount());
    // The folder is shown as it was stored and not put into the file system's spelling, so the
    // refusal below cannot come from two equal strings.
    EXPECT_EQ(upper, folders.ListItem(0));
    AddFolder(tree);
    EXPECT_EQ(L"This folder is already in the list.", Answer(IDOK));
    EXPECT_EQ(1, folders.ListCount());
    Close(form);
}

TEST_F(MainWindowTest, ASavedConfigurationDrivesTheCounterToTheWindowsReports) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    // A rule set unlike the defaults: the tree's ASP page not counted (a row
    // in the list's first view), no total.
    Window types = Types();
    ASSERT_TRUE(types);
    // Stays -1 when no row matches, which the check after the loop turns into a failure. If
    // several rows matched, the last would be taken.
    int asp = -1;
    for (int i = 0; i < types.ListCount(); ++i)
        if (types.ListItem(i).find(L"[.asp]") != std::wstring::npos) asp = i;
    ASSERT_GE(asp, 0) << "no row for .asp";
    // The row is unchecked by a click at its place on the screen, so it must not lie below the
    // visible part of the list.
    ASSERT_LT(types.ListItemRect(asp).bottom, types.ScreenRect().bottom) << "the row is out of view";
    UncheckRow(types, asp);
    std::vector<Window> boxes;
    // The summation boxes have no caption and start checked. The two conditions leave out the
    // captioned buttons, and the count below confirms that four remain.
    for (const Window& w : AllOf(L"Button", nullptr))
        if (w.Text().empty() && w.CheckState() == 1) boxes.push_back(w);
    ASSERT_EQ(4u, boxes.size()) << "the four summation boxes";
    // The comparison orders boxes by height and then from left to right, so the greatest is the
    // rightmost in the lowest row. Of boxes at top and left 100,20 and 100,80 and 120,20 and
    // 120,80 it picks the last.
    const Window total = *std::max_element(boxes.begin(), boxes.end(), [](const Window& a, const Window& b) {
        const Rect ra = a.ScreenRect(), rb = b.ScreenRect();
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    ASSERT_TRUE(Input::Click(total));
    ASSERT_TRUE(Finder::WaitUntil([&] { return total.CheckState() == 0; }, kWaitMs));

    const std::wstring config = WorkFolder() + L"\\saved.ini";
    // Saved after both rules were changed, so the file carries them. The folder and report paths
    // are entered later, and the counter gets those on its command line.
    ASSERT_TRUE(Input::Click(Button(L"Save Config")));
    Window dialog = FileDialog::Wait(app->Id(), kWaitMs);
    ASSERT_TRUE(dialog) << "no save dialog";
    ASSERT_TRUE(FileDialog::Choose(dialog, config));
    ASSERT_TRUE(Finder::WaitUntil([&] { return FileExists(config); }, kWaitMs)) << "nothing saved";

    AddFolder(tree);
    const std::wstring html = WorkFolder() + L"\\win.html", csv = WorkFolder() + L"\\win.csv";
    NameReports(html, csv);
    RunToEndMessage();
    ASSERT_TRUE(FileExists(html));
    ASSERT_TRUE(FileExists(csv));

    const std::wstring chtml = WorkFolder() + L"\\cli.html", ccsv = WorkFolder() + L"\\cli.csv";
    // With the saved file as its configuration the counter must reach the window's results, which
    // shows that both changes were stored and are read back.
    ASSERT_EQ(0, RunToEnd(ProgramPath(L"qvTarvikC"),
                          {L"--quiet", L"--config", config, L"--html", chtml, L"--csv", ccsv, tree}));
    EXPECT_EQ(ReadFileBytes(chtml), ReadFileBytes(html));
    EXPECT_EQ(ReadFileBytes(ccsv), ReadFileBytes(csv));
    // and the defaults would have counted otherwise
    const std::wstring dcsv = WorkFolder() + L"\\defaults.csv";
    // A run with the defaults serves as the counterproof. Were it equal to the window's report,
    // the match above would also hold for a configuration that was ignored.
    ASSERT_EQ(0, RunToEnd(ProgramPath(L"qvTarvikC"), {L"--quiet", L"--csv", dcsv, tree}));
    EXPECT_NE(ReadFileBytes(dcsv), ReadFileBytes(csv));
    Close(form);
}

TEST_F(MainWindowTest, TheFiveViewTogglesSurviveARestart) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    // These lookups have no Visible condition, so the same ones can be used after the restart,
    // when the bars are expected to be hidden.
    Window standard = Wait(Match().Class(L"kqTool").Text(L"Standard"));
    Window edit = Wait(Match().Class(L"kqTool").Text(L"Edit"));
    Window status = Wait(Match().Class(L"msctls_statusbar32"));
    ASSERT_TRUE(standard && edit && status);
    EXPECT_TRUE(standard.Visible() && edit.Visible() && status.Visible());
    // The inset while the bars can be moved. It is the measure for the locked state below and for
    // the unlocked one at the end.
    const int movable = MenuBarInset();
    EXPECT_TRUE(TipShownOver(L"Start Run", kWaitMs)) << "no tip with tips on";

    ViewMenu({L"t", L"s"}, form);
    ASSERT_TRUE(Finder::WaitUntil([&] { return !standard.Visible(); }, kWaitMs));
    ViewMenu({L"t", L"e"}, form);
    ASSERT_TRUE(Finder::WaitUntil([&] { return !edit.Visible(); }, kWaitMs));
    ViewMenu({L"t", L"l"}, form);
    // The lock has no window of its own to look at, so it is seen through the menu bar, which
    // shifts when the gripper goes.
    ASSERT_TRUE(Finder::WaitUntil([&] { return MenuBarInset() != movable; }, kWaitMs));
    // Kept for the restart, where the menu bar must stand at this same inset from the beginning.
    const int locked = MenuBarInset();
    ViewMenu({L"b"}, form);
    ASSERT_TRUE(Finder::WaitUntil([&] { return !status.Visible(); }, kWaitMs));
    ViewMenu({L"up", L"enter"}, form);  // the tips' item, the last one
    Close(form);

    form = StartMain();
    ASSERT_TRUE(form);
    // The windows of the first run ended with it, so the handles are fetched again from the new
    // process.
    standard = Wait(Match().Class(L"kqTool").Text(L"Standard"));
    edit = Wait(Match().Class(L"kqTool").Text(L"Edit"));
    status = Wait(Match().Class(L"msctls_statusbar32"));
    ASSERT_TRUE(standard && edit && status);
    // Leaves time for a bar that would appear late, as the checks below read the state once and
    // could otherwise pass too early.
    Finder::Pause(500);
    EXPECT_FALSE(standard.Visible()) << "the standard tool bar came back";
    EXPECT_FALSE(edit.Visible()) << "the edit tool bar came back";
    EXPECT_FALSE(status.Visible()) << "the status bar came back";
    EXPECT_EQ(locked, MenuBarInset()) << "the tool bars are movable again";
    // That no tip comes can just be shown by waiting, so this call spends its full 3 seconds when
    // it succeeds.
    EXPECT_FALSE(TipShownOver(L"Start Run", 3000)) << "a tip with tips off";
    Shot(L"toggled-off");
    // The menu items start unchecked too: one press shows each again.
    ViewMenu({L"t", L"s"}, form);
    EXPECT_TRUE(Finder::WaitUntil([&] { return standard.Visible(); }, kWaitMs));
    ViewMenu({L"b"}, form);
    EXPECT_TRUE(Finder::WaitUntil([&] { return status.Visible(); }, kWaitMs));
    ViewMenu({L"t", L"l"}, form);
    // The inset must return to the value measured in the first run, so unlocking restores the
    // earlier layout and not merely a different one.
    EXPECT_TRUE(Finder::WaitUntil([&] { return MenuBarInset() == movable; }, kWaitMs));
    // Up from a menu that has just opened goes round to its last item, and Enter chooses it.
    ViewMenu({L"up", L"enter"}, form);
    EXPECT_TRUE(TipShownOver(L"Start Run", kWaitMs)) << "tips stayed off after they were switched on";
    Close(form);
}

} // namespace
