#include "win/Control.h"

#include <cstring>

#include "core/Exception.h"
#include "win/Geometry.h"
#include "win/IconList.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

// Control, window creation and destruction: class registration, the creation
// record, the thread-local creation hook that binds a new window to its object,
// and the errors kept while the system's frames are on the stack.

namespace {

// The window is forgotten by the map and by the thread's lookup cache together,
// so a reused handle never reaches a dead object.
void UnregisterWindow(HWND hwnd) {
    WinMap& wins = App::GetWins();
    int at = wins.IndexOf(hwnd);
    if (at >= 0) wins.RemoveAt(at);
    AppThreadState* ts = App::GetThreadState();
    if (ts->mLastHwnd == hwnd) {
        ts->mLastHwnd = nullptr;
        ts->mLastControl = nullptr;
    }
}

// An exception caught at the window procedure or the hook is kept here and
// thrown again once control is back in framework code, so it never unwinds
// through the system's frames.
Exception* sPendingError = nullptr;

} // namespace

void KeepPendingError(const Exception& e) {
    if (!sPendingError) sPendingError = new Exception(e);
}

void RethrowPendingError() {
    if (sPendingError) {
        Exception copy(*sPendingError);
        delete sPendingError;
        sPendingError = nullptr;
        throw copy;
    }
}

// ---- creation and destruction ----------------------------------------------

WNDPROC* Control::GetPrevWndProcRef() { return &mPrevWndProc; }

bool Control::PreCreateWindow(CREATESTRUCT& cs) {
    if (mCommonClasses > 0) {
        if (!KQ_DeferRegisterClass(kClassesClassic))
            LogWarn(u"[%s::PreCreateWindow]KQ_DeferRegisterClass,not OK!", mClassName ? mClassName : u"");
        KQ_DeferRegisterClass(mCommonClasses);
    }
    static const tchar kDefaultClass[] = TEXT("kqWnd");
    if (!cs.lpszClass || !cs.lpszClass[0]) cs.lpszClass = kDefaultClass;
    WNDCLASSEX wc;
    wc.cbSize = sizeof(wc);
    if (GetClassInfoEx(cs.hInstance, cs.lpszClass, &wc)) return true;
    std::memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = mClassStyle;
    wc.lpfnWndProc = DefWindowProc;  // every window is subclassed when it is created
    wc.hInstance = cs.hInstance;
    wc.hCursor = static_cast<HCURSOR>(LoadImage(nullptr, IDC_ARROW, IMAGE_CURSOR, 0, 0, LR_SHARED));
    if (!mBackBrush) mBackBrush = CreateSolidBrush(mBackColor);
    // The class keeps a brush of its own: the control's brush is replaced when
    // its colour changes and freed with the control, while the class outlives it.
    wc.hbrBackground = CreateSolidBrush(mBackColor);
    wc.lpszClassName = cs.lpszClass;
    wc.hIcon = GetIcon(kIconNormal);  // the control's icon, when it has one
    wc.hIconSm = wc.hIcon;
    if (!RegisterClassEx(&wc)) FailFatal(u"Control::PreCreateWindow, Failed to register Window Class.");
    return true;
}

void Control::OnNcDestroy(WinMessage& m) {
    LONG_PTR noted = GetWindowLongPtr(mHwnd, GWLP_WNDPROC);
    m.result = DefWndProc(m);
    m.handled = true;
    WNDPROC* prev = GetPrevWndProcRef();
    if (GetWindowLongPtr(mHwnd, GWLP_WNDPROC) == noted && *prev) {
        SetWindowLongPtr(mHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*prev));
        *prev = nullptr;
    }
    UnregisterWindow(mHwnd);
    mHwnd = nullptr;
    PostNcDestroy();
}

bool Control::PostNcDestroy() { return false; }

HFONT Control::CreateDefaultFont() {
    return CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, WinText(u"MS UI Gothic"));
}

void Control::OnNcCalcSize(WPARAM, LPARAM) {}

