#include "win/Control.h"

#include <commctrl.h>

#include <cstring>

#include "core/Exception.h"
#include "settings/IniDoc.h"
#include "win/FormFrame.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
int Max(int a, int b) { return a > b ? a : b; }

[[noreturn]] void Fail(const wchar* text) {
    LogFatal(text);
    throw UserException(text);
}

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

unsigned MouseButtons(WPARAM keys) {
    unsigned b = 0;
    if (keys & MK_LBUTTON) b |= kMouseLeft;
    if (keys & MK_RBUTTON) b |= kMouseRight;
    if (keys & MK_MBUTTON) b |= kMouseMiddle;
    return b;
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

Control::Control()
    : mHwnd(nullptr), mAnchor(0), mDockFlags(kDockNone), mTabIndex(0), mMinPos{0, 0},
      mParent(nullptr), mChildHost(nullptr), mContextMenu(nullptr), mFont(nullptr),
      mBounds{0, 0, 75, 23}, mLayoutBounds{0, 0, 75, 23}, mClassName(u"kqWnd"),
      mStyle(WS_CHILD | WS_VISIBLE), mExStyle(0), mBehaviour(0), mStyleOptions(kOptContextToParent),
      mState(0), mTextFormat(DT_VCENTER | DT_SINGLELINE), mClassStyle(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
      mPosFlags(SWP_NOZORDER | SWP_FRAMECHANGED), mCommonClasses(0), mMenuOrId(0), mBackBrush(nullptr),
      mBackColor(GetSysColor(COLOR_BTNFACE)), mTextColor(GetSysColor(COLOR_BTNTEXT)),
      mBackColor2(GetSysColor(COLOR_BTNFACE)), mTextColor2(GetSysColor(COLOR_BTNTEXT)),
      mChildren(nullptr), mPrevWndProc(nullptr), mMinSize{0, 0}, mPadding{3, 1, 3, 1},
      mVisible(true), mHandleCreated(false), mCreated(false), mHoverCount(0),
      mPreferredSize{-1, -1}, mPreferredKey(-1) {}

Control::~Control() {
    mDeleting = true;
    Control::Dispose();
    if (mChildren) {
        while (mChildren->GetCount() > 0) {
            int last = mChildren->GetCount() - 1;
            Control* child = mChildren->GetAt(last);
            mChildren->RemoveAt(last);
            child->mParent = nullptr;
            delete child;
        }
        delete mChildren;
        mChildren = nullptr;
    }
    Control::DestroyHandle();
    // A parent owns its children: one that is deleted on its own leaves the
    // parent's list, so the parent never deletes it a second time.
    if (mParent && mParent->mChildren) mParent->mChildren->Remove(this);
    if (FormFrame* frame = dynamic_cast<FormFrame*>(mParent)) frame->ForgetOwned(this);
    mParent = nullptr;
    if (mFont) DeleteObject(mFont);
    if (mBackBrush) DeleteObject(mBackBrush);
    if (mMenuOrId && !(mStyle & WS_CHILD) && IsMenu(reinterpret_cast<HMENU>(mMenuOrId)))
        DestroyMenu(reinterpret_cast<HMENU>(mMenuOrId));
}

// ---- Object ---------------------------------------------------------------

void Control::Dispose() {
    if (Object::IsDisposed()) return;
    if (mChildren)
        for (int i = mChildren->GetCount() - 1; i >= 0; --i) mChildren->GetAt(i)->Dispose();
    if (!(mStyleOptions & kOptDestroyNotified)) {
        WinMessage m(mHwnd, WM_KQ_NOTIFY, kNotifyDisposing, 0);
        if (mDeleting)
            Control::OnDestroy(m);
        else
            OnDestroy(m);
    }
    Object::Dispose();
    mHandleCreated = false;
}

bool Control::IsDisposed() const {
    return Object::IsDisposed() || (mCreated && (!mHwnd || !IsWindow(mHwnd)));
}

Str Control::GetTypeName() const { return Str(u"kq::win::Control"); }

// ---- Component --------------------------------------------------------------

const wchar* Control::GetText() {
    if (mHandleCreated && mHwnd) {
        Str s = GetWindowStr(mHwnd);
        wchar* copy = DupText(s.GetWide());
        FreeText(mText);
        mText = copy;
    }
    return mText;
}

void Control::Update() {
    if (!mCreated) return;
    // Taken first: applying a change sends messages that mark and update again.
    unsigned pending = mPending;
    mPending = 0;
    if ((pending & (kPendingTips | kPendingTipsExt)) && (mTips || mTipsExt)) {
        // registered with the process-wide tip window by the tip itself
    } else if ((mBehaviour & kBehaveAutoSize) && (pending & kPendingWindowText)) {
        CalcBounds(true);
    }
    if (pending & kPendingText) {
        mPreferredSize.cx = -1;
        if (mHwnd) SetWindowText(mHwnd, WinText(mText ? mText : u""));
    }
}

void Control::SetLang(IniDoc& doc, const Str& path) {
    if (ApplyLangTexts(doc, path)) Update();
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* child = mChildren->GetAt(i);
        child->SetLang(doc, ChildPath(path, child));
    }
}

// ---- creation and destruction ----------------------------------------------

WNDPROC* Control::GetPrevWndProcRef() { return &mPrevWndProc; }

bool Control::PreCreateWindow(CREATESTRUCT& cs) {
    if (mCommonClasses > 0) {
        if (!KQ_DeferRegisterClass(0x10))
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
    if (!RegisterClassEx(&wc)) Fail(u"Control::PreCreateWindow, Failed to register Window Class.");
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

bool Control::CreateHandle() {
    if (mHwnd) Fail(u"Control::CreateHandle, Handle is created.");
    mPending = 0;
    CalcBounds(true);
    HWND parentWnd = ParentWindow();
    WinText className(mClassName);
    WinText title(mText);
    CREATESTRUCT cs;
    std::memset(&cs, 0, sizeof(cs));
    cs.dwExStyle = mExStyle;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = mVisible ? (mStyle | WS_VISIBLE) : (mStyle & ~WS_VISIBLE);
    if (!parentWnd) {
        // a window without a parent window cannot be a child window
        cs.style = (cs.style & ~WS_CHILD) | WS_POPUP;
    }
    cs.x = mBounds.left;
    cs.y = mBounds.top;
    cs.cx = Max(Width(mBounds), mMinSize.cx);
    cs.cy = Max(Height(mBounds), mMinSize.cy);
    cs.hwndParent = parentWnd;
    cs.hMenu = reinterpret_cast<HMENU>(mMenuOrId);
    cs.hInstance = App::GetInstance();
    bool mdiChild = !(mStyleOptions & kOptMdiClient) && mParent && (mParent->mStyleOptions & kOptMdiClient);
    if (mdiChild) cs.dwExStyle = 0;
    if (!PreCreateWindow(cs)) return PostNcDestroy();
    HookWindowCreate(this);
    mStyle = cs.style;
    HWND hwnd;
    if (mdiChild) {
        MDICREATESTRUCT mc;
        std::memset(&mc, 0, sizeof(mc));
        mc.szClass = cs.lpszClass;
        mc.szTitle = cs.lpszName;
        mc.hOwner = App::GetInstance();
        mc.x = 0;
        mc.y = 0;
        mc.cx = 100;
        mc.cy = 100;
        mc.style = 0x50000000;
        hwnd = reinterpret_cast<HWND>(SendMessage(parentWnd, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    } else {
        hwnd = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                              cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    bool consumed = UnhookWindowCreate(this);
    RethrowPendingError();
    bool result = consumed ? true : PostNcDestroy();
    // A window the system refused before the hook saw it (an unknown class, a
    // bad parent) is a failure like any other, never a quiet false.
    if (!hwnd) Fail(u"Control::CreateHandle, error to create Window.");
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
        if (!ts->mCreateHook) Fail(u"Control::HookWindowCreate, SetWindowsHookEx Failed");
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

LRESULT CALLBACK Control::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        AppThreadState* ts = App::GetThreadState();
        Control* c;
        if (hwnd == ts->mLastHwnd && ts->mLastControl) {
            c = ts->mLastControl;
        } else {
            c = FindControl(hwnd);
            ts->mLastHwnd = hwnd;
            ts->mLastControl = c;
        }
        ts->mCurMsg = msg;
        ts->mCurWParam = wParam;
        ts->mCurLParam = lParam;
        if (c) {
            WinMessage m(hwnd, msg, wParam, lParam);
            return c->WndProc(m);
        }
        LogWarn(u"[Control::StaticWindowProc]mapWins->ContainsKey(hWnd),not exist control for [%d]!",
                static_cast<int>(reinterpret_cast<INT_PTR>(hwnd)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    } catch (Exception& e) {
        LogFatal(u"[Control::StaticWindowProc]Exception Error!");
        KeepPendingError(e);
        return 0;
    } catch (...) {
        LogFatal(u"[Control::StaticWindowProc]Error!");
        return 0;
    }
}

// ---- dispatch ---------------------------------------------------------------

LRESULT Control::WndProc(WinMessage& m) {
    WPARAM w = m.wParam;
    LPARAM l = m.lParam;
    switch (m.msg) {
    case WM_CREATE: OnCreate(m); break;
    case WM_DESTROY: if (!(mStyleOptions & kOptDestroyNotified)) OnDestroy(m); break;
    case WM_MOVE: OnMove(m); break;
    case WM_SIZE: OnResize(m); break;
    case WM_SETFOCUS: OnGotFocus(m); OnEnter(m); break;
    case WM_KILLFOCUS: OnLostFocus(m); OnLeave(m); break;
    case WM_ENABLE: OnEnabledChanged(m); break;
    case WM_SETTEXT: OnTextChanged(m); break;
    case WM_PAINT: OnPaint(m); break;
    case WM_ERASEBKGND: OnEraseBackground(m); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(m); break;
    case WM_SHOWWINDOW: OnVisibleChanged(m); break;
    case WM_FONTCHANGE: case WM_SETFONT: OnFontChanged(m); break;
    case WM_SETCURSOR: case WM_PARENTNOTIFY: OnSetCursor(m); break;
    case WM_DRAWITEM: OnDrawItem(m); break;
    case WM_MEASUREITEM: OnMeasureItem(m); break;
    case WM_DELETEITEM: OnDeleteItem(m); break;
    case WM_VKEYTOITEM: OnVKeyToItem(m); break;
    case WM_CHARTOITEM: OnCharToItem(m); break;
    case WM_COMPAREITEM: OnCompareItem(m); break;
    case WM_NOTIFY: OnNotify(m); break;
    case WM_CONTEXTMENU: ContextMenuRequest(m); break;
    case WM_STYLECHANGED: OnStyleChanged(m); break;
    case WM_NCDESTROY: OnNcDestroy(m); return m.result;  // the object may be gone now
    case WM_NCCALCSIZE: OnNcCalcSize(w, l); break;
    case WM_NCHITTEST: OnNcHitTest(m); break;
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: ProcessKeyMessage(m); break;
    case WM_COMMAND: OnWmCommand(m); break;
    case WM_SYSCOMMAND: OnSysCommand(m); break;
    case WM_TIMER: OnWmTimer(m); break;
    case WM_HSCROLL: case WM_VSCROLL: if (l) ReflectMessage(reinterpret_cast<HWND>(l), m); else OnScroll(m, m.msg == WM_HSCROLL); break;
    case WM_INITMENUPOPUP: OnInitMenuPopup(m); break;
    case WM_MENUSELECT: OnMenuSelect(m); break;
    case WM_CTLCOLOREDIT: OnCtlColor(m); break;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_LBUTTONDBLCLK:
        DispatchMouse(m, m.msg, static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)), MouseButtons(w)); break;
    case WM_ENTERMENULOOP: OnEnterMenuLoop(m); break;
    case WM_EXITMENULOOP: OnExitMenuLoop(m); break;
    case WM_MOVING: OnMoving(m); break;
    case WM_MOUSEHOVER: OnMouseHover(m); break;
    case WM_MOUSELEAVE: OnMouseLeave(m); break;
    case WM_KQ_NOTIFY: OnFrameworkNotify(m); break;
    case WM_KQ_DEFERUPDATE: OnDeferredUpdate(m); break;
    default: break;
    }
    return m.handled ? m.result : DefWndProc(m);
}

void Control::ContextMenuRequest(WinMessage& m) {
    POINT p = {static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    if (m.lParam == -1) GetCursorPos(&p);
    MouseArgs e(m, kMouseRight, p.x, p.y);
    OnContextMenu(e);
}

// 0x9101 reaching a control: only a forwarded mouse message is acted on.
void Control::OnFrameworkNotify(WinMessage& m) {
    if (m.wParam == kNotifyMouseAtCursor) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(mHwnd, &p);
        DispatchMouse(m, LOWORD(m.lParam), p.x, p.y, 0);
    }
    m.handled = true;
    m.result = 0;
}

// 0x9102: requests that piled up run one Update.
void Control::OnDeferredUpdate(WinMessage& m) {
    MSG drop;
    while (PeekMessage(&drop, mHwnd, WM_KQ_DEFERUPDATE, WM_KQ_DEFERUPDATE, PM_REMOVE)) {}
    mPending |= kPendingDeferred;
    Update();
    m.handled = true;
}

void Control::DispatchMouse(WinMessage& m, UINT mouseMsg, int x, int y, unsigned buttons) {
    switch (mouseMsg) {
    case WM_MOUSEMOVE: { MouseArgs e(m, buttons, x, y); OnMouseMove(e); break; }
    case WM_LBUTTONDOWN: { MouseArgs e(m, kMouseLeft, x, y); OnMouseDown(e); break; }
    case WM_RBUTTONDOWN: { MouseArgs e(m, kMouseRight, x, y); OnMouseDown(e); break; }
    case WM_LBUTTONUP: { MouseArgs e(m, kMouseLeft, x, y); OnMouseUp(e); break; }
    case WM_RBUTTONUP: { MouseArgs e(m, kMouseRight, x, y); OnMouseUp(e); break; }
    case WM_LBUTTONDBLCLK: OnDoubleClick(m); break;
    default: break;
    }
}

LRESULT Control::DefWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC prev = *GetPrevWndProcRef();
    if (prev) return CallWindowProc(prev, mHwnd, msg, wParam, lParam);
    return DefWindowProc(mHwnd, msg, wParam, lParam);
}

LRESULT Control::DefWndProc(WinMessage& m) {
    m.result = DefWndProc(m.msg, m.wParam, m.lParam);
    return m.result;
}

HWND Control::ParentWindow() const { return mParent ? mParent->mHwnd : nullptr; }

// ---- focus and keyboard -----------------------------------------------------

bool Control::CanFocus() {
    return (GetStyle() & (WS_VISIBLE | WS_TABSTOP)) == (WS_VISIBLE | WS_TABSTOP) && IsEnabled();
}

bool Control::Focus(bool backward) {
    if (!mHwnd) return false;
    if (mChildren && mChildren->GetCount() > 0) {
        Control* pick = nullptr;
        for (int i = 0; i < mChildren->GetCount(); ++i) {
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (!pick || (backward ? c->mTabIndex >= pick->mTabIndex : c->mTabIndex < pick->mTabIndex)) pick = c;
        }
        return pick ? pick->Focus(backward) : false;
    }
    ::SetFocus(mHwnd);
    return GetFocus() == mHwnd;
}

bool Control::IsFocused() { return mHwnd && GetFocus() == mHwnd; }

Control* Control::GetNextControl(Control* start, bool backward) {
    if (start) {
        NextControlArgs q = {backward, nullptr};
        start->OnNextControlQuery(q);
        if (q.answer) return q.answer;
    }
    int n = mChildren ? mChildren->GetCount() : 0;
    if (n == 0) return nullptr;
    int at = start ? mChildren->IndexOf(start) : -1;
    auto lowest = [&](bool highest) -> Control* {
        Control* pick = nullptr;
        for (int i = 0; i < n; ++i) {
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (!pick || (highest ? c->mTabIndex >= pick->mTabIndex : c->mTabIndex < pick->mTabIndex)) pick = c;
        }
        return pick;
    };
    if (at < 0) {
        Control* found = nullptr;
        Control* focus = GetFocusControl();
        for (Control* c = focus; c; c = c->mParent) {
            if (c->mParent == this) { found = c; break; }
        }
        if (!found) return lowest(false);
        NextControlArgs q = {backward, nullptr};
        focus->OnNextControlQuery(q);
        if (q.answer) return q.answer;
        start = found;
        at = mChildren->IndexOf(found);
    }
    // Ties on the tab index go by list order, so equal indexes are visited
    // in the order the children were added (and in reverse going backward).
    int tab = start->mTabIndex;
    Control* best = nullptr;
    int bestAt = -1;
    if (!backward) {
        for (int k = 1; k < n; ++k) {
            int i = (at + k) % n;
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (i > at && c->mTabIndex == tab) return c;
            if (c->mTabIndex > tab &&
                (!best || c->mTabIndex < best->mTabIndex || (c->mTabIndex == best->mTabIndex && i < bestAt))) {
                best = c;
                bestAt = i;
            }
        }
    } else {
        for (int k = 1; k < n; ++k) {
            int i = (at - k + n) % n;
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (i < at && c->mTabIndex == tab) return c;
            if (c->mTabIndex < tab &&
                (!best || c->mTabIndex > best->mTabIndex || (c->mTabIndex == best->mTabIndex && i > bestAt))) {
                best = c;
                bestAt = i;
            }
        }
    }
    if (best) return best;
    if (!(mStyleOptions & kOptTabRoot)) return nullptr;
    Control* wrap = lowest(backward);
    return wrap ? wrap : start;
}

bool Control::PreProcessMessage(MSG& msg, int& key) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ProcessCmdKey(msg, key)) return true;
        if (IsInputKey(key)) {
            key = 0;
            return false;
        }
        return ProcessDialogKey(key);
    case WM_CHAR:
        if ((msg.lParam & (1 << 29)) || !IsInputChar(static_cast<int>(msg.wParam)))
            return ProcessDialogChar(static_cast<int>(msg.wParam));
        return false;
    default:
        return false;
    }
}

bool Control::ProcessKeyEventArgs(WinMessage& m) {
    switch (m.msg) {
    case WM_KEYDOWN: OnKeyDown(m); break;
    case WM_CHAR: OnKeyPress(m); break;
    case WM_KEYUP: OnKeyUp(m); break;
    default: break;
    }
    return m.handled;
}

bool Control::ProcessKeyMessage(WinMessage& m) {
    if (ProcessKeyPreview(m)) {
        m.handled = true;
        return true;
    }
    return ProcessKeyEventArgs(m);
}

bool Control::ProcessKeyPreview(WinMessage& m) { return mParent ? mParent->ProcessKeyPreview(m) : false; }

bool Control::ProcessMnemonic(MSG& msg, int key) {
    if (!mChildren) return false;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        if ((c->mStyleOptions & kOptMnemonic) && c->ProcessMnemonic(msg, key)) return true;
    }
    return false;
}

