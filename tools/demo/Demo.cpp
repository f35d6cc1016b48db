// A small window built with the framework: a form with a tab control of two
// pages and a dialog that opens modally. Run it under Wine:
//   tools/wine-run build/win/kq_demo.exe          (or kq_demoA.exe, the narrow build)
// With the argument "dialog" it opens the dialog by itself after a moment.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "win/App.h"
#include "win/Dialog.h"
#include "win/Form.h"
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

class DemoForm : public Form {
public:
    DemoForm() {
        SetText(u"qvTarvik window framework");
        SetBoundsAndLayout(60, 60, 480, 340);
        SetLayoutSize(470, 310);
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
    App::Run(form);
    gForm = nullptr;
    form->Dispose();
    delete form;
    return 0;
}
