/*
 * Checks the framework's Control against real windows: how its window is created, bound,
 * subclassed and destroyed, how messages become events, and how text, bounds and children stay in
 * step with the system. Most tests add a control to the fixture's visible form, which makes its
 * window at once, then drive it with system calls and look at both the control and the window.
 * Small subclasses and listener structs record what passes through. The framework reports failures
 * twice, as an exception and in the log, so those tests check both.
 */
#include "win/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Exception.h"
#include "win/Form.h"
#include "win/WinText.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// A visible form to host the controls under test.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form = new Form();
        form->SetBoundsAndLayout(10, 10, 320, 240);
        form->CreateHandle();
        form->SetVisible(true);
        Pump();
    }
    void TearDown() override {
        // Deletes the children with it, so the tests do not delete controls they have added,
        // unless they took them out or deleted them on purpose.
        delete form;
        Pump();
        DropQuit();
    }
    Form* form = nullptr;
};

// Records the messages its window procedure sees before the class's own.
class RecordingButton : public Control {
public:
    std::vector<UINT> seen;
    RecordingButton() {
        // Button is a class of the system, so the window has a procedure of its own that the
        // control has to chain to.
        SetWindowClass(u"Button");
        SetStyle(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    }
    LRESULT WndProc(WinMessage& m) override {
        // Recorded before the chain goes on, so a message counts as seen even if the class's
        // procedure then consumes it.
        seen.push_back(m.msg);
        return Control::WndProc(m);
    }
    int updates = 0;
    unsigned lastPending = 0;
    void Update() override {
        // Updates before the window is created are not counted. mPending is read before the base
        // runs, since the base may clear it.
        if (mCreated) {
            ++updates;
            lastPending = mPending;
        }
        Control::Update();
    }
};

struct Counter : Object {
    int count = 0;
    void Hit(Object*, void*) { ++count; }
    // Marks the message as handled without validating the window, so the area stays invalid. The
    // paint test uses that to tell that default painting was skipped.
    void HandlePaint(Object*, WinMessage* m) {
        ++count;
        m->handled = true;
        m->result = 0;
    }
};

} // namespace

TEST_F(ControlTest, CreatingTwiceThrows) {
    Control* c = new Control();
    // The form already has its window, so this creates the child's too, and the CreateHandle below
    // is the second creation.
    form->AddChild(c);
    ASSERT_NE(c->GetHandle(), nullptr);
    // Started after the first creation, so what it captures comes from the second attempt.
    LogCapture log;
    try {
        c->CreateHandle();
        FAIL() << "second creation did not throw";
    } catch (const UserException& e) {
        EXPECT_TRUE(e.GetText().Equals(u"Control::CreateHandle, Handle is created."));
    }
    EXPECT_TRUE(log.Contains(u"FATAL:Control::CreateHandle, Handle is created.")) << log.GetText().GetNarrow();
}

TEST_F(ControlTest, EmptyClassNameRegistersTheFrameworkClass) {
    Control* c = new Control();
    // An empty name stands for the framework's own class, which is found registered under the name
    // kqWnd.
    c->SetWindowClass(u"");
    form->AddChild(c);
    ASSERT_NE(c->GetHandle(), nullptr);
    tchar name[32];
    GetClassName(c->GetHandle(), name, 32);
    EXPECT_EQ(FromWin(name).Compare(u"kqWnd"), 0);
    // The window must also lead back to its control, since messages arrive with nothing but the
    // handle.
    EXPECT_EQ(FindControl(c->GetHandle()), c);
}