bool Control::ProcessCmdKey(MSG& msg, int key) {
    // the context menu's shortcuts come first once menus take part (ContextMenu)
    return mParent ? mParent->ProcessCmdKey(msg, key) : false;
}

bool Control::IsInputKey(int) { return false; }

bool Control::ProcessDialogKey(int key) {
    if ((key & 0xFF) == VK_TAB && !(key & kKeyAlt) && mChildren && mChildren->GetCount() > 0) {
        if (Control* next = GetNextControl(nullptr, (key & kKeyShift) != 0)) {
            next->Focus((key & kKeyShift) != 0);
            return true;
        }
    }
    return mParent ? mParent->ProcessDialogKey(key) : false;
}

bool Control::IsInputChar(int) { return true; }

bool Control::ProcessDialogChar(int ch) { return mParent ? mParent->ProcessDialogChar(ch) : false; }

// ---- bounds -----------------------------------------------------------------

RECT Control::GetBounds() {
    if (mHwnd) {
        RECT r;
        if (GetWindowRect(mHwnd, &r)) {
            HWND parent = (GetWindowLongPtr(mHwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(mHwnd) : nullptr;
            if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            mBounds = r;
        }
    }
    return mBounds;
}

RECT Control::GetLayoutBounds() { return mLayoutBounds; }

SizeI Control::GetMinSize() { return mMinSize; }

void Control::SaveOrLoadState(bool, IniDoc&, const Str&) {}

void Control::SetBounds(int x, int y, int width, int height, int which) {
    RECT r = GetBounds();
    int w = Width(r), h = Height(r);
    bool moved = false, sized = false;
    switch (which) {
    case kBoundsAll:
    case kBoundsLocation:
        if (x != r.left || y != r.top) {
            r.left = x; r.top = y; r.right = x + w; r.bottom = y + h;
            moved = true;
        }
        if (which == kBoundsLocation) break;
        [[fallthrough]];
    case kBoundsSize:
        if (width != w || height != h) {
            r.right = r.left + width; r.bottom = r.top + height;
            sized = true;
        }
        break;
    case kBoundsHeight:
        if (height != h) { r.bottom = r.top + height; sized = true; }
        break;
    case kBoundsWidth:
        if (width != w) { r.right = r.left + width; sized = true; }
        break;
    case kBoundsX:
        if (x != r.left) { r.left = x; moved = true; }
        break;
    case kBoundsY:
        if (y != r.top) { r.top = y; moved = true; }
        break;
    default: break;
    }
    mBounds = r;
    if (!moved && !sized) return;
    // A window that exists takes the change at once, also while it is still
    // being created: otherwise the next refresh from the window would lose it.
    if (mHwnd) {
        UINT flags = mPosFlags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
        SetWindowPos(mHwnd, nullptr, r.left, r.top, Max(Width(r), mMinSize.cx), Max(Height(r), mMinSize.cy), flags);
    }
    if (moved) OnLocationChanged();
    if (sized) OnSizeChanged();
}

void Control::SetBoundsRect(int left, int top, int right, int bottom, int which) {
    SetBounds(left, top, right - left, bottom - top, which);
}

void Control::SetBoundsAndLayout(int x, int y, int width, int height, int which) {
    SetBounds(x, y, width, height, which);
    mLayoutBounds = mBounds;
}

void Control::SetLocation(int x, int y) {
    SetBounds(x, y, 0, 0, kBoundsLocation);
    mLayoutBounds = mBounds;
}

void Control::SetSize(int width, int height) {
    SetBounds(0, 0, width, height, kBoundsSize);
    mLayoutBounds = mBounds;
}

void Control::SetLayoutSize(int width, int height) {
    mLayoutBounds.right = mLayoutBounds.left + width;
    mLayoutBounds.bottom = mLayoutBounds.top + height;
    if (mChildHost) {
        mChildHost->mLayoutBounds.right = mChildHost->mLayoutBounds.left + width;
        mChildHost->mLayoutBounds.bottom = mChildHost->mLayoutBounds.top + height;
    }
}

void Control::SetMinSize(int width, int height) {
    mMinSize.cx = width;
    mMinSize.cy = height;
    CalcBounds(true);
}

SizeI Control::GetPreferredSize(int key) {
    RECT r = CalcBounds(false, -1, -1, -1, -1, key, true);
    return SizeI{Width(r), Height(r)};
}

RECT Control::CalcBounds(bool apply, int x, int y, int width, int height, int key, bool forced) {
    RECT b = GetBounds();
    int left = b.left, top = b.top, w = Width(b), h = Height(b);
    if ((mBehaviour & kBehaveAutoSize) || forced) {
        if (mPreferredSize.cx < 0 || mPreferredKey != key) {
            mPreferredSize = MeasureText(key);
        }
        w = mPreferredSize.cx;
        h = mPreferredSize.cy;
    }
    w = Max(w, mMinSize.cx);
    h = Max(h, mMinSize.cy);
    AdjustBounds(left, top, w, h, x, y, width, height);
    if (apply) SetBounds(left, top, w, h, kBoundsAll);
    RECT r = {left, top, left + w, top + h};
    return r;
}

SizeI Control::MeasureText(int key) {
    mPreferredKey = key;
    SizeI size = {mPadding.left + mPadding.right, mPadding.top + mPadding.bottom};
    const wchar* text = mText ? mText : u"";
    HDC dc = GetDC(mHwnd);
    HGDIOBJ old = SelectObject(dc, GetFont());
    SIZE ext = {0, 0};
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    GetTextExtentPoint32W(dc, ToSys(text), TextLen(text), &ext);
    SelectObject(dc, old);
    ReleaseDC(mHwnd, dc);
    size.cx += ext.cx;
    size.cy += Max(ext.cy, tm.tmHeight);
    return size;
}

void Control::AdjustBounds(int& left, int& top, int&, int&, int x, int y, int, int) {
    if (x != -1) left = x;
    if (y != -1) top = y + 1;
}

// ---- visibility, enabled state, style, colours ------------------------------

int Control::GetTextLength() {
    if (mHwnd) return GetWindowTextLength(mHwnd);
    return TextLen(mText);
}

void Control::SetText(const Str& text) {
    if (text.IsNull()) {
        SetText(static_cast<const wchar*>(nullptr));
        return;
    }
    Str wide(kCodePageUtf16, text);
    SetText(wide.GetWide());
}

bool Control::GetVisible() { return mVisible; }

void Control::SetVisible(bool visible) {
    mVisible = visible;
    if (mHwnd) ShowWindow(mHwnd, visible ? SW_SHOW : SW_HIDE);
}

void Control::Show() {
    if (!mHwnd) CreateHandle();
    SetVisible(true);
}

bool Control::IsEnabled() {
    if (mHwnd) return IsWindowEnabled(mHwnd) != FALSE;
    return !(mStyle & WS_DISABLED);
}

void Control::SetEnabled(bool enabled) {
    if (mHwnd) {
        EnableWindow(mHwnd, enabled);
        mPending |= kPendingEnabled;
        Update();
    } else if (enabled) {
        mStyle &= ~WS_DISABLED;
    } else {
        mStyle |= WS_DISABLED;
    }
}

unsigned Control::GetStyle() {
    if (mHwnd) mStyle = static_cast<unsigned>(GetWindowLongPtr(mHwnd, GWL_STYLE));
    return mStyle;
}

unsigned Control::GetExStyle() {
    if (mHwnd) mExStyle = static_cast<unsigned>(GetWindowLongPtr(mHwnd, GWL_EXSTYLE));
    return mExStyle;
}

void Control::ModifyStyle(unsigned remove, unsigned add, UINT posFlags) {
    mStyle = (GetStyle() & ~remove) | add;
    if (!mHwnd) return;
    SetWindowLongPtr(mHwnd, GWL_STYLE, static_cast<LONG_PTR>(mStyle));
    if (posFlags)
        SetWindowPos(mHwnd, nullptr, 0, 0, 0, 0, posFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::ModifyExStyle(unsigned remove, unsigned add, UINT posFlags) {
    mExStyle = (GetExStyle() & ~remove) | add;
    if (!mHwnd) return;
    SetWindowLongPtr(mHwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(mExStyle));
    if (posFlags)
        SetWindowPos(mHwnd, nullptr, 0, 0, 0, 0, posFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetBackColor(COLORREF color) {
    mBackColor = color;
    if (mHwnd) {
        if (mBackBrush) DeleteObject(mBackBrush);
        mBackBrush = CreateSolidBrush(color);
        InvalidateRect(mHwnd, nullptr, TRUE);
    }
    mPending |= kPendingBackColor;
    Update();
}

void Control::SetTextColor(COLORREF color) {
    mTextColor = color;
    if (mHwnd) InvalidateRect(mHwnd, nullptr, TRUE);
}

void Control::SetBackColor2(COLORREF color) {
    mBackColor2 = color;
    if (mHwnd) InvalidateRect(mHwnd, nullptr, FALSE);
}

void Control::SetTextColor2(COLORREF color) {
    mTextColor2 = color;
    if (mHwnd) InvalidateRect(mHwnd, nullptr, FALSE);
}

HFONT Control::GetFont() {
    if (!mFont) mFont = CreateDefaultFont();
    return mFont;
}

void Control::PostUpdate() {
    if (mHwnd) PostMessage(mHwnd, WM_KQ_DEFERUPDATE, 0, 0);
}

// ---- children ---------------------------------------------------------------

int Control::GetChildCount() const {
    if (mChildHost) return mChildHost->GetChildCount();
    return mChildren ? mChildren->GetCount() : 0;
}

int Control::AddChild(Control* child, int index) {
    if (mChildHost && mChildHost != child) return mChildHost->AddChild(child, index);
    if (!child || child == this) return -1;
    if (!mChildren) mChildren = new List<Control*>(false, false, true, 0, 1.3);
    int at = mChildren->IndexOf(child);
    if (at >= 0) {
        if (at == index) return at;
        mChildren->RemoveAt(at);
    } else if (child->mParent && child->mParent != this) {
        // a control has one parent: it leaves the old one's list first
        child->mParent->RemoveChild(child);
    }
    if (index < 0 || index > mChildren->GetCount()) index = mChildren->GetCount();
    mChildren->Insert(index, child);
    child->SetParent(this, true);
    OnControlAdded(child);
    return index;
}

void Control::RemoveChild(Control* child) {
    if (mChildHost && mChildHost != child) {
        mChildHost->RemoveChild(child);
        return;
    }
    if (!mChildren || !child || !mChildren->Contains(child)) return;
    child->SetVisible(false);
    mChildren->Remove(child);
    child->SetParent(nullptr, true);
    OnControlRemoved(child);
}

Control* Control::RemoveChildAt(int index) {
    if (mChildHost) return mChildHost->RemoveChildAt(index);
    Control* child = GetChild(index);
    if (child) RemoveChild(child);
    return child;
}

Control* Control::GetChild(int index) {
    if (mChildHost) return mChildHost->GetChild(index);
    if (!mChildren || index < 0 || index >= mChildren->GetCount()) return nullptr;
    return mChildren->GetAt(index);
}

Control* Control::FindChild(const wchar* name) {
    if (mChildHost) return mChildHost->FindChild(name);
    if (!name || !mChildren) return nullptr;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        if (TextEquals(c->mName, name)) return c;
    }
    return nullptr;
}

bool Control::ContainsChild(Control* child) {
    if (mChildHost && mChildHost != child) return mChildHost->ContainsChild(child);
    return mChildren && mChildren->Contains(child);
}

void Control::SetParent(Control* parent, bool quiet) {
    if (parent == mParent) return;
    if (!quiet && mParent && mParent->mChildren) mParent->mChildren->Remove(this);
    mParent = parent;
    if (!quiet && parent && !parent->ContainsChild(this)) parent->AddChild(this, -1);
    if (mHwnd) ::SetParent(mHwnd, ParentWindow());
}

void Control::CreateChildren() {
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        if (!c->mHwnd) c->CreateHandle();
        if (c->GetVisible()) c->Show();
    }
}

void Control::SaveOrLoadStateTree(bool load, IniDoc& store, const Str& path) {
    Str key = (mLangKey && !mLangKey[0]) ? Str(path) : ChildPath(path, this);
    SaveOrLoadState(load, store, key);
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) mChildren->GetAt(i)->SaveOrLoadStateTree(load, store, key);
}

// ---- child layout -----------------------------------------------------------

void Control::LayoutChildren() {
    int n = mChildren ? mChildren->GetCount() : 0;
    if (!mHwnd || n == 0) return;
    mBehaviour |= kBehaveLayingOut;
    HDWP batch = BeginDeferWindowPos(n);
    RECT client;
    GetClientRect(mHwnd, &client);
    int W = Width(client), H = Height(client);
    int topEdge = 0, bottomEdge = H, leftEdge = 0, rightEdge = W;
    int dW = Width(mBounds) - Width(mLayoutBounds);
    int dH = Height(mBounds) - Height(mLayoutBounds);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    auto place = [&](Control* c, int x, int y, int w, int h) {
        if (!c->mHwnd) return;
        if (batch) batch = DeferWindowPos(batch, c->mHwnd, nullptr, x, y, w, h, flags);
        else SetWindowPos(c->mHwnd, nullptr, x, y, w, h, flags);
    };
    for (int i = n - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        int dock = c->mDockFlags;
        if (dock == kDockNone) continue;
        RECT lb = c->mLayoutBounds;
        int x = lb.left, y = lb.top, w = Width(lb), h = Height(lb);
        int minW = c->mMinSize.cx, minH = c->mMinSize.cy;
        switch (dock) {
        case kDockFill:
            place(c, 0, 0, Max(minW, W), Max(minH, H));
            break;
        case kEdgeTop | kEdgeLeft | kEdgeRight:
            h = Max(minH, h);
            place(c, 0, topEdge, Max(minW, W), h);
            topEdge += h + 2;
            break;
        case kEdgeBottom | kEdgeLeft | kEdgeRight:
            h = Max(minH, h);
            place(c, 0, bottomEdge - h, Max(minW, W), h);
            bottomEdge -= h + 2;
            break;
        case kEdgeTop | kEdgeBottom | kEdgeLeft:
            w = Max(minW, w);
            place(c, leftEdge, 0, w, Max(minH, H));
            leftEdge += w + 2;
            break;
        case kEdgeTop | kEdgeBottom | kEdgeRight:
            w = Max(minW, w);
            place(c, rightEdge - w, 0, w, Max(minH, H));
            rightEdge -= w + 2;
            break;
        default:
            if (dock & kEdgeTop) {
                y = topEdge;
                if (dock & kEdgeBottom) h = H - topEdge;
                if (dock & kEdgeLeft) x = 0;
                if (dock & kEdgeRight) w = W - x;
                w = Max(minW, w);
                h = Max(minH, h);
                place(c, x, y, w, h);
                topEdge += h + 2;
            } else if (dock & kEdgeBottom) {
                if (dock & kEdgeLeft) x = 0;
                if (dock & kEdgeRight) w = W - x;
                y = bottomEdge - h;
                w = Max(minW, w);
                h = Max(minH, h);
                place(c, x, y, w, h);
                bottomEdge -= h + 2;
            }
            break;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        int a = c->mAnchor;
        if (c->mDockFlags != kDockNone || a == 0 || a == (kEdgeTop | kEdgeLeft)) continue;
        RECT lb = c->mLayoutBounds;
        int x = lb.left, y = lb.top, w = Width(lb), h = Height(lb);
        if (!(a & kEdgeTop)) y += (a & kEdgeBottom) ? dH : dH / 2;
        else if (a & kEdgeBottom) h += dH;
        if (!(a & kEdgeLeft)) x += (a & kEdgeRight) ? dW : dW / 2;
        else if (a & kEdgeRight) w += dW;
        w = Max(w, c->mMinSize.cx);
        h = Max(h, c->mMinSize.cy);
        x = Max(x, c->mMinPos.x);
        y = Max(y, c->mMinPos.y);
        place(c, x, y, w, h);
    }
    if (batch) EndDeferWindowPos(batch);
    mBehaviour &= ~kBehaveLayingOut;
}

// ---- event handlers ---------------------------------------------------------

void Control::OnClick(WinMessage& m) { Click.Invoke(this, &m); }

void Control::OnWmCommand(WinMessage& m) {
    HWND from = reinterpret_cast<HWND>(m.lParam);
    if (from) {
        if (Control* c = FindControl(from)) {
            DefWndProc(m);
            m.handled = true;
            c->OnCommand(m);
        }
    } else if (HIWORD(m.wParam) == 0) {
        OnMenuCommand(m);
    }
}

void Control::OnCommand(WinMessage&) {}

void Control::OnContextMenu(MouseArgs& e) {
    if (mContextMenu) {
        // shown by the menu once menus take part; a capture means a drag is on
        if (!GetCapture()) e.message.handled = true;
        return;
    }
    if (!(mStyleOptions & kOptContextToParent)) e.message.handled = true;
}

void Control::OnControlAdded(Control* child) {
    if (mHwnd && !child->mHwnd) child->CreateHandle();
    ControlAdded.Invoke(this, child);
}

void Control::OnControlRemoved(Control* child) { ControlRemoved.Invoke(this, child); }

void Control::OnSetCursor(WinMessage& m) { SetCursor.Invoke(this, &m); }
void Control::OnDoubleClick(WinMessage& m) { DoubleClick.Invoke(this, &m); }

void Control::OnCtlColor(WinMessage& m) {
    HWND target = reinterpret_cast<HWND>(m.lParam);
    Control* c = (target == mHwnd) ? this : FindControl(target);
    if (!c) return;
    HDC dc = reinterpret_cast<HDC>(m.wParam);
    ::SetTextColor(dc, c->mTextColor);
    ::SetBkColor(dc, c->mBackColor);
    if (!c->mBackBrush) c->mBackBrush = CreateSolidBrush(c->mBackColor);
    m.result = reinterpret_cast<LRESULT>(c->mBackBrush);
    m.handled = true;
}

void Control::OnEnabledChanged(WinMessage& m) { EnabledChanged.Invoke(this, &m); }
void Control::OnGotFocus(WinMessage& m) { GotFocus.Invoke(this, &m); }

void Control::OnFontChanged(WinMessage& m) {
    DefWndProc(m);
    m.handled = true;
    mPending |= kPendingFont;
    Update();
    FontChanged.Invoke(this, &m);
}

void Control::OnEnter(WinMessage& m) { Enter.Invoke(this, &m); }

void Control::OnCreate(WinMessage& m) {
    mHandleCreated = true;
    DefWndProc(m);
    m.handled = true;
    HandleCreated.Invoke(this, &m);
    SendMessage(mHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);
    if (mStyle & WS_DISABLED) EnableWindow(mHwnd, FALSE);
    CreateChildren();
    mPending |= kPendingCreated;
    mCreated = true;
    Update();
}

void Control::OnDestroy(WinMessage& m) {
    mStyleOptions |= kOptDestroyNotified;
    HandleDestroyed.Invoke(this, &m);
}

void Control::OnKeyDown(WinMessage& m) { KeyDown.Invoke(this, &m); }
void Control::OnKeyPress(WinMessage& m) { KeyPress.Invoke(this, &m); }
void Control::OnKeyUp(WinMessage& m) { KeyUp.Invoke(this, &m); }
void Control::OnLostFocus(WinMessage& m) { LostFocus.Invoke(this, &m); }
void Control::OnLocationChanged() { LocationChanged.Invoke(this, nullptr); }
void Control::OnLeave(WinMessage& m) { Leave.Invoke(this, &m); }
void Control::OnMouseDown(MouseArgs& e) { MouseDown.Invoke(this, &e); }

void Control::OnMouseEnter(WinMessage& m) {
    if (mTips || mTipsExt) {
        if (HWND form = App::GetActiveFormWindow())
            SendMessage(form, WM_KQ_NOTIFY, kNotifyTipEnter, reinterpret_cast<LPARAM>(static_cast<Component*>(this)));
    }
    MouseEnter.Invoke(this, &m);
}

void Control::OnMouseHover(WinMessage& m) { MouseHover.Invoke(this, &m); }

void Control::OnMouseLeave(WinMessage& m) {
    if (mTips || mTipsExt) {
        if (HWND form = App::GetActiveFormWindow())
            SendMessage(form, WM_KQ_NOTIFY, kNotifyTipLeave, reinterpret_cast<LPARAM>(static_cast<Component*>(this)));
    }
    MouseLeave.Invoke(this, &m);
}

bool Control::HoverTrack(int x, int y) {
    if (mStyleOptions & kOptMouseInside) return false;
    RECT b = GetBounds();
    bool inside = x >= 0 && y >= 0 && x < Width(b) && y < Height(b);
    if (GetCapture() == mHwnd && !inside) return false;
    mStyleOptions |= kOptMouseInside;
    if (!(mStyleOptions & kOptHoverTimer)) {
        mStyleOptions |= kOptHoverTimer;
        mHoverCount = 3;
        SetTimer(mHwnd, kHoverTimerId, 100, nullptr);
    }
    return true;
}

void Control::OnMouseMove(MouseArgs& e) {
    if ((mStyleOptions & kOptHover) && HoverTrack(e.x, e.y)) OnMouseEnter(e.message);
    MouseMove.Invoke(this, &e);
}

void Control::OnTimer(WinMessage& m) { Timer.Invoke(this, &m); }

void Control::OnWmTimer(WinMessage& m) {
    if (m.wParam != kHoverTimerId) {
        OnTimer(m);
        return;
    }
    m.handled = true;
    POINT p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == mHwnd && (mStyleOptions & kOptMouseInside)) {
        if (++mHoverCount > 2) {
            mHoverCount = 0;
            PostMessage(mHwnd, WM_MOUSEHOVER, 0, 0);
        }
    } else {
        KillTimer(mHwnd, kHoverTimerId);
        PostMessage(mHwnd, WM_MOUSELEAVE, 0, 0);
        mStyleOptions &= ~(kOptMouseInside | kOptHoverTimer);
    }
}

void Control::OnMouseUp(MouseArgs& e) { MouseUp.Invoke(this, &e); }
void Control::OnMove(WinMessage& m) { Move.Invoke(this, &m); }
void Control::OnMoving(WinMessage& m) { Moving.Invoke(this, &m); }

void Control::OnNotify(WinMessage& m) {
    Notify.Invoke(this, &m);
    if (!m.handled && m.lParam) ReflectMessage(reinterpret_cast<NMHDR*>(m.lParam)->hwndFrom, m);
}

void Control::OnPaint(WinMessage& m) { Paint.Invoke(this, &m); }

void Control::OnEraseBackground(WinMessage& m) {
    if (mBehaviour & kBehaveNoErase) {
        m.handled = true;
        m.result = 1;
    }
}

void Control::OnResize(WinMessage& m) {
    Resize.Invoke(this, &m);
    GetBounds();
    LayoutChildren();
}

void Control::OnSizeChanged() { SizeChanged.Invoke(this, nullptr); }

void Control::OnStyleChanged(WinMessage& m) {
    mPending |= kPendingStyle;
    Update();
    StyleChanged.Invoke(this, &m);
}

void Control::OnSysColorChange(WinMessage& m) { SystemColorsChanged.Invoke(this, &m); }

void Control::OnTextChanged(WinMessage& m) {
    DefWndProc(m);
    m.handled = true;
    mPending |= kPendingWindowText;
    Update();
    TextChanged.Invoke(this, &m);
}

void Control::OnVisibleChanged(WinMessage& m) {
    // A show or hide caused by the parent (lParam names the reason) changes
    // the window's state, not the wanted visibility.
    if (m.lParam == 0) mVisible = (m.wParam == 1);
    mPending |= kPendingVisible;
    Update();
    VisibleChanged.Invoke(this, &m);
}

void Control::OnSysCommand(WinMessage& m) { SysCommand.Invoke(this, &m); }
void Control::OnNextControlQuery(NextControlArgs& q) { NextControlQuery.Invoke(this, &q); }
void Control::OnScroll(WinMessage&, bool) {}
void Control::OnReflected(WinMessage&) {}
void Control::OnNcHitTest(WinMessage&) {}
void Control::OnEnterMenuLoop(WinMessage&) {}
void Control::OnExitMenuLoop(WinMessage&) {}
void Control::OnMenuCommand(WinMessage&) {}

void Control::OnDrawItem(WinMessage& m) {
    DRAWITEMSTRUCT* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    if (d && d->CtlType != ODT_MENU) ReflectMessage(d->hwndItem, m);
}

void Control::OnMeasureItem(WinMessage& m) {
    MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
    // Menu items are measured by their menus; a control is found by its identifier.
    if (mi && mi->CtlType != ODT_MENU) ReflectMessage(GetDlgItem(mHwnd, static_cast<int>(mi->CtlID)), m);
}

void Control::OnCompareItem(WinMessage& m) {
    COMPAREITEMSTRUCT* c = reinterpret_cast<COMPAREITEMSTRUCT*>(m.lParam);
    if (c) ReflectMessage(c->hwndItem, m);
}

void Control::OnDeleteItem(WinMessage& m) {
    DELETEITEMSTRUCT* d = reinterpret_cast<DELETEITEMSTRUCT*>(m.lParam);
    if (d) ReflectMessage(d->hwndItem, m);
}

void Control::OnCharToItem(WinMessage& m) { ReflectMessage(reinterpret_cast<HWND>(m.lParam), m); }
void Control::OnVKeyToItem(WinMessage& m) { ReflectMessage(reinterpret_cast<HWND>(m.lParam), m); }
void Control::OnInitMenuPopup(WinMessage&) {}
void Control::OnMenuSelect(WinMessage&) {}

// ---- global operations ------------------------------------------------------

Control* FindControl(HWND hwnd) {
    if (!hwnd) return nullptr;
    WinMap& wins = App::GetWins();
    int at = wins.IndexOf(hwnd);
    return at >= 0 ? wins.GetValue(at) : nullptr;
}

bool ReflectMessage(HWND hwnd, WinMessage& m) {
    Control* c = FindControl(hwnd);
    if (!c) return false;
    c->OnReflected(m);
    return true;
}

Control* GetFocusControl() {
    for (HWND h = GetFocus(); h; h = ::GetParent(h))
        if (Control* c = FindControl(h)) return c;
    return nullptr;
}

bool KQ_DeferRegisterClass(unsigned bits) {
    // group bit -> common-control class set
    static const struct { unsigned bit; DWORD icc; } kGroups[] = {
        {0x10, 0xFF},     {0x40, 0x10},     {0x80, 0x2},      {0x100, 0x8},    {0x200, 0x20},
        {0x400, 0x1},     {0x800, 0x40},    {0x1000, 0x4},    {0x2000, 0x80},  {0x4000, 0x800},
        {0x8000, 0x400},  {0x10000, 0x200}, {0x20000, 0x100}, {0x40000, 0x8000},
    };
    static_assert(sizeof(kGroups) / sizeof(kGroups[0]) == 14, "one entry per class group bit");
    const unsigned kClassicBits = 0x3FC0;
    AppThreadState* ts = App::GetThreadState();
    if (!ts->mCommonLib) ts->mCommonLib = LoadLibraryA("COMCTL32.DLL");
    typedef BOOL(WINAPI * InitEx)(const INITCOMMONCONTROLSEX*);
    typedef void(WINAPI * Init)();
    InitEx initEx = ts->mCommonLib ? reinterpret_cast<InitEx>(reinterpret_cast<void*>(GetProcAddress(ts->mCommonLib, "InitCommonControlsEx"))) : nullptr;
    unsigned todo = bits & ~ts->mCommonDone;
    if (todo) {
        if (initEx) {
            for (const auto& g : kGroups) {
                if (!(todo & g.bit) || (ts->mCommonDone & g.bit)) continue;
                INITCOMMONCONTROLSEX icc = {sizeof(icc), g.icc};
                if (!initEx(&icc)) continue;
                ts->mCommonDone |= g.bit;
                if (g.bit == 0x10) ts->mCommonDone |= kClassicBits;
            }
        } else if (todo & (kClassicBits | 0x10)) {
            Init init = ts->mCommonLib ? reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(ts->mCommonLib, "InitCommonControls"))) : nullptr;
            if (init) {
                init();
                ts->mCommonDone |= kClassicBits;
            }
        }
        if ((ts->mCommonDone & kClassicBits) == kClassicBits) ts->mCommonDone |= 0x10;
    }
    return (bits & ~ts->mCommonDone) == 0;
}

} // namespace win
} // namespace kq
