// The standard controls on real windows: what the system reports back about
// their windows, clicks given through the input queue, saved state.
#include <gtest/gtest.h>

#include <memory>

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/CheckListBox.h"
#include "win/ComboBox.h"
#include "win/Group.h"
#include "win/Label.h"
#include "win/ListBox.h"
#include "win/TextBox.h"
#include "win/WinText.h"
#include "tests/win/RealInput.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Drives real controls on a live form and compares what a control answers with what the system
// says of its window. A test adds a control, gives it mouse clicks, keys or a direct message, then
// reads its state and the Counter objects hooked to its events. The form is built and shown before
// a test body runs and deleted after it. The check list tests extend this fixture with a ready
// list. The saved-state tests use plain TEST and a form of their own, and pass an IniDoc from one
// form to the next.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        form = new Form();
        form->SetBoundsAndLayout(40, 40, 420, 320);
        form->CreateHandle();
        form->SetVisible(true);
        BringToFront(form->GetHandle());
    }
    void TearDown() override {
        // Test bodies never delete the controls they add to the form; the form is the one object
        // deleted here.
        delete form;
        Pump();
        DropQuit();
    }
    // A negative width or height keeps the control's present one, judged separately: Add(new
    // Button(), 10, 10) leaves it at 88 by 21. The form already has its window, so whatever must
    // be set before the control's own window exists has to be set before this call, as the check
    // box and multi-line tests do.
    template <class T>
    T* Add(T* c, int x, int y, int w = -1, int h = -1) {
        RECT b = c->GetBounds();
        c->SetBoundsAndLayout(x, y, w < 0 ? b.right - b.left : w, h < 0 ? b.bottom - b.top : h);
        form->AddChild(c);
        Pump();
        return c;
    }
    Form* form = nullptr;
};

struct Counter : Object {
    int count = 0;
    WPARAM lastW = 0;
    void Hit(Object*, WinMessage* m) {
        ++count;
        // An event that brings no message leaves the previous wParam in place, so lastW belongs to
        // the last call that had one.
        if (m) lastW = m->wParam;
    }
};

std::u16string ClassOf(HWND h) {
    // The buffer starts zeroed, so a failed call gives an empty string. wchar_t is 16 bits wide on
    // Windows, which is why its text can be read as char16_t.
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return std::u16string(reinterpret_cast<const char16_t*>(name));
}

Str S(const wchar* text) { return Str(kCodePageUtf16, text); }

// A null text becomes "(null)" so that comparisons can tell it from an empty one; the list loading
// test relies on this. Other texts are first converted to UTF-16, whatever code page they are held
// in.
std::u16string U(const Str& s) {
    if (s.IsNull()) return u"(null)";
    Str w(kCodePageUtf16, s);
    return std::u16string(w.GetWide());
}

// For failure messages.
std::string N(const Str& s) {
    if (s.IsNull()) return "(null)";
    Str u(kCodePageUtf8, s);
    return std::string(u.GetNarrow());
}
std::string N(const std::u16string& s) { return N(Str(kCodePageUtf16, s.c_str())); }

// A bar follows each item, the last one included, so an extra empty row at the end shows up as one
// more entry instead of vanishing. Rows a and b give "a|b|", and an empty list gives an empty
// string.
std::u16string ItemsOf(ListBox* l) {
    std::u16string out;
    for (int i = 0; i < l->GetCount(); ++i) out += U(l->GetItemText(i)) + u"|";
    return out;
}

} // namespace