TEST_F(ControlTest, SubclassedSystemButtonSeesMessagesFirstAndChainsToTheClass) {
    RecordingButton* b = new RecordingButton();
    form->AddChild(b);
    ASSERT_NE(b->GetHandle(), nullptr);
    // Drops the messages of the creation, so what is found below was caused by the two calls that
    // follow.
    b->seen.clear();
    SendMessage(b->GetHandle(), BM_SETSTATE, TRUE, 0);
    SetWindowText(b->GetHandle(), WinText(u"Pressed"));
    EXPECT_NE(std::find(b->seen.begin(), b->seen.end(), static_cast<UINT>(BM_SETSTATE)), b->seen.end());
    EXPECT_NE(std::find(b->seen.begin(), b->seen.end(), static_cast<UINT>(WM_SETTEXT)), b->seen.end());
    // the button's own procedure still did its work
    EXPECT_TRUE(SendMessage(b->GetHandle(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(GetWindowStr(b->GetHandle()).Equals(u"Pressed"));
    // The text was set on the window behind the control's back, and the control has to report the
    // new one.
    EXPECT_EQ(Text(b->GetText()), u"Pressed");
}

TEST_F(ControlTest, PaintHandlerThatHandlesTheMessageSuppressesDefaultPainting) {
    Counter counter;
    Control* c = new Control();
    c->SetBoundsAndLayout(5, 5, 50, 30);
    form->AddChild(c);
    Pump();
    // without a handler the default processing validates the window
    InvalidateRect(c->GetHandle(), nullptr, TRUE);
    UpdateWindow(c->GetHandle());
    EXPECT_FALSE(GetUpdateRect(c->GetHandle(), nullptr, FALSE));
    c->Paint.Add(EventHandler(&counter, &Counter::HandlePaint));
    InvalidateRect(c->GetHandle(), nullptr, TRUE);
    UpdateWindow(c->GetHandle());
    // At least one and not exactly one, because the system may ask for painting more than once.
    EXPECT_GE(counter.count, 1);
    EXPECT_TRUE(GetUpdateRect(c->GetHandle(), nullptr, FALSE)) << "default painting ran";
    // The handler never validates, so the system would go on sending paint messages to it. This
    // ends them while the counter still exists.
    ValidateRect(c->GetHandle(), nullptr);
}

TEST_F(ControlTest, HandleDestroyedFiresOnceWhenDisposedBeforeTheWindowGoes) {
    Counter counter;
    Control* c = new Control();
    form->AddChild(c);
    c->HandleDestroyed.Add(EventHandler(&counter, &Counter::Hit));
    // Dispose raises the event while the handle is still there, so a listener can use the window.
    // DestroyHandle then removes the window without raising the event again.
    c->Dispose();
    EXPECT_EQ(counter.count, 1);
    EXPECT_NE(c->GetHandle(), nullptr);
    c->DestroyHandle();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(c->GetHandle(), nullptr);
}

TEST_F(ControlTest, TwoDeferredUpdatesRunUpdateOnce) {
    RecordingButton* b = new RecordingButton();
    form->AddChild(b);
    // Lets updates left from the creation run first; the count is set to zero after that.
    Pump();
    b->updates = 0;
    b->PostUpdate();
    b->PostUpdate();
    Pump();
    EXPECT_EQ(b->updates, 1);
    // The flag is compared under its own mask, so other pending bits may be set as well.
    EXPECT_EQ(b->lastPending & kPendingDeferred, kPendingDeferred);
}

TEST_F(ControlTest, MessageForAnUnknownWindowIsLoggedAndGetsDefaultProcessing) {
    // a window that uses the framework's procedure but was never bound to a control
    WNDCLASS wc = {};
    // Made with plain system calls, the window gets the framework's procedure but skips
    // CreateHandle, which would have bound it to a control.
    wc.lpfnWndProc = &Control::StaticWindowProc;
    wc.hInstance = App::GetInstance();
    wc.lpszClassName = TEXT("kqUnboundTest");
    RegisterClass(&wc);
    HWND h = CreateWindow(TEXT("kqUnboundTest"), TEXT("x"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          App::GetInstance(), nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FindControl(h), nullptr);
    LogCapture log;
    SetWindowText(h, WinText(u"defaulted"));
    EXPECT_TRUE(GetWindowStr(h).Equals(u"defaulted"));
    Str expect(u"WARN:[Control::StaticWindowProc]mapWins->ContainsKey(hWnd),not exist control for [");
    // The log prints the handle as a signed decimal int, so the expected text is built through the
    // same cast.
    expect.Append(Str::Formatted(u"%d", static_cast<int>(reinterpret_cast<INT_PTR>(h))));
    expect.Append(u"]!");
    EXPECT_TRUE(log.Contains(expect.GetWide())) << log.GetText().GetNarrow();
    DestroyWindow(h);
}

TEST_F(ControlTest, TextSetBeforeCreationReachesTheWindow) {
    Control* c = NewButton(u"btnLater");
    // There is no window yet, so the control has to keep the text and hand it over at creation;
    // the second SetText goes to a window that exists.
    c->SetText(u"Before");
    form->AddChild(c);
    EXPECT_TRUE(GetWindowStr(c->GetHandle()).Equals(u"Before"));
    c->SetText(Str(u"After"));
    EXPECT_TRUE(GetWindowStr(c->GetHandle()).Equals(u"After"));
    EXPECT_EQ(c->GetTextLength(), 5);
}

TEST_F(ControlTest, SetBoundsRaisesOnlyTheEventsOfWhatChanged) {
    Counter moved, sized;
    Control* c = new Control();
    c->SetBoundsAndLayout(10, 10, 60, 20);
    form->AddChild(c);
    c->LocationChanged.Add(EventHandler(&moved, &Counter::Hit));
    c->SizeChanged.Add(EventHandler(&sized, &Counter::Hit));
    // kBoundsSize makes the call ignore x and y, so 0, 0 does not move the control from 10, 10.
    // The size is the one it already has, so neither event fires.
    c->SetBounds(0, 0, 60, 20, kBoundsSize);
    EXPECT_EQ(moved.count + sized.count, 0);
    c->SetBounds(0, 0, 80, 25, kBoundsSize);
    EXPECT_EQ(sized.count, 1);
    EXPECT_EQ(moved.count, 0);
    // With kBoundsLocation the zero width and height are ignored, and the width of 80 is still
    // there afterwards.
    c->SetBounds(30, 40, 0, 0, kBoundsLocation);
    EXPECT_EQ(moved.count, 1);
    RECT r = c->GetBounds();
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 80);
}

TEST_F(ControlTest, MinimumSizeHoldsTheWindowButNotTheStoredBounds) {
    Control* c = new Control();
    form->AddChild(c);
    c->SetMinSize(50, 20);
    // Asks for 10 by 5, below the minimum of 50 by 20. The check measures the real window, because
    // that is where the minimum applies.
    c->SetBounds(0, 0, 10, 5, kBoundsAll);
    RECT win;
    GetWindowRect(c->GetHandle(), &win);
    EXPECT_EQ(win.right - win.left, 50);
    EXPECT_EQ(win.bottom - win.top, 20);
}

TEST_F(ControlTest, ChildrenMoveWithinTheListAndBetweenParents) {
    Control* a = NewButton(u"a");
    Control* b = NewButton(u"b");
    Control* c = NewButton(u"c");
    FormClient* client = form->GetClient();
    form->AddChild(a);
    form->AddChild(b);
    form->AddChild(c);
    // Children added to the form go to its client, which is therefore their parent, while the
    // form's own child calls still find them.
    EXPECT_EQ(a->GetParent(), client);
    EXPECT_EQ(form->GetChild(2), c);
    EXPECT_EQ(form->AddChild(b, 1), 1);  // its own index: nothing changes
    EXPECT_EQ(form->GetChild(1), b);
    // Moves c from index 2 to the front: a, b, c becomes c, a, b, so a is now at index 1.
    form->AddChild(c, 0);
    EXPECT_EQ(form->GetChild(0), c);
    EXPECT_EQ(form->GetChild(1), a);
    EXPECT_EQ(form->FindChild(u"b"), b);
    // The lookup by name tells upper from lower case.
    EXPECT_EQ(form->FindChild(u"B"), nullptr);

    // a control has one parent: moving it takes it out of the old list
    Control* box = new Control();
    form->AddChild(box);
    box->AddChild(a);
    EXPECT_FALSE(form->ContainsChild(a));
    EXPECT_TRUE(box->ContainsChild(a));
    EXPECT_EQ(a->GetParent(), box);
    // The system's window has to move under the new parent as well, not just the entry in the
    // control lists.
    EXPECT_EQ(::GetParent(a->GetHandle()), box->GetHandle());

    form->RemoveChild(b);
    EXPECT_EQ(b->GetParent(), nullptr);
    // The window survives the removal but is hidden. From here on the control belongs to the
    // caller, who deletes it.
    EXPECT_FALSE(IsWindowVisible(b->GetHandle()));
    delete b;  // no longer owned by the form
    form->RemoveChild(b);  // not a child: nothing happens
}

TEST_F(ControlTest, DeletingAChildTakesItOutOfItsParent) {
    Control* a = NewButton(u"a");
    form->AddChild(a);
    // Kept apart because the control is gone after the delete and can no longer be asked.
    HWND h = a->GetHandle();
    delete a;
    EXPECT_FALSE(IsWindow(h));
    // The child leaves its parent's list in its destructor. Otherwise the form would delete it a
    // second time in TearDown.
    EXPECT_EQ(form->GetChildCount(), 0);
    EXPECT_EQ(FindControl(h), nullptr);
}

namespace {

struct HoverLog : Object {
    std::vector<int> events;  // 1 enter, 2 hover, 3 leave
    void Enter(Object*, WinMessage*) { events.push_back(1); }
    void Hover(Object*, WinMessage*) { events.push_back(2); }
    void Leave(Object*, WinMessage*) { events.push_back(3); }
};

template <class Pred>
bool PumpUntil(Pred done, DWORD ms) {
    // Handles messages until done() holds or ms have passed. The last call to done() gives the
    // answer, so a condition that comes true right at the deadline still counts.
    DWORD end = GetTickCount() + ms;
    while (!done() && GetTickCount() < end) {
        App::DoEvents();
        Sleep(5);
    }
    return done();
}

} // namespace

TEST_F(ControlTest, HoverTrackingEntersHoversAndLeavesOnce) {
    HoverLog log;
    Control* c = new Control();
    // Hover tracking is an option; the bit is added to the options the control already has.
    c->SetStyleOptions(c->GetStyleOptions() | kOptHover);
    c->SetBoundsAndLayout(20, 20, 100, 60);
    form->AddChild(c);
    c->MouseEnter.Add(EventHandler(&log, &HoverLog::Enter));
    c->MouseHover.Add(EventHandler(&log, &HoverLog::Hover));
    c->MouseLeave.Add(EventHandler(&log, &HoverLog::Leave));
    Pump();
    POINT p = {50, 30};
    ClientToScreen(c->GetHandle(), &p);
    // The real cursor is put inside the control as well, because the leave further down is caused
    // by moving the cursor and not by a message sent from here.
    SetCursorPos(p.x, p.y);
    SendMessage(c->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
    SendMessage(c->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(31, 10));  // still inside: no second enter
    // the first hover comes 100 ms after entering, then one every 300 ms
    DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return std::count(log.events.begin(), log.events.end(), 2) >= 2; }, 5000));
    // Two hovers take about 400 ms from the enter. 300 is enough to show that the second did not
    // follow at once, and leaves room for the time that passed before start was taken.
    EXPECT_GE(GetTickCount() - start, 300u);
    SetCursorPos(0, 0);
    // events cannot be empty here, as two hovers were just counted, so back() is valid.
    ASSERT_TRUE(PumpUntil([&] { return log.events.back() == 3; }, 5000));
    Pump();
    EXPECT_EQ(log.events.front(), 1);
    EXPECT_EQ(log.events.back(), 3);
    int hovers = static_cast<int>(std::count(log.events.begin(), log.events.end(), 2));
    EXPECT_GE(hovers, 2);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), 1), 1);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), 3), 1);
    // After the leave, the options must no longer say that the pointer is inside or that a timer
    // runs, or the next enter would not start afresh.
    EXPECT_FALSE(c->GetStyleOptions() & (kOptMouseInside | kOptHoverTimer));
}

