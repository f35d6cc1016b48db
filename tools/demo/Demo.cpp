// A small window built with the framework: a form with a menu bar, a tab
// control of pages, two tool bars with the program's icons (one docked, one
// floating), a status bar, tips and a dialog that opens modally. Run it under Wine:
//   tools/wine-run build/win/kq_demo.exe          (or kq_demoA.exe, the narrow build)
// With the argument "dialog" it opens the dialog by itself after a moment;
// "options" and "controls" start on the second and third page; "fixed"
// starts with the tool bars fixed in place; "menu" and "editmenu" open the
// File or Edit menu of the menu bar after a moment.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "win/App.h"
#include "win/ContextMenu.h"
#include "win/MainMenu.h"
#include "win/MenuItem.h"
#include "win/Menubar.h"
#include "win/StatusBar.h"
#include "win/StatusItem.h"
#include "win/Tip.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/CheckListBox.h"
#include "win/ComboBox.h"
#include "win/Dialog.h"
#include "win/FloatContainer.h"
#include "win/Form.h"
#include "win/IconList.h"
#include "win/Tool.h"
#include "win/ToolItem.h"
#include "win/Group.h"
#include "win/Label.h"
#include "win/ListBox.h"
#include "win/TabControl.h"
#include "win/TabPage.h"
#include "win/TextBox.h"
#include "win/WinText.h"

using namespace kq;
using namespace kq::win;