// Each kind's window: system class, default text, size, styles, as the system reports them.
TEST_F(ControlsTest, WindowsAreCreatedWithTheirClassTextSizeAndStyles) {
    struct Case {
        Control* control;
        const char16_t* className;
        const char16_t* text;
        int width, height;
        DWORD style, exStyle;
    } cases[] = {
        {new Label(), u"Static", u"Label", 19, 12, 0x50022000, WS_EX_NOPARENTNOTIFY},
        {new Button(), u"Button", u"Button", 88, 21, 0x50010300, WS_EX_NOPARENTNOTIFY},
        {new CheckBox(), u"Button", u"CheckBox", 88, 18, 0x50010003, WS_EX_NOPARENTNOTIFY},
        {new Group(), u"Button", u"Group", 84, 60, 0x50010007, WS_EX_NOPARENTNOTIFY},
        {new ListBox(), u"ListBox", u"ListBox", 84, 60, 0x50310541, 0x204},
        {new CheckListBox(), u"ListBox", u"CheckListBox", 84, 60, 0x50310551, 0x204},
        {new ComboBox(), u"ComboBox", u"ComboBox", 84, 120, 0x50210042, WS_EX_NOPARENTNOTIFY},
        {new TextBox(), u"Edit", u"Edit", 70, 21, 0x50010180, 0x204},
    };
    for (const Case& c : cases) {
        // Size and style are read before AddChild, so these are the defaults the constructor gave,
        // compared exactly. The window's own styles are checked further down, once it exists.
        RECT b = c.control->GetBounds();
        EXPECT_EQ(b.right - b.left, c.width) << N(c.control->GetTypeName());
        EXPECT_EQ(b.bottom - b.top, c.height) << N(c.control->GetTypeName());
        EXPECT_EQ(c.control->GetStyle(), c.style) << N(c.control->GetTypeName());
        form->AddChild(c.control);
        HWND h = c.control->GetHandle();
        ASSERT_NE(h, nullptr) << N(c.control->GetTypeName());
        std::u16string cls = ClassOf(h);
        // Window class names do not depend on letter case, so the comparison ignores it. The
        // length -1 makes the function stop at the terminating zero.
        EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(cls.c_str()), -1,
                                 reinterpret_cast<const wchar_t*>(c.className), -1),
                  CSTR_EQUAL)
            << N(c.control->GetTypeName()) << " is of class " << N(cls);
        // the combo box's text is its edit field, empty until something is typed or chosen
        if (c.control->GetTypeName() != S(u"kq::win::ComboBox")) {
            EXPECT_EQ(U(GetWindowStr(h)), c.text) << N(c.control->GetTypeName());
        }
        // the system shows scroll bars only when they are needed, and says so in the style
        const DWORD asShown = c.style & ~(WS_VSCROLL | WS_HSCROLL);
        // Bits beyond the expected ones are tolerated here, unlike in the exact check of GetStyle
        // above. For the list box 0x50310541 loses both scroll bar bits, so 0x50010541 must be
        // present.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)) & asShown, asShown) << N(c.control->GetTypeName());
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(h, GWL_EXSTYLE)) & c.exStyle, c.exStyle)
            << N(c.control->GetTypeName());
    }
    // The index follows the table's order: the TextBox is the eighth row. A row inserted before it
    // must move this index too, or the cast is applied to another kind of control.
    TextBox* edit = static_cast<TextBox*>(cases[7].control);
    EXPECT_EQ(edit->GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(edit->GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(ControlsTest, ButtonClickAndCheckBoxToggleThroughTheMouse) {
    Button* button = Add(new Button(), 10, 10);
    CheckBox* check = new CheckBox();
    check->SetChecked(true);  // before the window exists
    Add(check, 10, 40, 120, 18);
    // The mark was set while there was no window to hold it, so creating the window has to hand
    // the stored state on to the system control.
    EXPECT_EQ(SendMessage(check->GetHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);

    Counter clicks, changes;
    button->Click.Add(EventHandler(&clicks, &Counter::Hit));
    check->CheckedChanged.Add(EventHandler(&changes, &Counter::Hit));
    ClickAt(button->GetHandle(), 20, 10);
    EXPECT_EQ(clicks.count, 1);

    ClickAt(check->GetHandle(), 6, 9);
    EXPECT_FALSE(check->GetChecked());
    EXPECT_EQ(changes.count, 1);
    check->SetChecked(true);
    EXPECT_EQ(SendMessage(check->GetHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Setting the state from code raises CheckedChanged just as the click did, which makes this
    // the second event.
    EXPECT_EQ(changes.count, 2);
}

TEST_F(ControlsTest, GroupTakesTheFocusOnlyThroughAChild) {
    Group* group = Add(new Group(), 10, 10, 200, 100);
    EXPECT_FALSE(group->CanFocus());
    Button* inside = new Button();
    inside->SetBoundsAndLayout(10, 20, 80, 24);
    group->AddChild(inside);
    Pump();
    EXPECT_TRUE(group->CanFocus());
    // Focus on the group succeeds by passing on to the button: the focus ends up on the child's
    // window, not on the group's.
    EXPECT_TRUE(group->Focus());
    EXPECT_EQ(GetFocus(), inside->GetHandle());
}

TEST_F(ControlsTest, ListBoxItemOperations) {
    ListBox* list = Add(new ListBox(), 10, 10, 200, 120);
    list->AddItem(u"b");
    // An index of -1 appends. The list grows as b, then b d, then b d e, then a b d e, and the c
    // put in at 2 lands between b and d.
    list->AddItem(u"d", -1);
    list->AddItem(u"e", 99);  // beyond the count: appended
    list->AddItem(u"a", 0);
    list->AddItem(u"c", 2);
    EXPECT_EQ(ItemsOf(list), u"a|b|c|d|e|");
    // The search ignores case: D finds the d at index 3. No match gives LB_ERR, while reading a
    // row past the end gives a null text, not an empty one.
    EXPECT_EQ(list->FindExact(S(u"D")), 3);
    EXPECT_EQ(list->FindExact(S(u"x")), LB_ERR);
    EXPECT_TRUE(list->GetItemText(7).IsNull());
    EXPECT_TRUE(list->SetItemData(1, 77));
    EXPECT_EQ(list->GetItemData(1), 77);
    EXPECT_TRUE(list->RemoveAt(0));
    EXPECT_EQ(ItemsOf(list), u"b|c|d|e|");
    list->SetSelectedIndex(2);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_TRUE(list->IsSelected(2));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ControlsTest, ListBoxClicksRaiseSelectionAndDoubleClickEvents) {
    ListBox* list = Add(new ListBox(), 10, 10, 200, 120);
    for (const wchar* t : {u"one", u"two", u"three"}) list->AddItem(t);
    Counter selected, doubled;
    list->SelectedIndexChanged.Add(EventHandler(&selected, &Counter::Hit));
    list->ItemDoubleClick.Add(EventHandler(&doubled, &Counter::Hit));
    int h = list->GetItemHeight();
    // One and a half row heights down is the middle of the second row, index 1. With rows 16 high
    // that is y 24, and the double click below, at y 40, hits the third row.
    ClickAt(list->GetHandle(), 20, h + h / 2);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(selected.count, 1);
    DoubleClickAt(list->GetHandle(), 20, 2 * h + h / 2);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(doubled.count, 1);
}

TEST_F(ControlsTest, ComboBoxItemsKindAndText) {
    ComboBox* combo = Add(new ComboBox(), 10, 10, 160, 120);
    combo->AddItem(u"b");
    // An index past the end appends, as in the list box, so the order after the next line is a, b,
    // c and index 1 is b.
    combo->AddItem(u"c", 5);
    combo->AddItem(u"a", 0);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(U(combo->GetItemText(0)), u"a");
    EXPECT_EQ(U(combo->GetItemText(2)), u"c");
    EXPECT_EQ(combo->GetKind(), kComboDropDown);
    combo->SetSelectedIndex(1);
    EXPECT_EQ(Text(combo->GetText()), u"b");
    // The text need not match an item. It has to reach the real window as well as the control's
    // own answer, so both are read back.
    combo->SetText(u"typed");
    EXPECT_EQ(U(GetWindowStr(combo->GetHandle())), u"typed");
    EXPECT_EQ(Text(combo->GetText()), u"typed");
    combo->SetKind(kComboDropDownList);
    EXPECT_EQ(combo->GetKind(), kComboDropDownList);
    combo->SetKind(7);  // anything else is simple
    EXPECT_EQ(combo->GetKind(), kComboSimple);
}

// The three memory notifications are logged, then raised on the framework's side.
TEST_F(ControlsTest, OutOfMemoryNotificationsAreLoggedAndRaised) {
    struct Case {
        Control* control;
        // The SDK defines the list box and combo box codes as negative numbers, so the table casts
        // them to WORD; the edit control's code is positive and fits as it is.
        WORD code;
        const char16_t* text;
    } cases[] = {
        {new ListBox(), static_cast<WORD>(LBN_ERRSPACE), u"ListBox::OnCommand, cannot allocate enough memory."},
        {new ComboBox(), static_cast<WORD>(CBN_ERRSPACE), u"ComboBox::OnCommand, cannot allocate enough memory."},
        {new TextBox(), EN_ERRSPACE, u"TextBox::OnCommand, cannot allocate enough memory."},
    };
    for (const Case& c : cases) {
        form->AddChild(c.control);
        // The capture has to start before the message is sent, since the log line is written while
        // the message is handled.
        LogCapture log;
        // the parent's command message, as the system control sends it
        SendMessage(GetParent(c.control->GetHandle()), WM_COMMAND, MAKEWPARAM(0, c.code),
                    reinterpret_cast<LPARAM>(c.control->GetHandle()));
        // SendMessage returns normally even though the handler failed: the error is kept pending
        // and comes out when RethrowPendingError is called. ADD_FAILURE is reached only if that
        // call threw nothing.
        try {
            RethrowPendingError();
            ADD_FAILURE() << "nothing raised for " << N(c.control->GetTypeName());
        } catch (Exception& e) {
            EXPECT_EQ(U(e.GetText()), c.text);
        }
        EXPECT_TRUE(log.Contains(c.text)) << N(log.GetText());
    }
}

// ---- check list box ---------------------------------------------------------

namespace {

class CheckListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        list = Add(new CheckListBox(), 10, 10, 240, 150);
    }
    // Called by the tests themselves, not by SetUp. Row 0 is selected so that a test can tell
    // whether a click on another row's check box moved the selection. The counter is a fixture
    // member, so it still exists when TearDown deletes the form.
    void Fill() {
        for (const wchar* t : {u"C++", u"Java", u"Python"}) list->AddItem(t);
        list->SetSelectedIndex(0);
        list->ItemCheck.Add(EventHandler(&checks, &Counter::Hit));
    }
    // The middle of the check box of an item in a column.
    void ClickCheck(int item, int column = 0) {
        // The box is found from the item's rectangle, so the click follows the row wherever it is
        // drawn. Column 1 lies one kCheckWidth further right than column 0.
        RECT r = list->GetItemRect(item);
        ClickAt(list->GetHandle(), r.left + column * CheckListBox::kCheckWidth + 8, (r.top + r.bottom) / 2);
    }
    CheckListBox* list = nullptr;
    Counter checks;
};

} // namespace

TEST_F(CheckListTest, ClicksOnTheBoxCycleTheStateAndLeaveTheSelection) {
    struct Case {
        int style;
        std::vector<int> states;  // after each click
    } cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0, 1}},
        {BS_CHECKBOX, {0, 0}},  // the application sets the state itself
    };
    Fill();
    for (const Case& c : cases) {
        list->SetCheckStyle(c.style);
        list->SetCheck(1, 0);
        // Zeroed after the style and the state are set, so whatever those calls raise is not
        // counted as a click.
        checks.count = 0;
        int expectedEvents = 0;
        for (int want : c.states) {
            ClickCheck(1);
            ++expectedEvents;
            // With BS_AUTO3STATE the row starts at 0 and four clicks give 1, 2, 0, 1. With
            // BS_CHECKBOX it stays at 0, yet ItemCheck still has to come for both clicks, since
            // that event is the application's cue to set the state.
            EXPECT_EQ(list->GetCheck(1), want) << "style " << c.style << " click " << expectedEvents;
            EXPECT_EQ(checks.count, expectedEvents) << "ItemCheck once per click, style " << c.style;
            EXPECT_EQ(LOWORD(checks.lastW), 1);
            EXPECT_EQ(list->GetSelectedIndex(), 0) << "a click on the box selects nothing";
        }
        EXPECT_EQ(list->GetCheck(0), 0);
        EXPECT_EQ(list->GetCheck(2), 0);
    }
}