TEST_F(ControlTest, WindowTextUsesTheBuildsCharacterWidth) {
    // Written as escapes, so the text does not depend on the encoding the source file is read in.
    const wchar* text = u"Z\u00e4hler \u65e5\u672c";  // a Latin and two CJK letters
    Control* c = NewButton(u"wide");
    c->SetText(text);
    form->AddChild(c);
#ifdef KQ_NARROW_BUILD
    // the narrow build hands the window the ANSI code page's form of the text
    Str ansi(kCodePageAnsi, text);
    char buf[64] = {};
    GetWindowTextA(c->GetHandle(), buf, 64);
    EXPECT_STREQ(buf, ansi.GetNarrow());
    EXPECT_EQ(IsWindowUnicode(c->GetHandle()), FALSE);
#else
    wchar_t buf[64] = {};
    GetWindowTextW(c->GetHandle(), buf, 64);
    // wchar_t has 16 bits on Windows, so the buffer can be read as char16_t unit by unit.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), std::u16string(text));
    EXPECT_EQ(Text(c->GetText()), std::u16string(text));
#endif
}

namespace {

class FailingControl : public Control {
public:
    void OnCreate(WinMessage& m) override {
        // The base does its part first, so the failure comes from a control whose window is
        // otherwise set up.
        Control::OnCreate(m);
        throw UserException(u"creation step failed");
    }
};

} // namespace