namespace {

HWND CreatePlainWindow(Control*, const CREATESTRUCT& cs) {
    return CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                          cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
}

// How the MDI client is asked to make a child: at its corner, in a size the
// child's own layout replaces.
constexpr DWORD kMdiChildStyle = WS_CHILD | WS_VISIBLE;
constexpr int kMdiChildSize = 100;

// A child of an MDI client is made by the client, which places and sizes it.
HWND CreateMdiChildWindow(Control*, const CREATESTRUCT& cs) {
    MDICREATESTRUCT mc;
    std::memset(&mc, 0, sizeof(mc));
    mc.szClass = cs.lpszClass;
    mc.szTitle = cs.lpszName;
    mc.hOwner = App::GetInstance();
    mc.x = 0;
    mc.y = 0;
    mc.cx = kMdiChildSize;
    mc.cy = kMdiChildSize;
    mc.style = kMdiChildStyle;
    return reinterpret_cast<HWND>(SendMessage(cs.hwndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
}

} // namespace

HWND Control::BeginCreate(const wchar* existsText, CREATESTRUCT& cs, LPCTSTR className, LPCTSTR title) {
    if (mHwnd) FailFatal(existsText);
    mPending = 0;
    CalcBounds(true);
    HWND parentWnd = ParentWindow();
    std::memset(&cs, 0, sizeof(cs));
    cs.dwExStyle = mExStyle;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = mVisible ? (mStyle | WS_VISIBLE) : (mStyle & ~WS_VISIBLE);
    cs.x = mBounds.left;
    cs.y = mBounds.top;
    cs.cx = Width(mBounds);
    cs.cy = Height(mBounds);
    cs.hwndParent = parentWnd;
    cs.hMenu = reinterpret_cast<HMENU>(mMenuOrId);
    cs.hInstance = App::GetInstance();
    return parentWnd;
}

HWND Control::CreateHooked(const CREATESTRUCT& cs, CreateCall create, bool& bound) {
    HookWindowCreate(this);
    HWND hwnd = create(this, cs);
    bound = UnhookWindowCreate(this);
    RethrowPendingError();
    return hwnd;
}

bool Control::CreateHandle() {
    WinText className(mClassName);
    WinText title(mText);
    CREATESTRUCT cs;
    HWND parentWnd = BeginCreate(u"Control::CreateHandle, Handle is created.", cs, className, title);
    if (!parentWnd) {
        // a window without a parent window cannot be a child window
        cs.style = (cs.style & ~WS_CHILD) | WS_POPUP;
    }
    cs.cx = Max(cs.cx, mMinSize.cx);
    cs.cy = Max(cs.cy, mMinSize.cy);
    bool mdiChild = !(mStyleOptions & kOptMdiClient) && mParent && (mParent->mStyleOptions & kOptMdiClient);
    if (mdiChild) cs.dwExStyle = 0;
    if (!PreCreateWindow(cs)) return PostNcDestroy();
    mStyle = cs.style;
    bool bound = false;
    HWND hwnd = CreateHooked(cs, mdiChild ? &CreateMdiChildWindow : &CreatePlainWindow, bound);
    bool result = bound ? true : PostNcDestroy();
    // A window the system refused before the hook saw it (an unknown class, a
    // bad parent) is a failure like any other, never a quiet false.
    if (!hwnd) FailFatal(u"Control::CreateHandle, error to create Window.");
    return result;
}

void Control::DestroyHandle() {
    if (!mHwnd) return;
    HWND hwnd = mHwnd;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (mHwnd) {
        UnregisterWindow(hwnd);
        mHwnd = nullptr;
    }
}

void Control::HookWindowCreate(Control* control) {
    AppThreadState* ts = App::GetThreadState();
    if (ts->mPendingCreate == control) return;
    if (!ts->mCreateHook) {
        ts->mCreateHook = SetWindowsHookEx(WH_CBT, StaticCBTProc, nullptr, GetCurrentThreadId());
        if (!ts->mCreateHook) FailFatal(u"Control::HookWindowCreate, SetWindowsHookEx Failed");
    }
    ts->mPendingCreate = control;
}

bool Control::UnhookWindowCreate(Control* control) {
    AppThreadState* ts = App::GetThreadState();
    if (ts->mCreateHook) {
        UnhookWindowsHookEx(ts->mCreateHook);
        ts->mCreateHook = nullptr;
    }
    if (ts->mPendingCreate == control) {
        ts->mPendingCreate = nullptr;
        return false;
    }
    return true;
}

LRESULT CALLBACK Control::StaticCBTProc(int code, WPARAM wParam, LPARAM lParam) {
    try {
        AppThreadState* ts = App::GetThreadState();
        HHOOK hook = ts->mCreateHook;
        if (code != HCBT_CREATEWND) return CallNextHookEx(hook, code, wParam, lParam);
        if (Control* c = ts->mPendingCreate) {
            HWND hwnd = reinterpret_cast<HWND>(wParam);
            c->mHwnd = hwnd;
            App::GetWins().Add(hwnd, c);
            WNDPROC old = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::StaticWindowProc)));
            if (old != &Control::StaticWindowProc) *c->GetPrevWndProcRef() = old;
            ts->mPendingCreate = nullptr;
        }
        // one window per installation: the hook goes as soon as it has served
        ts->mCreateHook = nullptr;
        if (hook) UnhookWindowsHookEx(hook);
        return CallNextHookEx(hook, code, wParam, lParam);
    } catch (Exception& e) {
        LogFatal(u"[Control::StaticCBTProc]Exception Error!");
        KeepPendingError(e);
        return 0;
    } catch (...) {
        LogFatal(u"[Control::StaticCBTProc]Error!");
        return 0;
    }
}

HWND Control::ParentWindow() const { return mParent ? mParent->mHwnd : nullptr; }

} // namespace win
} // namespace kq