namespace {

// Height is fixed at 26, so callers give only position and width. The button comes back without a
// parent; the caller still has to pass it to an AddChild.
Button* NewButton(const wchar* name, const wchar* text, int x, int y, int w) {
    Button* b = new Button();
    b->SetName(name);
    b->SetText(text);
    b->SetBoundsAndLayout(x, y, w, 26);
    return b;
}

Label* NewLabel(const wchar* text, int x, int y, int w, int h) {
    Label* l = new Label();
    l->SetText(text);
    l->SetBoundsAndLayout(x, y, w, h);
    return l;
}

TextBox* NewEdit(const wchar* text, int x, int y, int w) {
    TextBox* e = new TextBox();
    e->SetText(text);
    e->SetBoundsAndLayout(x, y, w, 24);
    return e;
}

// Ends with the value given to EndDialog, which DemoForm::OnOpenDialog receives from ShowModal and
// prints.
class AskDialog : public Dialog {
public:
    AskDialog() {
        SetText(u"Framework dialog");
        SetBoundsAndLayout(0, 0, 320, 150);
        AddChild(NewLabel(u"A dialog made from an in-memory template.", 16, 16, 270, 20));
        AddChild(NewLabel(u"OK ends it with 1; the close box with 0.", 16, 40, 260, 20));
        Button* ok = NewButton(u"btnOK", u"OK", 100, 76, 90);
        ok->Click.Add(EventHandler(this, &AskDialog::OnOk));
        AddChild(ok);
    }
    void OnOk(Object*, WinMessage*) { EndDialog(1); }
};

// A drop-down menu of two entries for a tool item: a plain system popup.
class DemoDropDown : public DropDownMenu {
public:
    DemoDropDown() : menu(CreatePopupMenu()) {
        // TEXT and AppendMenu both follow the build's character width, so the entries compile in
        // the wide and the narrow build. The numbers 1 and 2 are the command ids sent when an
        // entry is chosen.
        AppendMenu(menu, MF_STRING, 1, TEXT("Undo typing"));
        AppendMenu(menu, MF_STRING, 2, TEXT("Undo paste"));
    }
    // The system frees only menus that are attached to a window, so this popup has to be destroyed
    // by hand.
    ~DemoDropDown() override { DestroyMenu(menu); }
    int GetEntryCount() override { return GetMenuItemCount(menu); }
    void ShowAt(Control* owner, int x, int y) override {
        // Takes screen coordinates and returns only once the popup has closed. Without
        // TPM_RETURNCMD the choice arrives at the owner's window as a WM_COMMAND.
        TrackPopupMenu(menu, TPM_LEFTBUTTON, x, y, 0, owner->GetHandle(), nullptr);
    }
    void ClickFirstEntry() override {}
    HMENU menu;
};

// A null text leaves the item with its icon alone, as for Redo and Delete. "Fix tools" is the
// reverse case: a text with a null icon list.
ToolItem* NewToolItem(const wchar* name, const wchar* text, IconList* icons, int icon) {
    ToolItem* item = new ToolItem();
    item->SetName(name);
    if (text) item->SetText(text);
    item->SetImage(icons, icon);
    return item;
}

// The constructor builds the whole tree of menus, tools, pages and fields; OnCreate then fills the
// lists. Controls that a handler, a timer callback or WinMain needs later are kept in the fields
// at the end, the others are reached only through their parents.
class DemoForm : public Form {
public:
    DemoForm() : icons(16, 16) {
        // The same numbers serve twice: as resources to load here and as the icon argument of
        // SetImage, AddMenu and NewToolItem. An icon used by a new item has to be added to this
        // list first.
        const int numbers[] = {101, 102, 103, 104, 105, 110, 121, 122};
        for (int n : numbers) icons.AddResource(n);
        SetText(u"qvTarvik window framework");
        SetImage(&icons, 101);
        SetBoundsAndLayout(60, 60, 560, 360);
        // The positions below fit into 550 by 330: the tabs and the Exit button both end at 542 (8
        // + 534 and 452 + 90), and the button's lower edge is at 288 + 26 = 314.
        SetLayoutSize(550, 330);

        // the menu bar, first of the tools: owner-drawn popups with icons,
        // shortcuts, separators and checks
        menu.SetName(u"mainMenu");
        menu.SetOwnerDraw(true);
        MenuItem* file = AddMenu(&menu, u"menuFile", u"&File");
        AddMenu(file, u"menuMinWin", u"&Minimise", 0, 0x14D, &DemoForm::OnMinimise);
        AddMenu(file, u"sep1", u"-");
        MenuItem* quit = AddMenu(file, u"menuExit", u"E&xit", 102, 0x151, &DemoForm::OnExit);
        quit->SetTips(u"Exit the demo");
        quit->SetTipsExt(u"Exit the demo. The window closes and the program ends.");
        MenuItem* editMenu = AddMenu(&menu, u"menuEdit", u"&Edit");
        AddMenu(editMenu, u"menuUnDo", u"&Undo", 122, 0x15A);
        AddMenu(editMenu, u"menuReDo", u"&Redo", 121, 0x159);
        AddMenu(editMenu, u"sep2", u"-");
        AddMenu(editMenu, u"menuCut", u"Cu&t", 104, 0x158);
        AddMenu(editMenu, u"menuCopy", u"&Copy", 103, 0x143);
        AddMenu(editMenu, u"menuPaste", u"&Paste", 105, 0x156);
        MenuItem* del = AddMenu(editMenu, u"menuDel", u"&Delete", 110, 0x2E);
        del->SetEnabled(false);
        MenuItem* view = AddMenu(&menu, u"menuView", u"&View");
        menuStatus = AddMenu(view, u"menuStatusBar", u"Status &Bar", 0, 0, &DemoForm::OnToggleStatus);
        // The check mark is the state that OnToggleStatus flips and then applies, so it starts
        // set: the first choice turns it to false and hides the bar.
        menuStatus->SetChecked(true);
        menuTips = AddMenu(view, u"menuTips", u"Show/Hide &Tips", 0, 0, &DemoForm::OnToggleTips);
        menuTips->SetChecked(true);
        MenuItem* help = AddMenu(&menu, u"menuHelp", u"&Help");
        AddMenu(help, u"menuAbout", u"&About the demo...", 101, 0x70, &DemoForm::OnOpenDialog);
        bar = new Menubar();
        bar->SetName(u"mainMenuBar");
        bar->SetMinSize(0, 23);
        bar->SetAllowedSides(kSideTop | kSideBottom | kSideFloat);
        bar->SetBreak(true);
        // The bar gets the address of a member, so the menu must live as long as the bar uses it.
        bar->SetMenu(&menu);
        AddTool(bar);

        // a docked tool bar of commands and a floating one of edit commands
        Tool* comm = new Tool();
        comm->SetName(u"commTool");
        comm->SetText(u"Commands");
        comm->SetMinSize(0, 25);
        ToolItem* exit = NewToolItem(u"toolExit", u"Exit", &icons, 102);
        exit->Click.Add(EventHandler(this, &DemoForm::OnExit));
        comm->AddChild(exit);
        ToolItem* sep = new ToolItem();
        sep->SetOptions(kToolSeparator);
        comm->AddChild(sep);
        ToolItem* undo = NewToolItem(u"toolUndo", u"Undo", &icons, 122);
        undo->SetDropDownMenu(&undoMenu);
        comm->AddChild(undo);
        comm->AddChild(NewToolItem(u"toolRedo", nullptr, &icons, 121));
        comm->AddChild(NewToolItem(u"toolDel", nullptr, &icons, 110));
        fix = NewToolItem(u"toolFix", u"Fix tools", nullptr, 0);
        fix->SetOptions(kToolCheckStyle);
        fix->Click.Add(EventHandler(this, &DemoForm::OnFix));
        comm->AddChild(fix);
        AddTool(comm);

        Tool* edit = new Tool();
        edit->SetName(u"editTool");
        edit->SetText(u"Edit");
        edit->SetMinSize(0, 25);
        edit->SetDockSide(kSideFloat);
        // The form starts at 60 and is 560 wide, so it ends at 620; starting at 640 leaves a gap
        // of 20.
        edit->GetFloatContainer()->SetBoundsAndLayout(640, 80, 100, 31);  // beside the form
        edit->AddChild(NewToolItem(u"toolCopy", nullptr, &icons, 103));
        edit->AddChild(NewToolItem(u"toolCut", nullptr, &icons, 104));
        edit->AddChild(NewToolItem(u"toolPaste", nullptr, &icons, 105));
        AddTool(edit);
        tabs = new TabControl();
        tabs->SetBoundsAndLayout(8, 8, 534, 270);
        // Anchored to all four edges, the tabs grow and shrink with the form, while the Exit
        // button, anchored to the bottom and right only, keeps its size and follows the corner.
        tabs->SetAnchor(kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
        tabs->SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_OWNERDRAWFIXED);  // tabs drawn by the framework

        TabPage* main = new TabPage();
        main->SetText(u"Main");
        main->AddChild(NewLabel(u"Folder:", 12, 16, 60, 20));
        main->AddChild(NewEdit(u"C:\\projects\\source", 76, 12, 250));
        Button* open = NewButton(u"btnDialog", u"Open dialog...", 12, 52, 130);
        open->Click.Add(EventHandler(this, &DemoForm::OnOpenDialog));
        main->AddChild(open);
        result = NewLabel(u"No dialog shown yet.", 12, 92, 300, 20);
        main->AddChild(result);
        // The order of the AddPage calls fixes the page indexes: WinMain selects 1 for "options"
        // and 2 for "controls", so a page inserted earlier would shift both.
        tabs->AddPage(main);

        TabPage* options = new TabPage();
        options->SetText(u"Options");
        options->AddChild(NewLabel(u"The second page: shown when its tab is selected.", 12, 16, 380, 20));
        tabs->AddPage(options);

        TabPage* page = new TabPage();
        page->SetText(u"Controls");
        page->AddChild(NewLabel(u"Folders:", 12, 12, 120, 16));
        folders = new ListBox();
        folders->SetBoundsAndLayout(12, 30, 200, 80);
        page->AddChild(folders);
        page->AddChild(NewLabel(u"File types:", 224, 12, 120, 16));
        types = new CheckListBox();
        // Three-state boxes take the check values 0, 1 and 2; OnCreate uses all three.
        types->SetCheckStyle(BS_AUTO3STATE);
        types->SetBoundsAndLayout(224, 30, 150, 110);
        page->AddChild(types);
        Group* group = new Group();
        group->SetText(u"Options");
        group->SetBoundsAndLayout(386, 24, 128, 116);
        const wchar* boxes[] = {u"Subfolders", u"Skip hidden", u"Open report"};
        for (int i = 0; i < 3; ++i) {
            CheckBox* box = new CheckBox();
            box->SetText(boxes[i]);
            box->SetChecked(i != 1);
            // Positions count from the group's corner, not the page's. The boxes land at 22, 50
            // and 78, and the last ends at 78 + 18 = 96, inside the group's height of 116.
            box->SetBoundsAndLayout(10, 22 + 28 * i, 110, 18);
            group->AddChild(box);
        }
        page->AddChild(group);
        page->AddChild(NewLabel(u"Template:", 12, 122, 120, 16));
        templates = new ComboBox();
        templates->SetKind(kComboDropDownList);
        // For a drop-down list, Win32 counts the opened list in the height. The 120 therefore
        // reaches to 260 only while the list is open, and the closed field leaves room for the
        // notes at 172.
        templates->SetBoundsAndLayout(12, 140, 200, 120);
        page->AddChild(templates);
        notes = new TextBox();
        notes->SetMultiLine(true, false, true);
        notes->SetText(u"A multi-line text box: long lines wrap,\r\nTab types a tab.");
        notes->SetBoundsAndLayout(12, 172, 362, 48);
        page->AddChild(notes);
        page->AddChild(NewButton(u"btnAdd", u"Add folder", 386, 150, 128));
        tabs->AddPage(page);
        AddChild(tabs);

        Button* exitButton = NewButton(u"btnExit", u"Exit", 452, 288, 90);
        exitButton->SetAnchor(kEdgeBottom | kEdgeRight);
        exitButton->Click.Add(EventHandler(this, &DemoForm::OnExit));
        exitButton->SetTips(u"Close the demo window");
        exitButton->SetTipsExt(u"Closes the demo window. The tip shows this longer text; the status bar shows the short one.");
        AddChild(exitButton);
        open->SetTips(u"Open the framework dialog");

        // the status bar: a spring that carries the messages, separators, two small fields
        status = new StatusBar();
        status->SetName(u"statusbar");
        const wchar* fields[] = {u"Ready.", nullptr, u"    ", nullptr, u"NUM"};
        // The tests on i are tied to the order of the array: 0 is the spring, 2 the disabled blank
        // field, 4 the one sized to its text. A null entry becomes a separator, whereas the field
        // of four spaces is a real item.
        for (int i = 0; i < 5; ++i) {
            StatusItem* item = new StatusItem();
            if (fields[i]) item->SetText(fields[i]);
            else item->SetSeparator(true);
            if (i == 0) item->SetSizeMode(kStatusSpring);
            if (i == 2) item->SetEnabled(false);
            if (i == 4) item->SetSizeMode(kStatusAutoSize);
            status->AddChild(item);
        }
        SetStatusBar(status);
    }
    // A template because the parent is either the MainMenu or another MenuItem, and both offer
    // AddItem. The item is returned so that it can be the next parent: the result for "menuFile"
    // receives "menuExit". An icon of 0 sets no image, and a null handler leaves Click without a
    // listener.
    template <class Parent>
    MenuItem* AddMenu(Parent* parent, const wchar* name, const wchar* text, int icon = 0, int shortcut = 0,
                      void (DemoForm::*handler)(Object*, WinMessage*) = nullptr) {
        MenuItem* item = new MenuItem(name, text, shortcut);
        if (icon) item->SetImage(&icons, icon);
        if (handler) item->Click.Add(EventHandler(this, handler));
        parent->AddItem(item);
        return item;
    }
    void OnMinimise(Object*, WinMessage*) { SetShowState(SW_SHOWMINIMIZED); }
    void OnToggleStatus(Object*, WinMessage*) {
        menuStatus->SetChecked(!menuStatus->GetChecked());
        status->SetVisible(menuStatus->GetChecked());
    }
    void OnToggleTips(Object*, WinMessage*) {
        menuTips->SetChecked(!menuTips->GetChecked());
        Tip::Get()->SetEnabled(menuTips->GetChecked());
    }
    // Neither argument is used, which lets OpenLater call this with nulls. The dialog is made on
    // the first call and the same object is shown again on later ones.
    void OnOpenDialog(Object*, WinMessage*) {
        if (!dialog) {
            dialog = new AskDialog();
            AddOwned(dialog);
        }
        dialog->Centre();
        // Returns only after the dialog has ended, so the label changes afterwards; OK gives "The
        // dialog returned 1."
        int r = dialog->ShowModal();
        Str text(kCodePageUtf16, 0);
        text.Format(u"The dialog returned %d.", r);
        result->SetText(text);
    }
    // Lists hold their items in the window only: filled once it exists.
    void OnCreate(WinMessage& m) override {
        // The base class does its part of the creation first; the lists are filled after it.
        Form::OnCreate(m);
        for (const wchar* f : {u"C:\\projects\\source\\", u"D:\\work\\lib\\"}) folders->AddItem(f);
        folders->SetSelectedIndex(0);
        const wchar* names[] = {u"C/C++", u"C#", u"Java", u"HTML", u"Python"};
        for (int i = 0; i < 5; ++i) {
            types->AddItem(names[i]);
            // Gives 1, 0, 1, 2, 1: C/C++, Java and Python are checked, C# is clear and HTML shows
            // the third state.
            types->SetCheck(i, i == 3 ? 2 : (i % 2 == 0 ? 1 : 0));
        }
        types->SetSelectedIndex(1);
        for (const wchar* t : {u"Standard", u"Summary only"}) templates->AddItem(t);
        templates->SetSelectedIndex(0);
    }
    // Posted, not sent, so the click handler returns before the window starts to close. The close
    // then takes the same way as one from the close box.
    void OnExit(Object*, WinMessage*) { PostMessage(mHwnd, WM_CLOSE, 0, 0); }
    void OnFix(Object*, WinMessage*) { SetToolMode(fix->GetChecked() ? kToolModeFixed : kToolModeMovable); }

