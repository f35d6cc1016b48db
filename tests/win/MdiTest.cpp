#include <gtest/gtest.h>

#include "win/Form.h"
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
