#include "win/App.h"

#include "core/Exception.h"
#include "settings/Config.h"
#include "win/Control.h"
#include "win/Form.h"
#include "win/Menu.h"
#include "win/Painter.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

bool sRunning = false;
App* sApp = nullptr;
HINSTANCE sInstance = nullptr;
DWORD sTlsSlot = TLS_OUT_OF_INDEXES;
const wchar* sAppName = u"kqProj";
const wchar* sAppVersion = u"Ver 1.0 build 20061116";
int sLoopDepth = 0;
bool sQuit = false;
HANDLE sShareMap = nullptr;
void* sShareView = nullptr;
WinMap* sWins = nullptr;
MenuMap* sMenus = nullptr;
WinMap* sDrag = nullptr;
Painter* sPainter = nullptr;
Control* sTip = nullptr;

// The whole keyboard block, up to and including WM_UNICHAR (0x109): older
// headers end WM_KEYLAST at 0x108, so the bound is spelled out.
bool IsKeyMessage(UINT msg) { return msg >= 0x100 && msg <= 0x109; }

} // namespace

// The process's application object; every window of the framework needs it.
App theApp;

App::App() {
    if (sRunning) {
        const wchar* text = u"App::App, ERROR! An instance of App (or a class derrived from App) is already running";
        LogFatal(text);
        throw UserException(text);
    }
    sRunning = true;
    sApp = this;
    sInstance = GetModuleHandle(nullptr);
    sTlsSlot = TlsAlloc();
    if (sTlsSlot == TLS_OUT_OF_INDEXES) throw UserException(u"App::App, Failed to allocate TLS Index");
    if (!TlsGetValue(sTlsSlot)) TlsSetValue(sTlsSlot, new AppThreadState());
    GetWins();
    GetMenus();
    GetDragTargets();
}

App::~App() {
    bool failed = false;
    try {
        if (sTip) {
            Control* tip = sTip;
            sTip = nullptr;
            tip->Dispose();
            delete tip;
        }
        if (sWins) {
            // A control owns its children, so the object deleted is the top
            // of the window's tree: that deletes the child once, through its
            // parent, and never leaves a parent holding a deleted child. Every
            // destroyed window leaves the map; the last entry left is next.
            while (sWins->GetCount() > 0) {
                int last = sWins->GetCount() - 1;
                HWND hwnd = sWins->GetKey(last);
                Control* c = sWins->GetValue(last);
                while (c->GetParent()) c = c->GetParent();
                c->Dispose();
                delete c;
                int at = sWins->IndexOf(hwnd);
                if (at >= 0) sWins->RemoveAt(at);
            }
            delete sWins;
            sWins = nullptr;
        }
        if (sMenus) {
            // A menu owns its items and each built item is registered too: the
            // object deleted is the top of the entry's tree, whose destruction
            // destroys every handle below it and takes them off the registry.
            while (sMenus->GetCount() > 0) {
                int last = sMenus->GetCount() - 1;
                HMENU handle = sMenus->GetKey(last);
                Menu* menu = static_cast<Menu*>(sMenus->GetValue(last));
                while (menu->GetParentMenu()) menu = menu->GetParentMenu();
                delete menu;
                int at = sMenus->IndexOf(handle);
                if (at >= 0) {
                    sMenus->RemoveAt(at);
                    if (IsMenu(handle)) DestroyMenu(handle);
                }
            }
            delete sMenus;
            sMenus = nullptr;
        }
        delete sDrag;
        sDrag = nullptr;
        delete sPainter;
        sPainter = nullptr;
        DestroyConfig();  // writes the settings when they changed
    } catch (...) {
        failed = true;
    }
    if (sTlsSlot != TLS_OUT_OF_INDEXES) {
        delete static_cast<AppThreadState*>(TlsGetValue(sTlsSlot));
        TlsSetValue(sTlsSlot, nullptr);
        TlsFree(sTlsSlot);
        sTlsSlot = TLS_OUT_OF_INDEXES;
    }
    if (sShareView) UnmapViewOfFile(sShareView);
    if (sShareMap) CloseHandle(sShareMap);
    sShareView = nullptr;
    sShareMap = nullptr;
    sRunning = false;
    sApp = nullptr;
    // A destructor must not throw during static destruction; the failure is logged.
    if (failed) LogFatal(u"App::~App, ERROR! while DestroyWindow all windows.");
}

App* App::Get() { return sApp; }
void App::SetInstance(HINSTANCE instance) { sInstance = instance; }
HINSTANCE App::GetInstance() { return sInstance; }

void App::SetAppInfo(const wchar* name, const wchar* version) {
    sAppName = name;
    sAppVersion = version;
}
const wchar* App::GetAppName() { return sAppName; }
const wchar* App::GetAppVersion() { return sAppVersion; }

Str App::GetAppTitle() {
    Str title(sAppName ? sAppName : u"");
    title.Append(u"(");
    if (sAppVersion) title.Append(sAppVersion);
    title.Append(u")");
    return title;
}