    // The icons, the menu and undoMenu are held by value and other controls are given their
    // addresses. C++ destroys these members before the Form base, so nothing in the base's
    // destruction may use them.
    IconList icons;
    MainMenu menu;
    Menubar* bar = nullptr;
    MenuItem* menuStatus = nullptr;
    MenuItem* menuTips = nullptr;
    StatusBar* status = nullptr;
    DemoDropDown undoMenu;
    ToolItem* fix = nullptr;
    TabControl* tabs = nullptr;
    Label* result = nullptr;
    ListBox* folders = nullptr;
    CheckListBox* types = nullptr;
    ComboBox* templates = nullptr;
    TextBox* notes = nullptr;
    AskDialog* dialog = nullptr;
};

// A timer callback has no parameter for an object of the caller's, so it finds the form here. Null
// means there is no form to act on, and both callbacks check for it.
DemoForm* gForm = nullptr;
// Index of the menu bar item to open, 0 for File and 1 for Edit; MenuLater reads it when the timer
// fires.
int gMenuIndex = 0;

void CALLBACK OpenLater(HWND, UINT, UINT_PTR id, DWORD) {
    // Makes the timer fire once. It must come before the dialog opens: ShowModal keeps handling
    // messages, so a live timer would call this again while the dialog is up.
    KillTimer(nullptr, id);
    if (gForm) gForm->OnOpenDialog(nullptr, nullptr);
}

// Opens a popup of the menu bar by itself (for a look at the owner-drawn items).
void CALLBACK MenuLater(HWND, UINT, UINT_PTR id, DWORD) {
    // Stopped first for the same reason as in OpenLater, as an open menu goes on dispatching timer
    // messages.
    KillTimer(nullptr, id);
    if (gForm) gForm->bar->OpenItem(gMenuIndex);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    App::SetInstance(instance);
    App::SetAppInfo(u"qvTarvikDemo", u"Ver 0.1");
    DemoForm* form = new DemoForm();
    gForm = form;
    // WinMain gets a narrow command line in both builds, so strstr fits either. Words are found
    // anywhere in it and can be combined, such as "fixed controls". With a null window the system
    // picks the timer id, which the callback receives and kills.
    if (cmdLine && std::strstr(cmdLine, "dialog")) SetTimer(nullptr, 0, 800, OpenLater);
    if (cmdLine && std::strstr(cmdLine, "options")) form->tabs->Select(1);
    if (cmdLine && std::strstr(cmdLine, "fixed")) {
        // Sets the button and the mode together, the pair that OnFix keeps in step on a click.
        form->fix->SetChecked(true);
        form->SetToolMode(kToolModeFixed);
    }
    if (cmdLine && std::strstr(cmdLine, "controls")) form->tabs->Select(2);
    // "menu" opens the File menu after a moment, "editmenu" the Edit menu
    if (cmdLine && std::strstr(cmdLine, "editmenu")) gMenuIndex = 1;
    // "editmenu" contains "menu", so this test starts the timer for both words; only the index set
    // above tells them apart.
    if (cmdLine && std::strstr(cmdLine, "menu")) SetTimer(nullptr, 0, 1000, MenuLater);
    App::Run(form);
    // Cleared before the form goes away, so a callback that still runs finds null instead of a
    // dead form.
    gForm = nullptr;
    // Runs while the object is still complete, members included; the delete after it takes the
    // members apart first.
    form->Dispose();
    delete form;
    return 0;
}
