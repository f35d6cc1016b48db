// The log's console and its option dialog on real windows: the notices and
// entries in their colours, the log file beside them, the option dialog's
// buttons clicked through the input queue, the text area's limit, placement.
#include <gtest/gtest.h>

#include <richedit.h>

#include <string>

#include "shell/ConsoleOptionDialog.h"
#include "shell/ConsoleWindow.h"
#include "shell/Log.h"
#include "tests/TestText.h"
#include "tests/platform/TempFolder.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// The buffer has one unit more than the text for the terminator, which is cut off again at the
// end. Line breaks may count as two units here, so take positions for ColourAt from RichText.
std::wstring AreaText(HWND area) {
    int n = GetWindowTextLengthW(area);
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(area, &s[0], n + 1);
    s.resize(size_t(n));
    return s;
}

// The colour of the text at a character position of the rich edit.
COLORREF ColourAt(HWND area, int pos) {
    // The control reports the format of its selection, so the character is selected for a moment
    // and the former selection, kept here, is put back afterwards.
    CHARRANGE keep;
    SendMessage(area, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    CHARRANGE cr = {pos, pos + 1};
    SendMessage(area, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    CHARFORMAT cf = {};
    // The control tells the versions of this structure apart by its size, so cbSize must be set
    // before the call.
    cf.cbSize = sizeof(cf);
    SendMessage(area, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessage(area, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    return cf.crTextColor;
}

// The rich edit's own text (one character per line break, as its positions
// count), as UTF-16 in either build.
std::wstring RichText(HWND area) {
    // 1200 is the code page number of UTF-16. GTL_NUMCHARS asks for characters and not bytes,
    // which is what the buffer is sized by.
    GETTEXTLENGTHEX gl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    int n = int(SendMessage(area, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl), 0));
    std::wstring s(size_t(n) + 1, L'\0');
    GETTEXTEX gt = {};
    // cb is in bytes and includes the terminator: 10 characters need 22.
    gt.cb = DWORD((n + 1) * sizeof(wchar_t));
    // GT_DEFAULT leaves line breaks as the control stores them. Expanding them to two characters
    // would shift each later position by one per line and make ColourAt look in the wrong place.
    gt.flags = GT_DEFAULT;
    gt.codepage = 1200;
    SendMessage(area, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(&s[0]));
    // Cut at the terminator actually written, in case the control copied less than it had
    // announced.
    s.resize(wcslen(s.c_str()));
    return s;
}

// Reads the file as UTF-16 with the low byte first: the bytes 41 00 become "A". An odd last byte
// is dropped, and a byte order mark, if there is one, stays as the first character. The casts to
// unsigned char keep bytes from 80 up from spreading their sign over the high byte.
std::wstring FileText(const std::u16string& path) {
    std::string bytes = kq::test::TempFolder::ReadPath(path);
    std::wstring w;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        w += wchar_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return w;
}

// A window that exists but is still hidden counts as not found, so a loop waiting on this goes on
// until it is shown.
HWND FindTop(const wchar_t* title) {
    HWND h = FindWindowW(L"LOGWND", title);
    return h && IsWindowVisible(h) ? h : nullptr;
}

class ConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        ASSERT_TRUE(tmp.IsValid());
        base = tmp.Path(u"prog.exe");
        // Written before Start, because the log takes its settings from the ini file named after
        // the program path. LogInfo is not given, which the option dialog test relies on to find
        // its box clear.
        ASSERT_TRUE(tmp.Write(u"prog.exe.ini", "[Log]\r\nOpenConsole=1\r\nLogWarn=1\r\n"));
        ASSERT_TRUE(GetLog().Start(Str(kCodePageUtf16, base.c_str())));
        // The console opens on a log that is already running, so the notices about its files have
        // to appear in a window made after them.
        ASSERT_TRUE(console.Open(GetLog()));
        Pump();
    }
    void TearDown() override {
        // The console is destroyed with the fixture while the log is shared by the tests, so the
        // console is closed before the log starts again with other settings.
        console.Close();
        GetLog().Start();  // back to the test program's own settings
        Pump();
        DropQuit();
    }
    HWND Console() const { return static_cast<HWND>(console.GetWindow()); }

    kq::test::TempFolder tmp;
    std::u16string base;
    ConsoleWindow console;
};

TEST_F(ConsoleWindowTest, OpensWithItsControlsAndTheGreyNotices) {
    HWND h = Console();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    EXPECT_STREQ(cls, L"LOGWND");
    EXPECT_EQ(WindowTextW(h), L"Log Message");
    EXPECT_EQ(GetLog().GetConsoleWindow(), h);
    // The rectangles are in the console's client coordinates.
    const struct {
        int id;
        const wchar_t* text;
        RECT r;
    } controls[] = {
        {kConsoleClose, L"Close", {2, 2, 82, 22}},
        {kConsoleClear, L"Clear", {84, 2, 164, 22}},
        {kConsoleOption, L"Option", {166, 2, 236, 22}},
        {kConsoleOnTop, L"OnTop", {240, 2, 360, 22}},
    };
    for (const auto& c : controls) {
        HWND b = GetDlgItem(h, c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(WindowTextW(b), c.text);
        RECT r;
        GetWindowRect(b, &r);
        // Passing 2 points converts both corners of the rectangle from screen to client
        // coordinates, so the check does not depend on where the console stands.
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.r.left);
        EXPECT_EQ(r.right, c.r.right);
        EXPECT_EQ(r.bottom, c.r.bottom);
    }
    HWND area = console.GetTextArea();
    ASSERT_EQ(area, GetDlgItem(h, kConsoleText));
    // The class name is plain ASCII, so the narrow call serves both builds; what differs is the
    // class expected.
    char cn[64] = {};
    GetClassNameA(area, cn, 64);
#ifdef KQ_NARROW_BUILD
    EXPECT_STREQ(cn, "RichEdit20A");
#else
    EXPECT_STREQ(cn, "RichEdit20W");
#endif
    // The colour checks below send rich edit messages, which a plain edit control would not
    // answer.
    ASSERT_EQ(console.GetTextKind(), kConsoleTextRich2);
    RECT c, a;
    GetClientRect(h, &c);
    GetWindowRect(area, &a);
    // The text area is measured against the client area: for a client area of 400 by 200 it must
    // be 397 by 176.
    EXPECT_EQ(a.right - a.left, c.right - 3);
    EXPECT_EQ(a.bottom - a.top, c.bottom - 24);

    // Taken with RichText because the positions found here are passed on to ColourAt.
    const std::wstring text = RichText(area);
    const size_t ini = text.find(L"open ini file:");
    const size_t file = text.find(L"open log file:");
    ASSERT_NE(ini, std::wstring::npos) << std::string(text.begin(), text.end());
    ASSERT_NE(file, std::wstring::npos);
    EXPECT_NE(text.find(L"prog.exe.ini"), std::wstring::npos);
    EXPECT_EQ(ColourAt(area, int(ini)), kLogColourNotice);
    // Looks 3 characters into the line, so the colour is checked inside the notice and not just at
    // its first character.
    EXPECT_EQ(ColourAt(area, int(file) + 3), kLogColourNotice);
    SaveScreenBmp(ShotPath(L"console"));
}

TEST_F(ConsoleWindowTest, FatalEntryShowsInRedAndLandsInTheLogFile) {
    LogWarn(u"a warning %d", 7);
    LogFatal(u"forced failure %d", 42);
    Pump();
    HWND area = console.GetTextArea();
    const std::wstring text = RichText(area);
    const size_t fatal = text.find(L"FATAL:forced failure 42");
    const size_t warn = text.find(L"WARN:a warning 7");
    ASSERT_NE(fatal, std::wstring::npos);
    ASSERT_NE(warn, std::wstring::npos);
    // "FATAL:" is 6 characters long, so offset 8 falls inside "forced"; offset 6 in the warning is
    // likewise past its "WARN:". Both check the message and not the prefix alone.
    EXPECT_EQ(ColourAt(area, int(fatal) + 8), kLogColourFatal);
    EXPECT_EQ(ColourAt(area, int(warn) + 6), kLogColourWarn);
    const std::wstring file = FileText(base + u".log");
    // In the file the entry ends with a carriage return and a line feed.
    EXPECT_NE(file.find(L"FATAL:forced failure 42\r\n"), std::wstring::npos);
    SaveScreenBmp(ShotPath(L"console_fatal"));

    // "Clear" empties the area, and logging goes on
    QueueClick(GetDlgItem(Console(), kConsoleClear));
    // Waits up to 50 rounds of 20 ms, about a second, and leaves as soon as the area is empty.
    for (int i = 0; i < 50 && !AreaText(area).empty(); ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_EQ(AreaText(area), L"");
    LogFatal(u"after clearing");
    // There is no Pump in between: the entry has to be in the area by the time LogFatal returns.
    EXPECT_NE(AreaText(area).find(L"after clearing"), std::wstring::npos);
}

TEST_F(ConsoleWindowTest, OptionDialogCancelChangesNothingAndOkTakesTheBoxes) {
    // Both the file and the settings in memory are kept for comparison, since a cancel must leave
    // the two alone.
    const std::string iniBefore = tmp.Read(u"prog.exe.ini");
    const LogSettings before = GetLog().GetSettings();
    auto open = [&]() -> HWND {
        QueueClick(GetDlgItem(Console(), kConsoleOption));
        HWND d = nullptr;
        // Up to 100 rounds of 20 ms, about 2 seconds. Pump returns while the dialog is up, so this
        // test needs a dialog that does not block in a message loop of its own. Null means it
        // never appeared.
        for (int i = 0; i < 100 && !(d = FindTop(L"Log Option")); ++i) {
            Sleep(20);
            Pump();
        }
        return d;
    };
    HWND dlg = open();
    ASSERT_NE(dlg, nullptr);
    // The dialog holds the user by disabling its owner, so both the ownership and the disabled
    // state are checked.
    EXPECT_FALSE(IsWindowEnabled(Console()));
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), Console());
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 240);
    // The boxes mirror the settings in force: the console and warnings are on from the fixture's
    // ini file, info is off, and the log file is on although that ini does not name it.
    EXPECT_EQ(IsDlgButtonChecked(dlg, kOptionLogFile), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kOptionOpenConsole), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kOptionWarn), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kOptionInfo), UINT(BST_UNCHECKED));
    SaveScreenBmp(ShotPath(L"console_options"));

    // Cancel after changing boxes: nothing changes, the console is enabled again
    QueueClick(GetDlgItem(dlg, kOptionInfo));
    QueueClick(GetDlgItem(dlg, kOptionLogFile));
    // Queued behind the two box clicks, so the boxes have already changed when the cancel is
    // handled.
    QueueClick(GetDlgItem(dlg, kOptionCancel));
    for (int i = 0; i < 100 && IsWindow(dlg); ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(IsWindowEnabled(Console()));
    EXPECT_EQ(tmp.Read(u"prog.exe.ini"), iniBefore);
    EXPECT_EQ(GetLog().GetSettings().logInfo, before.logInfo);
    // The file box was cleared before the cancel, yet the file must still be open: a box takes
    // effect with OK, not when it is clicked.
    EXPECT_TRUE(GetLog().IsFileOpen());
    EXPECT_FALSE(GetLog().IsChanged());

    // OK with the file box cleared and info on: the file closes at once, the settings are written
    dlg = open();
    ASSERT_NE(dlg, nullptr);
    // A click flips a box, so this also depends on the cancel having dropped the earlier flips.
    // From the saved state, info goes from off to on and the file from on to off; had the flips
    // been kept, both would end up the wrong way round.
    QueueClick(GetDlgItem(dlg, kOptionInfo));
    QueueClick(GetDlgItem(dlg, kOptionLogFile));
    QueueClick(GetDlgItem(dlg, kOptionOk));
    for (int i = 0; i < 100 && IsWindow(dlg); ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(IsWindowEnabled(Console()));
    EXPECT_FALSE(GetLog().IsFileOpen());
    EXPECT_TRUE(GetLog().GetSettings().logInfo);
    EXPECT_TRUE(GetLog().IsChanged());
    const std::string ini = tmp.Read(u"prog.exe.ini");
    EXPECT_NE(ini.find("OpenFile=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LogInfo=1"), std::string::npos);
    // The console's own size is written along with the options.
    EXPECT_NE(ini.find("ConsoleW="), std::string::npos);
}

TEST_F(ConsoleWindowTest, LongOutputDropsTheOlderHalfAndKeepsTheNewestLineVisible) {
    HWND area = console.GetTextArea();
    // 700 lines of 100 characters, ten lines an entry: 70,000 characters,
    // past the default maximum of 65,536
    const std::u16string filler(91, u'x');
    // One line is "L", 6 digits, 91 filler characters and the 2 characters of the break, 100 in
    // all. Even with each break counted as one character, the 700 lines come to 69,300 and pass
    // the limit.
    for (int e = 0; e < 70; ++e) {
        std::u16string entry;
        for (int i = e * 10; i < e * 10 + 10; ++i) {
            std::u16string n = u"L";
            // Takes the digits of 100000 + i from the right and puts each one straight after the
            // "L", pushing the earlier ones along: i = 699 gives L100699. The base of 100000 keeps
            // all numbers at six digits.
            for (int v = 100000 + i, k = 0; k < 6; ++k, v /= 10) n.insert(n.begin() + 1, char16_t(u'0' + v % 10));
            entry += n + filler + u"\r\n";
        }
        console.Append(Str(kCodePageUtf16, entry.c_str()), kLogColourDefault);
    }
    Pump();
    const std::wstring text = RichText(area);
    // The upper bound allows one line of 100 characters over the limit. The lower one shows that
    // older text was dropped in part and not wiped out.
    EXPECT_LE(text.size(), size_t(65536 + 100));
    EXPECT_GT(text.size(), size_t(30000));
    // the newest line is all there at the end, and a line starts the text
    EXPECT_NE(text.find(L"L100699"), std::wstring::npos);
    // The cut must fall on a line start: a text cut in the middle of a line would begin with a
    // digit, a filler character or part of a break.
    EXPECT_EQ(text.substr(0, 2), L"L1");
    // The notices were the oldest text, so they have to be gone.
    EXPECT_EQ(text.find(L"open ini file"), std::wstring::npos);
    // and it is in view
    const int last = int(text.rfind(L"L100699"));
    // Receives the character's place in the area's client coordinates. A negative y would mean the
    // line has scrolled off the top, and one at or past c.bottom that it lies below the view.
    POINTL p = {};
    SendMessage(area, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), last);
    RECT c;
    GetClientRect(area, &c);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, c.bottom);
    SaveScreenBmp(ShotPath(L"console_long"));
}