void* App::GetShareMemory() {
    if (sShareView) return sShareView;
    WinText name(sAppName);
    if (!sShareMap) sShareMap = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!sShareMap) {
        sShareMap = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kShareSize, name);
        if (!sShareMap) {
            const wchar* text = u"App::GetShareMemory(), ERROR for CreateFileMapping";
            LogFatal(text);
            throw UserException(text);
        }
    }
    sShareView = MapViewOfFile(sShareMap, FILE_MAP_ALL_ACCESS, 0, 0, kShareSize);
    return sShareView;
}

void App::Run(Form* form) {
    if (sLoopDepth > 0) {
        const wchar* text = u"[App::Run(Form* form)]Window is running.";
        LogFatal(text);
        throw UserException(text);
    }
    if (!form->GetHandle()) form->CreateHandle();
    AppThreadState* ts = GetThreadState();
    ts->mMainForm = form->GetHandle();
    if (void* block = GetShareMemory()) *static_cast<HWND*>(block) = form->GetHandle();
    if (form->GetVisible()) form->SetVisible(true);
    form->Update();
    form->ClearModalEnd();
    RunLoop(form->GetModalEndFlag());
}

void App::RunLoop(const volatile bool* stop) {
    ++sLoopDepth;
    sQuit = false;
    for (;;) {
        bool got;
        try {
            got = PumpMessage();
        } catch (...) {
            // an exception ends this loop; the loops around it go on counting right
            if (sLoopDepth > 0) --sLoopDepth;
            throw;
        }
        if (!got) {
            // The quit message ends this loop and every loop around it: hand
            // it on to the next outer loop. The outermost loop keeps it, so no
            // stray quit message outlives the loops.
            bool outer = sLoopDepth > 1;
            sLoopDepth = 0;
            if (outer) PostQuitMessage(0);
            return;
        }
        if ((stop && *stop) || sQuit) {
            if (sLoopDepth > 0) --sLoopDepth;
            sQuit = false;
            return;
        }
    }
}

bool App::DoEvents() {
    MSG peek;
    while (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PumpMessage()) {
            sLoopDepth = 0;
            PostQuitMessage(0);
            return false;
        }
    }
    return true;
}

bool App::PumpMessage() {
    AppThreadState* ts = GetThreadState();
    MSG& msg = ts->mMsg;
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) return false;
    MSG copy = msg;  // nested loops reuse the thread's buffer
    if (!PreTranslateMessage(copy)) {
        TranslateMessage(&copy);
        DispatchMessage(&copy);
    }
    RethrowPendingError();
    return true;
}

bool App::PreTranslateMessage(MSG& msg) {
    int key = 0;
    Control* form = nullptr;
    if (IsKeyMessage(msg.message)) {
        key = static_cast<int>(msg.wParam);
        if (GetKeyState(VK_CONTROL) < 0) key += kKeyCtrl;
        if (GetKeyState(VK_SHIFT) < 0) key += kKeyShift;
        if (msg.lParam & (1 << 29)) key += kKeyAlt;
        form = GetActiveFormControl();
        if (form && form->ProcessMnemonic(msg, key)) return true;
    }
    Control* target = nullptr;
    for (HWND h = msg.hwnd; h; h = GetParent(h)) {
        target = FindControl(h);
        if (target) break;
    }
    if (target && target->PreProcessMessage(msg, key)) return true;
    if (key != 0 && form && form != target && form->PreProcessMessage(msg, key)) return true;
    return false;
}

void App::Quit() {
    if (HWND console = static_cast<HWND>(GetConsoleWindow())) ShowWindow(console, SW_HIDE);
    sQuit = true;
    PostQuitMessage(0);
}

HWND App::GetActiveFormWindow() {
    AppThreadState* ts = GetThreadState();
    if (ts->mActiveForm && IsWindow(ts->mActiveForm)) return ts->mActiveForm;
    if (ts->mMainForm && IsWindow(ts->mMainForm)) return ts->mMainForm;
    return GetActiveWindow();
}

Control* App::GetActiveFormControl() {
    HWND h = GetActiveFormWindow();
    return h ? FindControl(h) : nullptr;
}

AppThreadState* App::GetThreadState() {
    if (sTlsSlot == TLS_OUT_OF_INDEXES) {
        // Before the application object exists (or after it is gone) there is
        // no slot; one record serves so callers never see none.
        static AppThreadState orphan;
        return &orphan;
    }
    AppThreadState* ts = static_cast<AppThreadState*>(TlsGetValue(sTlsSlot));
    if (!ts) {
        ts = new AppThreadState();
        TlsSetValue(sTlsSlot, ts);
    }
    return ts;
}

WinMap& App::GetWins() {
    if (!sWins) sWins = new WinMap(true, false, true, 0, 1.3);
    return *sWins;
}

MenuMap& App::GetMenus() {
    if (!sMenus) sMenus = new MenuMap(true, false, true, 0, 1.3);
    return *sMenus;
}

WinMap& App::GetDragTargets() {
    if (!sDrag) sDrag = new WinMap(true, false, true, 0, 1.3);
    return *sDrag;
}

int App::GetLoopDepth() { return sLoopDepth; }

Control* App::GetTip() { return sTip; }
void App::SetTip(Control* tip) { sTip = tip; }
Painter* App::GetPainter() {
    if (!sPainter) sPainter = new Painter();
    return sPainter;
}
void App::SetPainter(Painter* painter) {
    if (painter != sPainter) delete sPainter;
    sPainter = painter;
}

} // namespace win
} // namespace kq
