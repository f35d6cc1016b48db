/*
 * Checks how properties of controls and forms reach real windows: enabled state, edit colours, key
 * preview, tab order, late creation and automatic size. The fixture gives each test a form with
 * bounds but no window, so a test decides itself what is set before CreateHandle and what after
 * it. Messages are sent straight to the windows with SendMessage, so their effect can be checked
 * on the next line without running a message loop. Small handler objects count key events or
 * answer a query, and the tests compare the control's own view with what Windows reports.
 */
#include <gtest/gtest.h>

#include "win/Form.h"
#include "win/Label.h"
#include "win/TextBox.h"
#include "win/WinText.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form.SetBoundsAndLayout(30, 30, 300, 200);
    }
    void TearDown() override { DropQuit(); }
    Form form;
};

// A form that previews keys: it consumes 'K' before the focused control.
class PreviewForm : public Form {
public:
    int seen = 0;
    // Marks 'K' as handled before the base class sees the message; other keys pass through
    // unchanged. seen counts the keys that get this far, consumed or not.
    void OnKeyDown(WinMessage& m) override {
        ++seen;
        if (m.wParam == 'K') m.handled = true;
        Form::OnKeyDown(m);
    }
};

struct KeyLog : Object {
    int downs = 0;
    void Down(Object*, WinMessage*) { ++downs; }
};

struct Redirect : Object {
    Control* to = nullptr;
    // Writes the answer into the arguments, where the caller of the event finds it.
    void Answer(Object*, NextControlArgs* q) { q->answer = to; }
};

} // namespace

TEST_F(PropertyTest, EnabledStateIsKeptBeforeTheWindowAndAppliedAfter) {
    Control* b = NewButton(u"b");
    b->SetEnabled(false);
    EXPECT_FALSE(b->IsEnabled());
    // No window exists yet, so the state can only live in the style that the window will be
    // created with.
    EXPECT_TRUE(b->GetStyle() & WS_DISABLED);
    form.AddChild(b);
    form.CreateHandle();
    EXPECT_FALSE(IsWindowEnabled(b->GetHandle()));
    EXPECT_FALSE(b->CanFocus());
    b->SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(b->GetHandle()));
    EXPECT_TRUE(b->CanFocus());
    // Takes the tab stop away from a living window. The control is still enabled, so CanFocus must
    // depend on both conditions.
    b->ModifyStyle(WS_TABSTOP, 0);
    EXPECT_FALSE(b->CanFocus());
    EXPECT_FALSE(GetWindowLongPtr(b->GetHandle(), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(PropertyTest, EditColoursComeFromTheEditControl) {
    TextBox* edit = new TextBox();
    edit->SetBackColor(RGB(10, 20, 30));
    edit->SetTextColor(RGB(200, 100, 50));
    form.AddChild(edit);
    form.CreateHandle();
    HDC dc = GetDC(edit->GetHandle());
    // The edit's parent is the form's client window, so that is where Windows would send this
    // message before painting. The reply is the brush for the background, while the text colours
    // are set on the DC passed in.
    LRESULT brush = SendMessage(form.GetClient()->GetHandle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(edit->GetHandle()));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetTextColor(dc), RGB(200, 100, 50));
    EXPECT_EQ(GetBkColor(dc), RGB(10, 20, 30));
    LOGBRUSH lb;
    GetObject(reinterpret_cast<HBRUSH>(brush), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
    ReleaseDC(edit->GetHandle(), dc);
}

TEST_F(PropertyTest, KeyPreviewLetsTheFormConsumeAKeyBeforeTheControl) {
    PreviewForm preview;
    KeyLog log;
    Control* b = NewButton(u"b");
    b->KeyDown.Add(EventHandler(&log, &KeyLog::Down));
    preview.AddChild(b);
    preview.CreateHandle();
    SendMessage(b->GetHandle(), WM_KEYDOWN, 'J', 1);
    EXPECT_EQ(preview.seen, 0);  // without preview the form does not see it
    EXPECT_EQ(log.downs, 1);
    // From here 'J' raises seen to 1 and downs to 2, then 'K' raises seen to 2 and leaves downs at
    // 2.
    preview.SetKeyPreview(true);
    SendMessage(b->GetHandle(), WM_KEYDOWN, 'J', 1);
    SendMessage(b->GetHandle(), WM_KEYDOWN, 'K', 1);
    EXPECT_EQ(preview.seen, 2);
    EXPECT_EQ(log.downs, 2);  // 'K' was consumed by the form
}

TEST_F(PropertyTest, NextControlQueryAnswerWins) {
    Control* a = NewButton(u"a", 0);
    Control* b = NewButton(u"b", 1);
    Control* c = NewButton(u"c", 2);
    form.AddChild(a);
    form.AddChild(b);
    form.AddChild(c);
    form.CreateHandle();
    Redirect r;
    r.to = c;
    a->NextControlQuery.Add(EventHandler(&r, &Redirect::Answer));
    // Tab order alone would give b after a. The answer counts for the step from a, while b, which
    // has no handler, still follows the order in both directions.
    EXPECT_EQ(form.GetClient()->GetNextControl(a, false), c);
    EXPECT_EQ(form.GetClient()->GetNextControl(b, false), c);
    EXPECT_EQ(form.GetClient()->GetNextControl(b, true), a);
}

TEST_F(PropertyTest, ControlAddedAfterCreationGetsItsWindowAtOnce) {
    form.CreateHandle();
    Control* late = NewButton(u"late");
    late->SetText(u"Late");
    form.AddChild(late);
    ASSERT_NE(late->GetHandle(), nullptr);
    EXPECT_EQ(::GetParent(late->GetHandle()), form.GetClient()->GetHandle());
    EXPECT_TRUE(GetWindowStr(late->GetHandle()).Equals(u"Late"));
}

TEST_F(PropertyTest, AutoSizedControlFollowsItsText) {
    Label* label = new Label();
    label->SetBehaviour(kBehaveAutoSize);
    label->SetText(u"A");
    form.AddChild(label);
    form.CreateHandle();
    RECT small = ClientRectIn(label);
    label->SetText(u"A much longer text than before");
    RECT large = ClientRectIn(label);
    EXPECT_GT(large.right - large.left, small.right - small.left + 50);
    SizeI preferred = label->GetPreferredSize(-1);
    EXPECT_EQ(preferred.cx, large.right - large.left);
    // The width must shrink back too, not only grow, and do so on SetText alone.
    label->SetText(u"A");
    RECT again = ClientRectIn(label);
    EXPECT_EQ(again.right - again.left, small.right - small.left);
}