TEST_F(CheckListTest, QuickSecondClickOnTheBoxIsAClickToo) {
    Fill();
    RECT r = list->GetItemRect(2);
    DoubleClickAt(list->GetHandle(), r.left + 8, (r.top + r.bottom) / 2);
    // The system reports the second press of a quick pair as a double click, not as a plain button
    // press. The list must treat it as another click: the state goes 0, 1, 0 with two events.
    EXPECT_EQ(list->GetCheck(2), 0);
    EXPECT_EQ(checks.count, 2);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(CheckListTest, SpaceChangesTheCheckOfTheItemWithTheCaret) {
    Fill();
    // An x of 60 is right of the check box, on the text, so the click selects row 1 and puts the
    // caret there without touching its check.
    ClickAt(list->GetHandle(), 60, (list->GetItemRect(1).top + list->GetItemRect(1).bottom) / 2);
    ASSERT_EQ(list->GetSelectedIndex(), 1);
    checks.count = 0;
    PressKey(VK_SPACE);
    EXPECT_EQ(list->GetCheck(1), 1);
    EXPECT_EQ(checks.count, 1);
    PressKey(VK_SPACE);
    EXPECT_EQ(list->GetCheck(1), 0);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    PressKey(VK_DOWN);  // other keys keep their list-box meaning
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    // Two presses of Space made two events; the Down key moved the selection and added none.
    EXPECT_EQ(checks.count, 2);
}

TEST_F(CheckListTest, ClickOnTheTextSelectsWithoutChangingTheCheck) {
    Fill();
    RECT r = list->GetItemRect(2);
    ClickAt(list->GetHandle(), r.left + 60, (r.top + r.bottom) / 2);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->GetCheck(2), 0);
    EXPECT_EQ(checks.count, 0);
    EXPECT_EQ(GetFocus(), list->GetHandle());
}