TEST_F(ControlTest, ExceptionDuringCreationIsThrownByCreateHandle) {
    FailingControl* c = new FailingControl();
    LogCapture log;
    try {
        form->AddChild(c);  // the client exists: the child's window is made at once
        FAIL() << "the failure was swallowed";
    } catch (const Exception& e) {
        // The window procedure logs the exception, and creation throws it again from here. It is
        // caught as the base type, and the text shows that it is the original failure and not the
        // general creation error.
        EXPECT_TRUE(e.GetText().Equals(u"creation step failed"));
    }
    EXPECT_TRUE(log.Contains(u"FATAL:[Control::StaticWindowProc]Exception Error!"));
    // Unlike a refused window, this one stays: the control is still a child and has its handle, so
    // the form takes care of it in TearDown.
    EXPECT_TRUE(form->ContainsChild(c));
    EXPECT_NE(c->GetHandle(), nullptr);
}

namespace {

// A window the system does not make: either it refuses the class before the
// creation hook runs, or the control turns its own creation message down.
class RefusedControl : public Control {
public:
    explicit RefusedControl(bool unknownClass) : mUnknownClass(unknownClass) {
        if (unknownClass) SetWindowClass(u"kqNoSuchClassEver");
    }
    bool PreCreateWindow(CREATESTRUCT& cs) override {
        // Skips the base, so no class is registered under the name and the system's creation call
        // fails without sending a single message.
        if (mUnknownClass) return true;  // nothing registered: the system finds no class
        return Control::PreCreateWindow(cs);
    }
    void OnCreate(WinMessage& m) override {
        // -1 as the answer to the creation message makes the system destroy the window and return
        // no handle. handled keeps default processing from replacing that answer.
        m.result = -1;
        m.handled = true;
    }
    // Counts the calls and still lets the base do its cleanup.
    bool PostNcDestroy() override {
        ++postNcDestroy;
        return Control::PostNcDestroy();
    }
    int postNcDestroy = 0;

private:
    bool mUnknownClass;
};

} // namespace

