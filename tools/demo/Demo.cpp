// A small window built with the framework: a form with a tab control of two
// pages, two tool bars with the program's icons (one docked, one floating)
// and a dialog that opens modally. Run it under Wine:
//   tools/wine-run build/win/kq_demo.exe          (or kq_demoA.exe, the narrow build)
// With the argument "dialog" it opens the dialog by itself after a moment;
// "fixed" starts with the tool bars fixed in place.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "win/App.h"
#include "win/Dialog.h"
#include "win/FloatContainer.h"
#include "win/Form.h"
#include "win/IconList.h"
#include "win/Tool.h"
#include "win/ToolItem.h"
#include "win/TabControl.h"
#include "win/TabPage.h"
#include "win/WinText.h"

using namespace kq;
using namespace kq::win;

namespace {

// A push button of the system class; its click notification becomes Click.
class DemoButton : public Control {
public:
    DemoButton(const wchar* name, const wchar* text, int x, int y, int w) {
        SetWindowClass(u"Button");
        SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
        SetName(name);
        SetText(text);
        SetBoundsAndLayout(x, y, w, 26);
    }
    void OnCommand(WinMessage& m) override {
        if (HIWORD(m.wParam) == BN_CLICKED) OnClick(m);
    }
};

Control* NewStatic(const wchar* text, int x, int y, int w, int h) {
    Control* c = new Control();
    c->SetWindowClass(u"Static");
    c->SetStyle(WS_CHILD | WS_VISIBLE);
    c->SetText(text);
    c->SetBoundsAndLayout(x, y, w, h);
    return c;
}

Control* NewEdit(const wchar* text, int x, int y, int w) {
    Control* c = new Control();
    c->SetWindowClass(u"Edit");
    c->SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    c->SetText(text);
    c->SetBoundsAndLayout(x, y, w, 24);
    return c;
}

class AskDialog : public Dialog {
public:
    AskDialog() {
        SetText(u"Framework dialog");
        SetBoundsAndLayout(0, 0, 320, 150);
        AddChild(NewStatic(u"A dialog made from an in-memory template.", 16, 16, 270, 20));
        AddChild(NewStatic(u"OK ends it with 1; the close box with 0.", 16, 40, 260, 20));
        DemoButton* ok = new DemoButton(u"btnOK", u"OK", 100, 76, 90);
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
        SetBoundsAndLayout(60, 60, 480, 340);
        SetLayoutSize(470, 310);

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
        edit->GetFloatContainer()->SetBoundsAndLayout(420, 120, 100, 31);
        edit->AddChild(NewToolItem(u"toolCopy", nullptr, &icons, 103));
        edit->AddChild(NewToolItem(u"toolCut", nullptr, &icons, 104));
        edit->AddChild(NewToolItem(u"toolPaste", nullptr, &icons, 105));
        AddTool(edit);
        tabs = new TabControl();
        tabs->SetBoundsAndLayout(8, 8, 454, 250);
        tabs->SetAnchor(kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
        tabs->SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_OWNERDRAWFIXED);  // tabs drawn by the framework

        TabPage* main = new TabPage();
        main->SetText(u"Main");
        main->AddChild(NewStatic(u"Folder:", 12, 16, 60, 20));
        main->AddChild(NewEdit(u"C:\\projects\\source", 76, 12, 250));
        DemoButton* open = new DemoButton(u"btnDialog", u"Open dialog...", 12, 52, 130);
        open->Click.Add(EventHandler(this, &DemoForm::OnOpenDialog));
        main->AddChild(open);
        result = NewStatic(u"No dialog shown yet.", 12, 92, 300, 20);
        main->AddChild(result);
        tabs->AddPage(main);

        TabPage* options = new TabPage();
        options->SetText(u"Options");
        options->AddChild(NewStatic(u"The second page: shown when its tab is selected.", 12, 16, 380, 20));
        tabs->AddPage(options);
        AddChild(tabs);

        DemoButton* quit = new DemoButton(u"btnExit", u"Exit", 372, 268, 90);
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
    void OnExit(Object*, WinMessage*) { PostMessage(mHwnd, WM_CLOSE, 0, 0); }
    void OnFix(Object*, WinMessage*) { SetToolMode(fix->GetChecked() ? kToolModeFixed : kToolModeMovable); }

    IconList icons;
    DemoDropDown undoMenu;
    ToolItem* fix = nullptr;
    TabControl* tabs = nullptr;
    Control* result = nullptr;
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
    App::Run(form);
    gForm = nullptr;
    form->Dispose();
    delete form;
    return 0;
}
