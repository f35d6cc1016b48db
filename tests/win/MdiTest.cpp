#include <gtest/gtest.h>

#include "win/Form.h"
#include "win/StatusBar.h"
#include "win/WinText.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

TEST(Mdi, ChildFormsOfAnMdiParentAreMdiChildren) {
    DropQuit();
    Form frame;
    frame.SetMDI(true);
    frame.SetBoundsAndLayout(20, 20, 400, 300);
    frame.CreateHandle();
    frame.SetVisible(true);
    Pump();
    HWND client = frame.GetClient()->GetHandle();
    ASSERT_NE(client, nullptr);
    tchar name[32];
    GetClassName(client, name, 32);
    EXPECT_TRUE(FromWin(name).Equals(u"MDICLIENT", true));
    EXPECT_EQ(GetDlgCtrlID(client), 3244);
    EXPECT_TRUE(GetWindowLongPtr(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

    Form* child = new Form();
    child->SetText(u"Child");
    frame.AddChild(child);
    ASSERT_NE(child->GetHandle(), nullptr);
    EXPECT_EQ(::GetParent(child->GetHandle()), client);
    EXPECT_TRUE(GetWindowLongPtr(child->GetHandle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(FindControl(child->GetHandle()), child);
    DropQuit();
}

// A control of the frame itself (the status bar here) is no child of the MDI
// client: it is made as a plain child of the frame's window, never through
// WM_MDICREATE, which only an MDI client answers.
TEST(Mdi, FrameControlsOfAnMdiParentArePlainChildren) {
    DropQuit();
    Form frame;
    frame.SetMDI(true);
    frame.SetBoundsAndLayout(20, 20, 400, 300);
    StatusBar* bar = new StatusBar();
    bar->SetName(u"status");
    bar->SetBoundsAndLayout(0, 0, 100, 20);
    frame.SetStatusBar(bar);
    ASSERT_NO_THROW(frame.CreateHandle());
    frame.SetVisible(true);
    Pump();
    ASSERT_NE(bar->GetHandle(), nullptr);
    EXPECT_EQ(::GetParent(bar->GetHandle()), frame.GetHandle());
    EXPECT_FALSE(GetWindowLongPtr(bar->GetHandle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_TRUE(GetWindowLongPtr(bar->GetHandle(), GWL_STYLE) & WS_CHILD);
    DropQuit();
}
