/*
 * Drives real windows with posted key messages and checks where each key ends up: moving the
 * focus, offered to the form as a mnemonic, or typed into an edit. Modifiers come from the
 * thread's own key table, which has to be set before the messages are pumped and cleared again
 * afterwards. The tab order is checked twice, first by asking for the next control and then by
 * sending Tab and reading the focus back. A test must pump after posting, since nothing is handled
 * until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "win/Container.h"
#include "win/Form.h"
#include "win/TextBox.h"
#include "win/WinText.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// A form that takes every key down as a mnemonic and remembers its key value.
class MnemonicForm : public Form {
public:
    int key = -1;
    std::vector<UINT> asked;  // every message offered as a mnemonic
    // The message is logged before it is judged, so asked also holds those the base class handles.
    // Only the key down of 0x541 is consumed here: 0x41 for A plus 0x100 for Ctrl and 0x400 for
    // Shift.
    bool ProcessMnemonic(MSG& msg, int k) override {
        asked.push_back(msg.message);
        if (msg.message == WM_KEYDOWN && k == 0x541) {
            key = k;
            return true;
        }
        return Form::ProcessMnemonic(msg, k);
    }
};

// The whole table is read first so that the other keys keep their state; 0x80 is the bit that
// marks a key as down.
void SetModifiers(bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Four focusable buttons with the tab indexes 1, 0, 1, 2 in list order.
class TabOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form.SetBoundsAndLayout(20, 20, 300, 200);
        // These give the tab order b1, b0, b2, b3: b0 comes before b2 because equal indexes fall
        // back to list order.
        const int tabs[] = {1, 0, 1, 2};
        const wchar* names[] = {u"b0", u"b1", u"b2", u"b3"};
        for (int i = 0; i < 4; ++i) {
            b[i] = NewButton(names[i], tabs[i]);
            b[i]->SetBoundsAndLayout(10, 10 + 30 * i, 80, 24);
            form.AddChild(b[i]);
        }
        form.CreateHandle();
        form.SetVisible(true);
        Pump();
    }
    void TearDown() override {
        // The key table belongs to the thread and outlives the test, so a Shift left down would
        // turn the next test's Tab around.
        SetModifiers(false, false);
        Pump();
        DropQuit();
    }
    Form form;
    Control* b[4];
};

} // namespace

TEST_F(TabOrderTest, NextControlFollowsTabIndexThenListOrderAndWrapsAtTheForm) {
    FormClient* client = form.GetClient();
    // the client alone does not wrap; the form, a tab-order root, does
    struct Case { int from; bool backward; int expect; };
    // An expect of -1 stands for no next control. From b0 forwards the answer is b2, which shares
    // index 1 but is later in the list.
    const Case cases[] = {
        {1, false, 0}, {0, false, 2}, {2, false, 3}, {3, false, -1},
        {3, true, 2},  {2, true, 0},  {0, true, 1},  {1, true, -1},
    };
    for (const Case& c : cases) {
        Control* next = client->GetNextControl(b[c.from], c.backward);
        EXPECT_EQ(next, c.expect < 0 ? nullptr : b[c.expect]) << "from b" << c.from << (c.backward ? " back" : "");
    }
    client->SetStyleOptions(client->GetStyleOptions() | kOptTabRoot);
    EXPECT_EQ(client->GetNextControl(b[3], false), b[1]);
    EXPECT_EQ(client->GetNextControl(b[1], true), b[3]);
}

TEST_F(TabOrderTest, TabAndShiftTabMoveTheFocusAroundTheForm) {
    ASSERT_TRUE(b[1]->Focus());
    std::vector<HWND> order;
    for (int i = 0; i < 5; ++i) {
        // The focus is read anew for each Tab because the previous one has moved it.
        PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        Pump();
        order.push_back(GetFocus());
    }
    // Starting on b1, the fourth Tab wraps from b3 to b1 and the fifth repeats the first step,
    // leaving b0 focused for the Shift+Tab below.
    std::vector<HWND> expect = {b[0]->GetHandle(), b[2]->GetHandle(), b[3]->GetHandle(), b[1]->GetHandle(),
                                b[0]->GetHandle()};
    EXPECT_EQ(order, expect);
    SetModifiers(false, true);
    PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    Pump();
    EXPECT_EQ(GetFocus(), b[1]->GetHandle());
}

TEST_F(TabOrderTest, FocusOnAContainerPicksTheLowestTabIndex) {
    EXPECT_TRUE(form.GetClient()->Focus(false));
    EXPECT_EQ(GetFocus(), b[1]->GetHandle());
    EXPECT_TRUE(form.GetClient()->Focus(true));
    EXPECT_EQ(GetFocus(), b[3]->GetHandle());
    // With b3 disabled, b0 and b2 share the highest index left, 1.
    b[3]->SetEnabled(false);
    EXPECT_TRUE(form.GetClient()->Focus(true));
    EXPECT_EQ(GetFocus(), b[2]->GetHandle());  // last in list order among equal indexes
}

TEST(Keyboard, CtrlShiftAReachesTheActiveFormsMnemonicsBeforeTheEdit) {
    DropQuit();
    MnemonicForm form;
    TextBox* edit = new TextBox();
    edit->SetText(u"");
    edit->SetBoundsAndLayout(10, 10, 120, 22);
    form.AddChild(edit);
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    ASSERT_EQ(App::GetActiveFormControl(), &form);
    ::SetFocus(edit->GetHandle());
    SetModifiers(true, true);
    PostMessage(edit->GetHandle(), WM_KEYDOWN, 'A', 1);
    // Bits 30 and 31 say that the key was down before and is now being released, as in a real key
    // up.
    PostMessage(edit->GetHandle(), WM_KEYUP, 'A', 1 | (3u << 30));
    Pump();
    // Cleared before B is posted, or that key would arrive as a chord too.
    SetModifiers(false, false);
    EXPECT_EQ(form.key, 0x541);
    EXPECT_EQ(GetWindowTextLength(edit->GetHandle()), 0);
    // an ordinary key goes on to the edit
    PostMessage(edit->GetHandle(), WM_KEYDOWN, 'B', 1);
    Pump();
    EXPECT_TRUE(GetWindowStr(edit->GetHandle()).Equals(u"b"));
    DropQuit();
}

TEST(Keyboard, EveryMessageOfTheKeyboardBlockIsOfferedAsAMnemonic) {
    DropQuit();
    MnemonicForm form;
    form.CreateHandle();
    form.SetVisible(true);
    Pump();
    ASSERT_EQ(App::GetActiveFormControl(), &form);
    // Drops whatever was offered while the form was being shown, so only the messages posted below
    // can satisfy the checks.
    form.asked.clear();
    // 0x100 to 0x109, WM_KEYDOWN to WM_UNICHAR; the values carry no key, so
    // nothing is typed or opened by them
    for (UINT msg = 0x100; msg <= 0x109; ++msg)
        PostMessage(form.GetHandle(), msg, msg == 0x109 ? 0xFFFF : 0, 0);
    // A message from outside the block, to show that the form is not simply offered everything.
    PostMessage(form.GetHandle(), WM_MOUSEMOVE, 0, 0);
    Pump();
    for (UINT msg = 0x100; msg <= 0x109; ++msg)
        EXPECT_NE(std::find(form.asked.begin(), form.asked.end(), msg), form.asked.end()) << std::hex << msg;
    EXPECT_EQ(std::find(form.asked.begin(), form.asked.end(), UINT(WM_MOUSEMOVE)), form.asked.end());
    DropQuit();
}