TEST_F(ControlTest, WindowTheSystemDoesNotMakeIsReportedAsAFailure) {
    for (bool unknownClass : {true, false}) {
        SCOPED_TRACE(unknownClass ? "unknown class" : "creation message refused");
        // Lives on the stack, so it is given the form as parent without being added as a child,
        // and is detached again at the end of the round.
        RefusedControl c(unknownClass);
        c.SetParent(form, true);
        LogCapture log;
        try {
            c.CreateHandle();
            FAIL() << "a missing window was reported as created";
        } catch (const UserException& e) {
            EXPECT_TRUE(e.GetText().Equals(u"Control::CreateHandle, error to create Window."));
        }
        EXPECT_TRUE(log.Contains(u"FATAL:Control::CreateHandle, error to create Window.")) << log.GetText().GetNarrow();
        EXPECT_EQ(c.GetHandle(), nullptr);
        // In the first case no window ever existed to send a destroy message, in the second one
        // did and was destroyed. The cleanup has to run once either way.
        EXPECT_EQ(c.postNcDestroy, 1);  // the cancelled creation is cleaned up once
        c.SetParent(nullptr, true);
    }
}

namespace {

struct MouseLog : Object {
    struct Seen {
        int kind;  // 1 down, 2 up, 3 move, 4 double click
        unsigned buttons;
        int x, y;
    };
    std::vector<Seen> seen;
    void Down(Object*, MouseArgs* e) { seen.push_back({1, e->buttons, e->x, e->y}); }
    void Up(Object*, MouseArgs* e) { seen.push_back({2, e->buttons, e->x, e->y}); }
    void Move(Object*, MouseArgs* e) { seen.push_back({3, e->buttons, e->x, e->y}); }
    // The double click handler gets the raw message and not mouse arguments, so zeros fill the
    // other fields and the test skips them for this kind.
    void Double(Object*, WinMessage*) { seen.push_back({4, 0, 0, 0}); }
};

} // namespace