TEST_F(CheckListTest, ApiRefusesTheThirdStateOfTwoStateStyles) {
    Fill();
    list->SetCheck(0, 1);
    // In a two-state style the value 2 is ignored, neither stored nor turned into 0, so the
    // earlier 1 stays.
    list->SetCheck(0, 2);
    EXPECT_EQ(list->GetCheck(0), 1);
    list->SetCheckStyle(BS_AUTO3STATE);
    list->SetCheck(0, 2);
    EXPECT_EQ(list->GetCheck(0), 2);
    list->SetCheck(2, 1);
    // Row 0 is in state 2 and row 2 in state 1, so the third state counts as checked. An index
    // past the end reads as 0.
    EXPECT_EQ(list->GetCheckedCount(), 2);
    EXPECT_EQ(list->GetCheck(9), 0);
}

TEST_F(CheckListTest, ColumnsItemDataAndDisabledItems) {
    Fill();
    list->SetColumnCount(2);
    EXPECT_EQ(list->GetCheckAreaWidth(), 36);
    ClickCheck(1, 1);
    EXPECT_EQ(list->GetCheck(1, 0), 0);
    EXPECT_EQ(list->GetCheck(1, 1), 1);
    EXPECT_EQ(LOWORD(checks.lastW), 1);

    EXPECT_TRUE(list->GetItemEnabled(2));  // no record yet
    list->SetItemEnabled(2, false);
    ClickCheck(2);
    EXPECT_EQ(list->GetCheck(2), 0);

    // the application's data word lives beside the check states
    EXPECT_EQ(list->GetItemData(0), 0);
    // Data word and check state must not overwrite each other: the word set here survives the
    // SetCheck after it.
    EXPECT_TRUE(list->SetItemData(0, 1234));
    list->SetCheck(0, 1);
    EXPECT_EQ(list->GetItemData(0), 1234);
    EXPECT_EQ(list->GetCheck(0), 1);
    int h = list->GetItemHeight();
    EXPECT_GE(h, CheckListBox::kCheckHeight);
    // deleting items frees their records; what is left keeps its own
    EXPECT_TRUE(list->RemoveAt(0));
    // The former row 1 has moved up to index 0 and brings the mark set by the click in its second
    // column.
    EXPECT_EQ(list->GetCheck(0, 1), 1);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

// ---- saved state --------------------------------------------------------------

namespace {

// A form with one control of each kind under test, plus a second combo box. Building it twice
// stands for two runs of a program: the names are the same, so the second form finds the keys the
// first one wrote, such as Main.lstDirs.
struct StateForm {
    Form* form;
    ListBox* dirs;
    ComboBox* combo;
    ComboBox* fixed;
    CheckBox* check;
    TextBox* edit;
    CheckListBox* types;

    StateForm() {
        form = new Form();
        form->SetName(u"Main");
        form->SetLangKey(u"");
        form->SetBoundsAndLayout(40, 40, 420, 320);
        dirs = Make(new ListBox(), u"lstDirs", 10, 10);
        combo = Make(new ComboBox(), u"comOut", 10, 100);
        fixed = Make(new ComboBox(), u"comFixed", 200, 100);
        // Set before CreateHandle, so the window is a drop-down list from the start.
        fixed->SetKind(kComboDropDownList);
        check = Make(new CheckBox(), u"chkSub", 10, 140);
        edit = Make(new TextBox(), u"editHtml", 10, 170);
        types = Make(new CheckListBox(), u"clstTypes", 200, 10);
        form->CreateHandle();
        // The directory list stays empty here, so rows that turn up in it after a load can only
        // come from the store.
        for (ComboBox* c : {combo, fixed})
            for (const wchar* t : {u"x", u"y"}) c->AddItem(t);
        types->AddItem(u"cpp");
    }
    ~StateForm() { delete form; }
    template <class T>
    T* Make(T* c, const wchar* name, int x, int y) {
        c->SetName(name);
        // The bit is added to the behaviour the control already has, which keeps its other bits.
        c->SetBehaviour(c->GetBehaviour() | kBehaveSaveState);
        c->SetBoundsAndLayout(x, y, 150, 80);
        form->AddChild(c);
        return c;
    }
};

} // namespace

TEST(ControlStateTest, PersistentKindsSaveIntoTheStoreAndLoadIntoANewWindow) {
    IniDoc store;
    {
        // This form is gone before the second one is built, so the store is all that links them.
        StateForm a;
        for (const wchar* t : {u"C:\\src\\", u"D:\\work\\lib\\"}) a.dirs->AddItem(t);
        a.dirs->SetSelectedIndex(1);
        a.combo->SetText(u"C:\\out\\report.html");  // typed, nothing selected
        a.fixed->SetSelectedIndex(-1);
        a.check->SetChecked(true);
        a.edit->SetText(u"report.csv");
        a.types->SetCheck(0, 1);
        // The first argument gives the direction: false writes the controls into the store, true
        // reads them back.
        a.form->SaveOrLoadStateTree(false, store, S(u"Main"));
    }
    EXPECT_EQ(U(store.Get(u"Main.lstDirs")), u"1");
    EXPECT_EQ(U(store.Get(u"Main.lstDirsData")), u"C:\\src\\~\tD:\\work\\lib\\~\t");
    EXPECT_EQ(U(store.Get(u"Main.comOut")), u"-1");
    EXPECT_EQ(U(store.Get(u"Main.comOutData")), u"C:\\out\\report.html");
    EXPECT_EQ(U(store.Get(u"Main.comFixed")), u"-1");
    EXPECT_FALSE(store.ContainsKey(u"Main.comFixedData")) << "a drop-down list keeps no typed text";
    EXPECT_EQ(U(store.Get(u"Main.chkSub")), u"1");
    EXPECT_EQ(U(store.Get(u"Main.editHtml")), u"report.csv");
    EXPECT_FALSE(store.ContainsKey(u"Main.clstTypes")) << "a check list saves nothing";

    StateForm b;
    b.form->SaveOrLoadStateTree(true, store, S(u"Main"));
    // the mark after the last item ends it: no empty row comes back
    EXPECT_EQ(ItemsOf(b.dirs), u"C:\\src\\|D:\\work\\lib\\|");
    EXPECT_EQ(b.dirs->GetSelectedIndex(), 1);
    EXPECT_EQ(Text(b.combo->GetText()), u"C:\\out\\report.html");
    EXPECT_EQ(b.fixed->GetSelectedIndex(), -1);
    EXPECT_TRUE(b.check->GetChecked());
    EXPECT_EQ(Text(b.edit->GetText()), u"report.csv");

    // loaded twice, still the same rows
    b.form->SaveOrLoadStateTree(true, store, S(u"Main"));
    // Loading replaces the rows. Adding to them would give four here.
    EXPECT_EQ(b.dirs->GetCount(), 2);
}

TEST(ControlStateTest, ListTextsReadAsItemsEachEndedByTheMark) {
    struct Case {
        const char16_t* stored;
        const char16_t* items;
    } cases[] = {
        {u"", u""},
        {u"a~\t", u"a|"},
        {u"a~\tb", u"a|b|"},           // a last item without its mark still counts
        {u"a~\t~\tb~\t", u"a|(null)|b|"},  // an empty item between others stays
        {u"one~\ttwo~\t", u"one|two|"},
    };
    for (const Case& c : cases) {
        IniDoc store;
        store.SetInt(u"Main.lstDirs", 0);
        store.Set(u"Main.lstDirsData", c.stored);
        StateForm f;
        // The text is cut after each mark, so the fourth case gives a, an empty item and b, with
        // nothing after the last mark. The empty item reads back as a null text, hence "(null)".
        f.form->SaveOrLoadStateTree(true, store, S(u"Main"));
        EXPECT_EQ(ItemsOf(f.dirs), c.items) << N(S(c.stored));
    }
    // an item holding the mark comes back as two
    IniDoc store;
    {
        StateForm f;
        // The mark is not escaped when saving: the stored text is this item plus its own end mark,
        // which loads as x and y.
        f.dirs->AddItem(u"x~\ty");
        f.form->SaveOrLoadStateTree(false, store, S(u"Main"));
    }
    StateForm g;
    g.form->SaveOrLoadStateTree(true, store, S(u"Main"));
    EXPECT_EQ(g.dirs->GetCount(), 2);
}

TEST(ControlStateTest, NothingIsLoadedWithoutTheKeyOrWithoutTheSaveStateBit) {
    IniDoc store;
    StateForm f;
    f.dirs->AddItem(u"kept");
    f.check->SetChecked(true);
    // The store holds no keys yet, so the controls keep what they have; a missing key does not
    // clear or reset them.
    f.form->SaveOrLoadStateTree(true, store, S(u"Main"));
    EXPECT_EQ(ItemsOf(f.dirs), u"kept|");
    EXPECT_TRUE(f.check->GetChecked());

    store.Set(u"Main.lstDirsData", u"other~\t");
    store.SetInt(u"Main.lstDirs", 0);
    // The keys are in the store now, so the missing save-state bit alone keeps the row from being
    // replaced.
    f.dirs->SetBehaviour(0);
    f.form->SaveOrLoadStateTree(true, store, S(u"Main"));
    EXPECT_EQ(ItemsOf(f.dirs), u"kept|");
}

// ---- text box -----------------------------------------------------------------

TEST_F(ControlsTest, AppendPastTheLimitKeepsTheNewestText) {
    TextBox* box = new TextBox();
    box->SetMultiLine(true, false, true);
    box->SetMaxLength(20);
    Add(box, 10, 10, 300, 100);
    box->SetText(u"");
    box->AppendText(S(u"0123456789"));
    // Ten and ten characters fill the limit of 20 exactly, so nothing may be dropped yet.
    box->AppendText(S(u"abcdefghij"));
    EXPECT_EQ(Text(box->GetText()), u"0123456789abcdefghij");
    box->AppendText(S(u"KLMNO"));
    std::u16string now = Text(box->GetText());
    // Five more would make 25, so at least five old characters must go. How many go is left open:
    // the checks ask for 20 at most, the new text at the end and the oldest gone.
    EXPECT_LE(now.size(), 20u);
    EXPECT_EQ(now.substr(now.size() - 5), u"KLMNO");
    EXPECT_EQ(now.find(u"0123"), std::u16string::npos) << "the oldest text goes first";
    // a text longer than the limit by itself keeps its end
    box->AppendText(S(u"the quick brown fox jumps over the lazy dog"));
    now = Text(box->GetText());
    // The sentence has 43 characters, so the last 20 start at index 23: "ps over the lazy dog".
    EXPECT_EQ(now, std::u16string(u"the quick brown fox jumps over the lazy dog").substr(43 - 20));
    box->AppendFormat(true, u"%d files", 12);
    now = Text(box->GetText());
    EXPECT_EQ(now.substr(now.size() - 8), u"12 files");
    // without a limit nothing is dropped
    TextBox* free = Add(new TextBox(), 10, 120, 300, 24);
    free->SetText(u"a");
    free->AppendText(S(u"b"), false);
    EXPECT_EQ(Text(free->GetText()), u"ab");
    // without a window the text grows in store
    TextBox unborn;
    unborn.SetText(u"x");
    unborn.AppendText(S(u"y"));
    EXPECT_EQ(Text(unborn.GetText()), u"xy");
}

TEST_F(ControlsTest, TextBoxKeysAndModifiedFlag) {
    TextBox* line = Add(new TextBox(), 10, 10, 200, 24);
    TextBox* multi = new TextBox();
    multi->SetMultiLine(true, false, true);
    Add(multi, 10, 50, 200, 80);
    Button* after = Add(new Button(), 10, 150);
    line->SetTabIndex(0);
    multi->SetTabIndex(1);
    after->SetTabIndex(2);
    EXPECT_TRUE(multi->HasStyle(ES_MULTILINE | WS_VSCROLL));
    EXPECT_FALSE(multi->HasStyle(ES_AUTOHSCROLL));

    line->SetText(u"hello world");
    // Clears the flag after the set-up text, so that from here on a change of it comes from the
    // keys.
    line->SetModified(false);
    ClickAt(line->GetHandle(), 5, 5);
    PressKey('A', VK_CONTROL);
    DWORD start = 0, end = 0;
    SendMessage(line->GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // "hello world" has 11 characters, so a selection from 0 to 11 covers it all, and the x typed
    // next replaces the whole text.
    EXPECT_EQ(end, 11u);
    EXPECT_EQ(Text(line->GetText()), u"hello world") << "Ctrl+A types nothing";
    EXPECT_FALSE(line->GetModified());
    TypeText("x");
    EXPECT_EQ(Text(line->GetText()), u"x");
    EXPECT_TRUE(line->GetModified());

    // Tab leaves a single-line box, and is typed into a multi-line one
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), multi->GetHandle());
    // Emptied first, so that the tab typed next is the whole text.
    multi->SetText(u"");
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), multi->GetHandle());
    EXPECT_EQ(Text(multi->GetText()), u"\t");
    PressKey(VK_TAB, VK_CONTROL);
    EXPECT_EQ(GetFocus(), after->GetHandle());
}

