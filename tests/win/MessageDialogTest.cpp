// The message dialog on real windows: its labels as tall as their wrapped
// texts, the icon's height when it is taller, the title, and OK clicked.
#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/MessageDialog.h"
#include "win/Button.h"
#include "win/IconList.h"
#include "win/Label.h"
#include "tests/TestText.h"
#include "tests/win/RealInput.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

RECT Place(Control* c) { return ClientRectIn(c); }

// Timer procedures set without a window get no user data, so the dialog under test reaches them
// through this global. It is set before the timer starts and is null outside a modal run, which
// makes a late tick do nothing.
MessageDialog* gDialog = nullptr;

// Ticks inside the dialog's modal loop until the window shows. The timer is killed first so that
// only one click is queued, and the picture is taken before the click because OK ends the dialog.
void CALLBACK ClickOk(HWND, UINT, UINT_PTR id, DWORD) {
    if (!gDialog || !IsWindowVisible(gDialog->GetHandle())) return;
    KillTimer(nullptr, id);
    SaveScreenBmp(ShotPath(L"messagedialog"));
    QueueClick(gDialog->GetOkButton()->GetHandle());
}

// Esc once the dialog shows; should it still be open two seconds later, the
// test fails and OK ends it.
int gEscTicks = 0;
// The timer keeps running after the key, unlike in ClickOk, so that it can count. The first
// visible tick sends Esc and leaves gEscTicks at 1; the 21st makes it 21, and 20 intervals of 100
// ms give the two seconds.
void CALLBACK PressEsc(HWND, UINT, UINT_PTR id, DWORD) {
    if (!gDialog || !IsWindowVisible(gDialog->GetHandle())) return;
    if (gEscTicks++ == 0) {
        KeyEvent(VK_ESCAPE, false);
        KeyEvent(VK_ESCAPE, true);
    } else if (gEscTicks > 20) {
        KillTimer(nullptr, id);
        ADD_FAILURE() << "Esc left the message dialog open";
        QueueClick(gDialog->GetOkButton()->GetHandle());
    }
}

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        GetConfig().LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
        ShowInFront(owner, 50, 50, 500, 400);
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    Form owner;
};

TEST_F(MessageDialogTest, AnIconTallerThanTheTextSetsTheTextBlockHeight) {
    IconList icons(32, 48);
    // LoadIcon returns a shared system icon, which must not be destroyed, so the list gets a copy
    // of its own.
    icons.Add(3, CopyIcon(LoadIcon(nullptr, IDI_INFORMATION)));
    MessageDialog* d = new MessageDialog(Str(u"Short."), &icons, 3, Str(u"Title"), 360, 32, 48);
    owner.AddOwned(d);
    d->CreateHandle();
    ASSERT_NE(d->GetIconLabel(), nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(d->GetIconLabel()->GetHandle(), STM_GETICON, 0, 0)), icons.Get(3));
    RECT m = Place(d->GetMessageLabel());
    EXPECT_EQ(m.left, 32 + 16);
    EXPECT_EQ(m.top, 10);
    EXPECT_EQ(m.right - m.left, 360 - 48 - 20);
    // b is 62 here, so OK starts at 73, the window is 131 high, and the button's left edge is (360
    // - 70) / 2 = 145.
    const int b = 48 + 4 + 10;  // icon height + 4, then 10 below
    RECT ok = Place(d->GetOkButton());
    EXPECT_EQ(ok.top, b + 11);
    EXPECT_EQ(ok.left, (360 - 70) / 2);
    EXPECT_EQ(ok.right - ok.left, 70);
    RECT w;
    GetWindowRect(d->GetHandle(), &w);
    EXPECT_EQ(w.bottom - w.top, b + 69);
    EXPECT_EQ(w.right - w.left, 360);
    EXPECT_EQ(WindowTextW(d->GetHandle()), L"Title");
    EXPECT_EQ(WindowTextW(d->GetOkButton()->GetHandle()), L"OK");
}

TEST_F(MessageDialogTest, LongTextsWrapAndTheSecondTextFollows) {
    std::u16string longText;
    for (int i = 0; i < 30; ++i) longText += u"word ";
    MessageDialog* d = new MessageDialog(Str(longText.c_str()), nullptr, 0, Str(), 300, 32, 32, Str(u"Second text."));
    owner.AddOwned(d);
    d->CreateHandle();
    EXPECT_EQ(d->GetIconLabel(), nullptr);
    RECT m = Place(d->GetMessageLabel());
    EXPECT_EQ(m.left, 16);
    // 264 is the width left for the text: 300 less 16 on the left and 20 on the right. The label
    // must be exactly as tall as the text measured at that width and in the label's own font.
    const int h1 = MessageDialog::MeasureHeight(Str(longText.c_str()), d->GetMessageLabel()->GetFont(), 300 - 36);
    EXPECT_GT(h1, 20);  // several lines
    EXPECT_EQ(m.bottom - m.top, h1);
    ASSERT_NE(d->GetSecondLabel(), nullptr);
    RECT s = Place(d->GetSecondLabel());
    EXPECT_EQ(s.top, h1 + 12);
    EXPECT_EQ(s.left, 16);
    // The heights add up downwards: with h1 = 130 and a second label 13 high, OK would start at
    // 130 + 12 + 13 + 11 = 166.
    EXPECT_EQ(Place(d->GetOkButton()).top, h1 + 12 + (s.bottom - s.top) + 11);
    // no title given: the about box's title
    EXPECT_EQ(WindowTextW(d->GetHandle()), L"About");
}

TEST_F(MessageDialogTest, OkAndEscEndTheModalRunWithSix) {
    IconList icons(32, 32);
    ASSERT_TRUE(icons.AddResource(101));  // the program's icon
    const TIMERPROC ways[] = {ClickOk, PressEsc};
    for (TIMERPROC way : ways) {
        SCOPED_TRACE(way == ClickOk ? "OK clicked" : "Esc pressed");
        MessageDialog* d = new MessageDialog(Str(u"Counting finished."), &icons, 101, Str(u"qvTarvik"));
        owner.AddOwned(d);
        d->Centre();
        gDialog = d;
        gEscTicks = 0;
        // ShowModal blocks, so the timer has to be set before it. With no window the system picks
        // the id, and the returned value is the one to kill.
        UINT_PTR t = SetTimer(nullptr, 0, 100, way);
        EXPECT_EQ(d->ShowModal(), MessageDialog::kResultOk);
        // Needed for the Esc way, whose timer is still alive when the key worked. After ClickOk
        // the id is already gone and the call merely fails.
        KillTimer(nullptr, t);
        gDialog = nullptr;
        EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    }
}

} // namespace