// A mouse message forwarded through the framework's notification is handled
// where the pointer is, as the matching mouse event; other codes are swallowed.
TEST_F(ControlTest, ForwardedMouseMessageRaisesItsEventAtTheCursor) {
    Control* c = new Control();
    c->SetBoundsAndLayout(5, 5, 100, 40);
    form->AddChild(c);
    ASSERT_NE(c->GetHandle(), nullptr);
    MouseLog log;
    c->MouseDown.Add(EventHandler(&log, &MouseLog::Down));
    c->MouseUp.Add(EventHandler(&log, &MouseLog::Up));
    c->MouseMove.Add(EventHandler(&log, &MouseLog::Move));
    c->DoubleClick.Add(EventHandler(&log, &MouseLog::Double));
    // The mouse message forwarded, the kind of event it must raise and the button that event must
    // name; a plain move names none.
    struct Case {
        UINT mouse;
        int kind;
        unsigned buttons;
    } cases[] = {
        {WM_LBUTTONDOWN, 1, kMouseLeft}, {WM_RBUTTONDOWN, 1, kMouseRight}, {WM_LBUTTONUP, 2, kMouseLeft},
        {WM_RBUTTONUP, 2, kMouseRight},  {WM_MOUSEMOVE, 3, 0},              {WM_LBUTTONDBLCLK, 4, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mouse);
        log.seen.clear();
        // The cursor is wherever it happens to be, perhaps outside the control, so its place is
        // read first and turned into client coordinates for the comparison.
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(c->GetHandle(), &at);
        // the high word is not a position: the cursor's place counts
        LRESULT r = SendMessage(c->GetHandle(), WM_KQ_NOTIFY, kNotifyMouseAtCursor, MAKELPARAM(k.mouse, 0x7777));
        EXPECT_EQ(r, 0);
        ASSERT_EQ(log.seen.size(), 1u);
        EXPECT_EQ(log.seen[0].kind, k.kind);
        if (k.kind == 4) continue;
        EXPECT_EQ(log.seen[0].buttons, k.buttons);
        EXPECT_EQ(log.seen[0].x, at.x);
        EXPECT_EQ(log.seen[0].y, at.y);
    }
    log.seen.clear();
    // The payload is a button press for all four codes, so a code wrongly taken for the mouse one
    // would show up as an event in the log.
    for (WPARAM code : {WPARAM(2), WPARAM(3), WPARAM(5), WPARAM(9)})
        EXPECT_EQ(SendMessage(c->GetHandle(), WM_KQ_NOTIFY, code, WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(log.seen.empty());
}