// One Enter and one Leave per visit, whether the window itself or its edit
// field takes the focus.
TEST_F(ControlsTest, FocusRaisesEnterAndLeaveOncePerVisit) {
    ListBox* list = Add(new ListBox(), 10, 10, 150, 80);
    TextBox* edit = Add(new TextBox(), 10, 100, 150, 24);
    ComboBox* combo = Add(new ComboBox(), 10, 130, 150, 120);
    Button* other = Add(new Button(), 200, 10);
    list->AddItem(u"one");
    for (Control* c : std::initializer_list<Control*>{list, edit, combo}) {
        // Counters are new for each control, so a count of 1 means one event in this visit.
        Counter enter, leave;
        c->Enter.Add(EventHandler(&enter, &Counter::Hit));
        c->Leave.Add(EventHandler(&leave, &Counter::Hit));
        ClickAt(c->GetHandle(), 10, 8);
        EXPECT_EQ(enter.count, 1) << N(c->GetTypeName());
        ClickAt(other->GetHandle(), 10, 8);
        EXPECT_EQ(leave.count, 1) << N(c->GetTypeName());
        // Enter is checked again after the focus has left, since leaving must not raise a second
        // one.
        EXPECT_EQ(enter.count, 1) << N(c->GetTypeName());
    }
}
