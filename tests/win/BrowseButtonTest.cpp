// The browse button on real windows: a click opens the system's dialog on
// the target's path, the test fills the dialog in and presses its button,
// and the target holds the result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/Util.h"
#include "shell/BrowseButton.h"
#include "win/TextBox.h"
#include "win/WinText.h"
#include "tests/TestText.h"
#include "tests/platform/TempFolder.h"
#include "tests/win/RealInput.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;
using kqtest::U16;

namespace {

// FileField tries this id first and falls back to the one below, so the test works with either
// layout of the dialog.
constexpr int kEdtFileName = 0x480;
constexpr int kCmbFileName = 0x47C;

// What the test does with the dialog the click brought up, from a timer
// served by the dialog's own loop.
std::function<void(HWND)> gAct;
// Latch for one dialog: ClickWith clears it, the first tick that finds a dialog sets it, and later
// ticks then return at once.
bool gActed = false;
// Filled in Tick before gAct runs, so they hold what the dialog showed on opening and not what the
// test typed.
std::wstring gCaption, gFileField;

// EnumThreadWindows visits the top-level windows of the calling thread, so dialogs of other
// programs cannot match. #32770 is the system's class for dialog boxes. The result is null while
// no such window is visible.
HWND FindChooser() {
    struct F {
        static BOOL CALLBACK Proc(HWND h, LPARAM l) {
            wchar_t cls[32] = {};
            GetClassNameW(h, cls, 32);
            // A dialog that exists but is not shown yet is passed over; a later tick finds it once
            // it is up.
            if (IsWindowVisible(h) && std::wstring(cls) == L"#32770") {
                *reinterpret_cast<HWND*>(l) = h;
                // Stops the enumeration, so the first match is the one kept.
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &F::Proc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Gives null when the dialog has neither control; Tick then leaves gFileField empty.
HWND FileField(HWND dialog) {
    HWND field = GetDlgItem(dialog, kEdtFileName);
    if (!field) field = GetDlgItem(dialog, kCmbFileName);
    return field;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (gActed) return;
    HWND d = FindChooser();
    if (!d) return;
    // Set before gAct is called: if gAct lets messages through, a nested tick sees the latch and
    // does not act on the same dialog twice.
    gActed = true;
    gCaption = WindowTextW(d);
    if (HWND f = FileField(d)) gFileField = WindowTextW(f);
    gAct(d);
}

// Posted and not sent, so the timer callback returns first and the dialog handles the click from
// its own loop.
void Press(HWND dialog, int id) { PostMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// A null text becomes an empty string, since a std::u16string must not be built from a null
// pointer.
std::u16string Text(Control* c) { return c->GetText() ? std::u16string(c->GetText()) : std::u16string(); }

class BrowseButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        ASSERT_TRUE(folder.IsValid());
        form.SetBoundsAndLayout(40, 40, 400, 200);
        form.CreateHandle();
        form.SetVisible(true);
        // The fixture deletes neither control: the form owns its children once they are added.
        target = new TextBox();
        target->SetBoundsAndLayout(10, 10, 300, 21);
        form.AddChild(target);
        button = new BrowseButton();
        button->SetBoundsAndLayout(314, 10, 14, 19);
        button->SetTarget(target);
        button->Click.Add(EventHandler(&clicks, &Clicks::Hit));
        form.AddChild(button);
        BringToFront(form.GetHandle());
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    // A real click on the button, the dialog handled by act.
    void ClickWith(std::function<void(HWND)> act) {
        // The globals are reset before the timer starts, so nothing from an earlier dialog is
        // mistaken for this one.
        gAct = std::move(act);
        gActed = false;
        gCaption.clear();
        gFileField.clear();
        // With no window given, the system picks the timer's id, which KillTimer needs later. Its
        // ticks reach Tick through whichever message loop runs on this thread, the dialog's
        // included.
        UINT_PTR t = SetTimer(nullptr, 0, 100, Tick);
        const int before = clicks.count;
        QueueClick(button->GetHandle());
        // Waits at most 300 rounds of 20 ms, about 6 seconds of sleep. A click that never arrives
        // ends the wait, and the callers' checks on clicks.count then fail.
        for (int i = 0; i < 300 && clicks.count == before; ++i) {
            Sleep(20);
            Pump();
        }
        KillTimer(nullptr, t);
    }
    struct Clicks : Object {
        int count = 0;
        void Hit(Object*, WinMessage*) { ++count; }
    } clicks;

    kq::test::TempFolder folder;
    Form form;
    TextBox* target = nullptr;
    BrowseButton* button = nullptr;
};

TEST_F(BrowseButtonTest, DefaultsAreAFileButtonOfTheSmallSize) {
    BrowseButton b;
    EXPECT_EQ(Text(&b), u"...");
    RECT r = b.GetBounds();
    EXPECT_EQ(r.right - r.left, 14);
    EXPECT_EQ(r.bottom - r.top, 19);
    EXPECT_TRUE(b.GetFileMode());
    EXPECT_FALSE(b.GetSaveMode());
    EXPECT_FALSE(b.GetMultiple());
}

TEST_F(BrowseButtonTest, SaveModeWritesTheChosenPathWithItsExtension) {
    button->SetSaveMode(true);
    button->SetTitle(Str(u"Save Config"));
    Str filter(kCodePageUtf16, 0);
    // The list holds zero units, so its length is given: 19 for the label, 1 zero, 5 for the
    // pattern and 1 zero make 26. A copy that stopped at the first zero would keep the label
    // alone.
    filter.Append(u"Config Files(*.INI)\0*.INI\0", 26);
    button->SetFilter(filter);
    button->SetDefaultExtension(Str(u".ini"));
    target->SetText(folder.At(u"new.ini"));  // not there yet: its folder is
    // Rebuilt unit by unit as wchar_t, which SetWindowTextW takes. The name has no extension, so
    // the ".ini" in the result must come from the default extension.
    const std::wstring cfg = [&] {
        std::u16string p = folder.Path(u"cfg");
        return std::wstring(p.begin(), p.end());
    }();
    ClickWith([&](HWND d) {
        SetWindowTextW(FileField(d), cfg.c_str());
        Press(d, IDOK);
    });
    EXPECT_EQ(gCaption, L"Save Config");
    EXPECT_NE(gFileField.find(L"new.ini"), std::wstring::npos);  // the typed new name was kept
    EXPECT_EQ(clicks.count, 1);
    const std::u16string result = Text(target);
    // Guards the substr below: with fewer than 7 units, size() - 7 would wrap to a huge position
    // and throw.
    ASSERT_GE(result.size(), 7u);
    EXPECT_EQ(result.substr(result.size() - 7), u"cfg.ini");
    EXPECT_EQ(U16(button->GetResult()), result);
}

TEST_F(BrowseButtonTest, CancelKeepsTheTargetAndAMissingFileOpensWithoutOne) {
    target->SetText(Str(u"Z:\\no\\such\\file.txt"));
    ClickWith([&](HWND d) { Press(d, IDCANCEL); });
    // Tells a cancelled dialog from one that never came up, which would leave the target unchanged
    // as well.
    EXPECT_TRUE(gActed);
    EXPECT_EQ(gFileField, L"");
    EXPECT_EQ(Text(target), u"Z:\\no\\such\\file.txt");
    // The click event is raised even though the dialog was cancelled.
    EXPECT_EQ(clicks.count, 1);
    EXPECT_TRUE(button->GetResult().IsEmpty());
}

TEST_F(BrowseButtonTest, FolderModeReturnsTheInitialFolderWithASeparator) {
    button->SetFileMode(false);
    button->SetTitle(Str(u"Choose a folder"));
    std::u16string start = folder.Path();
    start.pop_back();  // without the separator
    target->SetText(Str(kCodePageUtf16, start.c_str()));
    ClickWith([&](HWND d) { Press(d, IDOK); });
    const std::u16string result = Text(target);
    // back() on an empty string is undefined, so the test stops here if no folder came back.
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result.back(), u'\\');
    EXPECT_TRUE(Util::DirectoryExists(Str(kCodePageUtf16, result.c_str())));
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(BrowseButtonTest, WithoutATargetOnlyTheClickHappens) {
    button->SetTarget(nullptr);
    QueueClick(button->GetHandle());
    // No dialog is expected, so no timer is set; the wait lasts at most 100 rounds of 20 ms, about
    // 2 seconds.
    for (int i = 0; i < 100 && clicks.count == 0; ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(FindChooser(), nullptr);
}

} // namespace