TEST_F(ConsoleWindowTest, OnTopIsAppliedAndSavedAndCloseEndsConsoleLogging) {
    QueueClick(GetDlgItem(Console(), kConsoleOnTop));
    // The button leaves no window to wait for, so the wait watches the setting it changes.
    for (int i = 0; i < 100 && !GetLog().GetSettings().onTop; ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_TRUE(GetLog().GetSettings().onTop);
    // The setting alone is not enough: the window itself must carry the topmost style, and the ini
    // file the new value.
    EXPECT_TRUE(GetWindowLongPtr(Console(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_NE(tmp.Read(u"prog.exe.ini").find("OnTop=1"), std::string::npos);

    // moved, then closed: the rectangle is remembered and entries go only to the file
    HWND h = Console();
    // SWP_NOZORDER makes the call ignore its second argument, so the move leaves the window's
    // topmost place alone.
    SetWindowPos(h, nullptr, 30, 40, 500, 180, SWP_NOZORDER);
    QueueClick(GetDlgItem(h, kConsoleClose));
    for (int i = 0; i < 100 && IsWindow(h); ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetLog().GetConsole(), nullptr);
    EXPECT_EQ(GetLog().GetConsoleWindow(), nullptr);
    const LogSettings& s = GetLog().GetSettings();
    // These are the values from the SetWindowPos call above, so the rectangle is read from the
    // window when it closes and not from where it first opened.
    EXPECT_EQ(s.consoleX, 30);
    EXPECT_EQ(s.consoleY, 40);
    EXPECT_EQ(s.consoleW, 500);
    EXPECT_EQ(s.consoleH, 180);
    LogFatal(u"after closing");
    EXPECT_NE(FileText(base + u".log").find(L"FATAL:after closing"), std::wstring::npos);
}

TEST(ConsolePlacementTest, DefaultsAndStoredPlacesAreKeptInsideTheScreen) {
    // Stored x, y, width and height with the rectangle expected on a screen of 1280 by 1024. Unset
    // places go 20 from the right edge and 30 from the bottom: 1280 - 600 - 20 = 660 and 1024 -
    // 200 - 30 = 794. Negative places become 0. Places too far out stop at 1260 and 994, which
    // leaves a corner of 20 by 30 on the screen.
    struct Case {
        int x, y, w, h;
        RECT expected;
    } cases[] = {
        {LogSettings::kUnset, LogSettings::kUnset, 600, 200, {1280 - 620, 1024 - 230, 1280 - 20, 1024 - 30}},
        {100, 50, 300, 120, {100, 50, 400, 170}},
        {-40, -5, 600, 200, {0, 0, 600, 200}},
        {5000, 3000, 600, 200, {1260, 994, 1860, 1194}},
        {10, 10, 3000, 2000, {10, 10, 1290, 1034}},
    };
    for (const Case& c : cases) {
        LogSettings s;
        s.consoleX = c.x;
        s.consoleY = c.y;
        s.consoleW = c.w;
        s.consoleH = c.h;
        // The screen size is an argument, so the expected numbers hold on a machine with a
        // different screen. In the last case 3000 by 2000 is cut to 1280 by 1024, and from 10, 10
        // it ends at 1290 and 1034.
        RECT r = ConsoleWindow::Placement(s, 1280, 1024);
        EXPECT_EQ(r.left, c.expected.left) << c.x;
        EXPECT_EQ(r.top, c.expected.top) << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.w;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.h;
    }
}

} // namespace
