// A small window built with the framework: a form with a tab control of
// pages, two tool bars with the program's icons (one docked, one floating)
// and a dialog that opens modally. Run it under Wine:
//   tools/wine-run build/win/kq_demo.exe          (or kq_demoA.exe, the narrow build)
// With the argument "dialog" it opens the dialog by itself after a moment;
// "options" and "controls" start on the second and third page; "fixed"
// starts with the tool bars fixed in place.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "win/App.h"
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
        AppendMenu(menu, MF_STRING, 1, TEXT("Undo typing"));
        AppendMenu(menu, MF_STRING, 2, TEXT("Undo paste"));
    }
    ~DemoDropDown() override { DestroyMenu(menu); }
    int GetEntryCount() override { return GetMenuItemCount(menu); }
    void ShowAt(Control* owner, int x, int y) override {
        TrackPopupMenu(menu, TPM_LEFTBUTTON, x, y, 0, owner->GetHandle(), nullptr);
    }
    void ClickFirstEntry() override {}
    HMENU menu;
};

ToolItem* NewToolItem(const wchar* name, const wchar* text, IconList* icons, int icon) {
    ToolItem* item = new ToolItem();
    item->SetName(name);
    if (text) item->SetText(text);
    item->SetImage(icons, icon);
    return item;
}

class DemoForm : public Form {
public:
    DemoForm() : icons(16, 16) {
        const int numbers[] = {101, 102, 103, 104, 105, 110, 121, 122};
        for (int n : numbers) icons.AddResource(n);
        SetText(u"qvTarvik window framework");
        SetImage(&icons, 101);
        SetBoundsAndLayout(60, 60, 560, 360);
        SetLayoutSize(550, 330);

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
        edit->GetFloatContainer()->SetBoundsAndLayout(640, 80, 100, 31);  // beside the form
        edit->AddChild(NewToolItem(u"toolCopy", nullptr, &icons, 103));
        edit->AddChild(NewToolItem(u"toolCut", nullptr, &icons, 104));
        edit->AddChild(NewToolItem(u"toolPaste", nullptr, &icons, 105));
        AddTool(edit);
        tabs = new TabControl();
        tabs->SetBoundsAndLayout(8, 8, 534, 270);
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
            box->SetBoundsAndLayout(10, 22 + 28 * i, 110, 18);
            group->AddChild(box);
        }
        page->AddChild(group);
        page->AddChild(NewLabel(u"Template:", 12, 122, 120, 16));
        templates = new ComboBox();
        templates->SetKind(kComboDropDownList);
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

        Button* quit = NewButton(u"btnExit", u"Exit", 452, 288, 90);
        quit->SetAnchor(kEdgeBottom | kEdgeRight);
        quit->Click.Add(EventHandler(this, &DemoForm::OnExit));
        AddChild(quit);
    }
    void OnOpenDialog(Object*, WinMessage*) {
        if (!dialog) {
            dialog = new AskDialog();
            AddOwned(dialog);
        }
        dialog->Centre();
        int r = dialog->ShowModal();
        Str text(kCodePageUtf16, 0);
        text.Format(u"The dialog returned %d.", r);
        result->SetText(text);
    }
    // Lists hold their items in the window only: filled once it exists.
    void OnCreate(WinMessage& m) override {
        Form::OnCreate(m);
        for (const wchar* f : {u"C:\\projects\\source\\", u"D:\\work\\lib\\"}) folders->AddItem(f);
        folders->SetSelectedIndex(0);
        const wchar* names[] = {u"C/C++", u"C#", u"Java", u"HTML", u"Python"};
        for (int i = 0; i < 5; ++i) {
            types->AddItem(names[i]);
            types->SetCheck(i, i == 3 ? 2 : (i % 2 == 0 ? 1 : 0));
        }
        types->SetSelectedIndex(1);
        for (const wchar* t : {u"Standard", u"Summary only"}) templates->AddItem(t);
        templates->SetSelectedIndex(0);
    }
    void OnExit(Object*, WinMessage*) { PostMessage(mHwnd, WM_CLOSE, 0, 0); }
    void OnFix(Object*, WinMessage*) { SetToolMode(fix->GetChecked() ? kToolModeFixed : kToolModeMovable); }

    IconList icons;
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

DemoForm* gForm = nullptr;

void CALLBACK OpenLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (gForm) gForm->OnOpenDialog(nullptr, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    App::SetInstance(instance);
    App::SetAppInfo(u"qvTarvikDemo", u"Ver 0.1");
    DemoForm* form = new DemoForm();
    gForm = form;
    if (cmdLine && std::strstr(cmdLine, "dialog")) SetTimer(nullptr, 0, 800, OpenLater);
    if (cmdLine && std::strstr(cmdLine, "options")) form->tabs->Select(1);
    if (cmdLine && std::strstr(cmdLine, "fixed")) {
        form->fix->SetChecked(true);
        form->SetToolMode(kToolModeFixed);
    }
    if (cmdLine && std::strstr(cmdLine, "controls")) form->tabs->Select(2);
    App::Run(form);
    gForm = nullptr;
    form->Dispose();
    delete form;
    return 0;
}
