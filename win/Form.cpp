/*
 * Implements a top-level window on top of FormFrame: it turns window messages into form events and
 * keeps the menu, status bar, tips, floating tools and saved placement in step. Messages enter
 * through WndProc, which updates the flags in mState before raising an event and then usually
 * passes the message on to the base. Most setters record their value first and touch the window
 * only if it exists; PreCreateWindow, CreateChildren and AfterCreate apply the recorded values
 * during creation. The active and closed flags are shared by message handling, tips, floating
 * tools and disposal, so their order of change matters.
 */
#include "win/Form.h"

#include "win/Dock.h"
#include "win/FloatContainer.h"
#include "win/IconList.h"

#include <cstring>

#include "settings/IniDoc.h"
#include "win/MainMenu.h"
#include "win/StatusBar.h"
#include "win/Tip.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// Maps names to forms without owning them; the destructor takes a form out again. The map is built
// on first use.
Map<Str, Form*>& Registry() {
    static Map<Str, Form*> forms(true, false, true, 0, 1.3);
    return forms;
}

// Builds a settings key by appending to a copy, so the prefix can be reused: "main" and ".Left"
// give "main.Left".
Str Key(const Str& prefix, const wchar* suffix) {
    Str k(prefix);
    k.Append(suffix);
    return k;
}

} // namespace

Form::Form()
    : mStatusBar(nullptr), mMainMenu(nullptr), mShowState(SW_SHOWNORMAL), mMaxSize{0, 0}, mModalResult(0),
      mModalEnd(false), mTipComponent(nullptr), mTipSource(nullptr) {
    mClassName = u"kqForm";
    SetText(u"Form");
    // Right and bottom are offsets from the default-position marker, so right minus left still
    // gives a width of 300 and the system picks the position.
    mBounds = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + 300, CW_USEDEFAULT + 300};
    mLayoutBounds = mBounds;
    mStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    mExStyle = WS_EX_WINDOWEDGE;
    mClassStyle = CS_BYTEALIGNWINDOW;
    mStyleOptions = kOptTabRoot;
    mBehaviour = 0;
    SetMDI(false);
}

// The status bar belongs to the form and is deleted here; the main menu does not and is left
// alone. Dispose is called by its qualified name because overrides in derived classes are already
// gone at this point.
Form::~Form() {
    Form::Dispose();
    delete mStatusBar;
    mStatusBar = nullptr;
    // Runs backwards because removing an entry shifts those after it, and does not stop at the
    // first match since one form may be registered under several names.
    for (int i = Registry().GetCount() - 1; i >= 0; --i)
        if (Registry().GetValue(i) == this) Registry().RemoveAt(i);
}

// Raises Closed if no close has been reported yet, so listeners hear of a form that is disposed
// without WM_CLOSE. The window is destroyed last; the closed flag set by then keeps its WM_DESTROY
// from raising Closed a second time. A repeated call returns at once.
void Form::Dispose() {
    if (Object::IsDisposed()) return;
    if (!(mState & kFormClosed)) {
        WinMessage m(mHwnd, WM_KQ_NOTIFY, kNotifyDisposing, 0);
        OnClosed(m);
    }
    FormFrame::Dispose();
    if (mStatusBar) mStatusBar->Dispose();
    DestroyHandle();
}

void Form::SetTips(const wchar* text, IconList* list, int image) {
    // On a form the text is shown at the pointer by the process-wide tip.
    POINT p;
    GetCursorPos(&p);
    ShowTipAt(text, list, image, p.x, p.y);
}

void Form::Update() {
    if (mHwnd) {
        if (mPending & kPendingIcon)
            SendMessage(mHwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(GetIcon(kIconNormal)));
        if (mPending & kPendingDeferred) LayoutForm();
    }
    // Outside the window check because RefreshMenu tests for a window itself.
    RefreshMenu();
    FormFrame::Update();
}

// Hands the new language to the status bar, the owned and tool controls, the frame and the menu,
// each under its own key path, and only then updates the form, once for all of them.
void Form::SetLang(IniDoc& doc, const Str& path) {
    // the bar's own key path, so it finds its ".Default" text
    if (mStatusBar) mStatusBar->SetLang(doc, ChildPath(path, mStatusBar));
    for (int i = mOwned.GetCount() - 1; i >= 0; --i) {
        Control* c = mOwned.GetAt(i);
        c->SetLang(doc, ChildPath(path, c));
    }
    for (int i = mTools.GetCount() - 1; i >= 0; --i) {
        Control* c = mTools.GetAt(i);
        c->SetLang(doc, ChildPath(path, c));
    }
    FormFrame::SetLang(doc, path);
    if (mMainMenu) mMainMenu->SetLang(doc, ChildPath(path, mMainMenu));
    Update();
}

bool Form::PreCreateWindow(CREATESTRUCT& cs) {
    // The window is created hidden whatever its style says; AfterCreate shows it when mVisible is
    // set, which avoids showing it half built.
    cs.style &= ~WS_VISIBLE;
    if (mShowState == SW_SHOWMAXIMIZED) cs.style |= WS_MAXIMIZE;
    if (mShowState == SW_SHOWMINIMIZED) cs.style |= WS_MINIMIZE;
    if (mMainMenu) {
        // the window shows the menu; it stays the menu object's to destroy
        if (HMENU menu = mMainMenu->BuildNow()) cs.hMenu = menu;
    }
    return FormFrame::PreCreateWindow(cs);
}

LRESULT Form::WndProc(WinMessage& m) {
    switch (m.msg) {
    case WM_ACTIVATE:
        // Asked before anything else: when activation only moves to one of the form's own floating
        // tools, the message ends here, so no Deactivated is raised and the active flag stays set.
        if (FloatToolActivation(m)) return m.result;
        if (LOWORD(m.wParam) != WA_INACTIVE) {
            OnActivated(m);
        } else {
            HWND focus = GetFocus();
            // Remembers the focused child so that WM_SETFOCUS can give the focus back when the
            // form returns. Focus outside the form leaves the earlier value in place.
            if (focus && IsChild(mHwnd, focus)) mFocusWnd = focus;
            OnDeactivated(m);
        }
        break;
    case WM_SETFOCUS:
        // The remembered window may have been destroyed or moved to another parent since, so it is
        // checked again before it gets the focus. If it no longer qualifies it is forgotten and
        // the base handles the message.
        if (mFocusWnd && IsWindow(mFocusWnd) && IsChild(mHwnd, mFocusWnd)) {
            ::SetFocus(mFocusWnd);
            m.handled = true;
            m.result = 0;
            return 0;
        }
        mFocusWnd = nullptr;
        break;
    case WM_CLOSE:
        // A cancelled close returns before the default handling, which would destroy the window.
        // Otherwise Closed is raised while the window still exists.
        if (OnClosing(m)) return 0;
        OnClosed(m);
        if (m.handled) return m.result;
        break;
    case WM_DESTROY: case WM_QUERYENDSESSION: case WM_QUIT: case WM_NCDESTROY:
        // These messages can follow a WM_CLOSE or come without one; the flag keeps Closed from
        // being raised again for the same end.
        if (!(mState & kFormClosed)) OnClosed(m);
        break;
    case WM_ENDSESSION:
        if (!(mState & kFormClosed)) OnClosed(m);
        OnEndSession(m);
        break;
    case WM_ACTIVATEAPP: OnActivateApp(m); break;
    case WM_GETMINMAXINFO: OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(m.lParam)); break;
    case WM_KQ_NOTIFY:
        switch (m.wParam) {
        case kNotifyMenuSelect: case kNotifyTipEnter: case kNotifyTipLeave:
            OnTipNotify(static_cast<int>(m.wParam), reinterpret_cast<Component*>(m.lParam));
            m.handled = true;
            return 0;
        // A floating tool's window reports its own activation change here, and the form replays it
        // as a WM_ACTIVATE. With no original message both parameters stay 0, which reads as
        // deactivation in favour of an unknown window.
        case kNotifyFloatActivate: {
            WinMessage act(mHwnd, WM_ACTIVATE, 0, 0);
            if (MSG* original = reinterpret_cast<MSG*>(m.lParam)) {
                act.wParam = original->wParam;
                act.lParam = original->lParam;
            }
            // Read before FloatToolActivation is called, so the test below uses the state the form
            // had when the notification came in.
            bool wasActive = (mState & kFormActive) != 0;
            HWND other = reinterpret_cast<HWND>(act.lParam);
            // a tool window lost the activation to a window that is not the form's
            if (!FloatToolActivation(act) && wasActive && LOWORD(act.wParam) == WA_INACTIVE && other != mHwnd) {
                OnDeactivated(act);
                // The caption was kept active while the tool window had the activation, so it must
                // be redrawn inactive now. The call goes straight to the default procedure.
                DefWndProc(WM_NCACTIVATE, FALSE, 0);
            }
            m.handled = true;
            return 0;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FormFrame::WndProc(m);
}

// An MDI frame must use DefFrameProc with its client window for default handling; plain default
// handling would leave out the MDI part of messages such as WM_SIZE and WM_COMMAND.
LRESULT Form::DefWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if ((mStyleOptions & kFormMdiParent) && mClient)
        return DefFrameProc(mHwnd, mClient->GetHandle(), msg, wParam, lParam);
    return FormFrame::DefWndProc(msg, wParam, lParam);
}

LRESULT Form::DefWndProc(WinMessage& m) {
    m.result = DefWndProc(m.msg, m.wParam, m.lParam);
    return m.result;
}

// Tells whether the form counts as active, which includes the time when one of its floating tools
// holds the activation.
bool Form::IsFocused() { return (mState & kFormActive) != 0; }

bool Form::ProcessKeyPreview(WinMessage& m) {
    if (mState & kFormKeyPreview) {
        // The form's handlers get a copy with a cleared handled flag, so a key they decline
        // reaches the base with the message as it came in.
        WinMessage own(m);
        own.handled = false;
        if (ProcessKeyEventArgs(own)) return true;
    }
    return FormFrame::ProcessKeyPreview(m);
}

bool Form::ProcessMnemonic(MSG& msg, int key) {
    if (mStatusBar && mStatusBar->ProcessMnemonic(msg, key)) return true;
    return FormFrame::ProcessMnemonic(msg, key);
}

// Refreshes the cached bounds from the live window. For a minimized window these are the system's
// parking coordinates; GetNormalBounds gives the restored rectangle instead.
RECT Form::GetBounds() {
    if (mHwnd) {
        RECT r;
        if (GetWindowRect(mHwnd, &r)) mBounds = r;
    }
    return mBounds;
}

// With kBehaveSaveState set, the form's placement, show state and visibility are stored beside
// what the base and the status bar keep; without it only those two take part.
void Form::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (mBehaviour & kBehaveSaveState) {
        if (load) {
            // The ".Visible" key serves as the mark that a state was saved. Without it loading
            // stops here and the form keeps its current placement.
            if (!store.ContainsKey(Key(key, u".Visible"))) return;
            RECT b = GetBounds();
            int left = store.GetInt(Key(key, u".Left"), b.left);
            int top = store.GetInt(Key(key, u".Top"), b.top);
            int width = store.GetInt(Key(key, u".Width"), b.right - b.left);
            int height = store.GetInt(Key(key, u".Height"), b.bottom - b.top);
            // Limits the stored rectangle to the primary screen, so a state saved on a larger
            // display still leaves the form reachable. On a 1920 by 1080 screen a width of 2500
            // becomes 1920, a left of -50 becomes 0, a left of 2500 becomes 1900 and a top of 1200
            // becomes 1070.
            int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
            if (width > sw) width = sw;
            if (height > sh) height = sh;
            if (left < 0) left = 0;
            if (top < 0) top = 0;
            if (left > sw) left = sw - 20;
            if (top > sh) top = sh - 10;
            SetBounds(left, top, width, height, kBoundsAll);
            // For a form that is not visible this only records the state; SetVisible below applies
            // it when the form is shown.
            SetShowState(store.GetInt(Key(key, u".State"), SW_SHOWNORMAL), true);
            FormFrame::SaveOrLoadState(load, store, key);
            if (mStatusBar) mStatusBar->SaveOrLoadState(load, store, key);
            SetVisible(store.GetInt(Key(key, u".Visible"), 1) == 1);
        } else {
            store.SetInt(Key(key, u".Visible"), GetVisible() ? 1 : 0);
            // Saves the restored rectangle, not the current one, so a maximized form keeps the
            // size it returns to; the maximized state itself goes under ".State".
            RECT n = GetNormalBounds();
            store.SetInt(Key(key, u".Left"), n.left);
            store.SetInt(Key(key, u".Top"), n.top);
            store.SetInt(Key(key, u".Width"), n.right - n.left);
            store.SetInt(Key(key, u".Height"), n.bottom - n.top);
            store.SetInt(Key(key, u".State"), GetShowState());
            FormFrame::SaveOrLoadState(load, store, key);
            if (mStatusBar) mStatusBar->SaveOrLoadState(load, store, key);
        }
        return;
    }
    if (mStatusBar) mStatusBar->SaveOrLoadState(load, store, key);
    FormFrame::SaveOrLoadState(load, store, key);
}

// Shortcuts of the main menu win over the frame's own command keys.
bool Form::ProcessCmdKey(MSG& msg, int key) {
    if (mMainMenu && mMainMenu->ProcessShortcut(key)) return true;
    return FormFrame::ProcessCmdKey(msg, key);
}

// Without a window only the wish is recorded, and AfterCreate calls this again once the window
// exists.
void Form::SetVisible(bool visible) {
    mVisible = visible;
    if (!mHwnd) return;
    if (visible) {
        WINDOWPLACEMENT wp;
        std::memset(&wp, 0, sizeof(wp));
        // GetWindowPlacement requires the length to be filled in beforehand.
        wp.length = sizeof(wp);
        GetWindowPlacement(mHwnd, &wp);
        // Brings the window to the recorded state first, for instance maximized after SetShowState
        // was called with the form hidden.
        if (static_cast<int>(wp.showCmd) != mShowState) SetShowState(mShowState, false);
        ShowWindow(mHwnd, SW_SHOW);
        SetForegroundWindow(mHwnd);
        // The form was activated while still hidden (its first control took
        // the focus when the children were made), before it could be the
        // foreground window, so its caption may have been drawn inactive; a
        // system that does not activate it again leaves it so. Now that it is
        // both active and in front, the caption says so.
        if (GetActiveWindow() == mHwnd && GetForegroundWindow() == mHwnd) SendMessage(mHwnd, WM_NCACTIVATE, TRUE, 0);
    } else {
        // Called for its side effect: it stores the current state in mShowState, so a form hidden
        // while maximized comes back maximized.
        GetShowState();
        ShowWindow(mHwnd, SW_HIDE);
    }
}

void Form::CreateChildren() {
    ApplyBoxOptions();
    // The bar's window must exist before LayoutForm, which measures it to reserve its strip.
    if (mStatusBar && !mStatusBar->GetHandle()) mStatusBar->CreateHandle();
    FormFrame::CreateChildren();
    LayoutForm();
    ::SetFocus(nullptr);
    Focus(false);
}

// Applies the box and topmost settings to a new window, since their setters could only record them
// while there was none. Bits that are not set need no action.
void Form::ApplyBoxOptions() {
    if (!mHwnd) return;
    if (mStyleOptions & kFormNoCloseBox)
        EnableMenuItem(GetSystemMenu(mHwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    if (mStyleOptions & kFormNoMinBox) ModifyStyle(WS_MINIMIZEBOX, 0);
    if (mStyleOptions & kFormNoMaxBox) ModifyStyle(WS_MAXIMIZEBOX, 0);
    if (mState & kFormTopmost) SetWindowPos(mHwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form::OnDestroy(WinMessage& m) {
    AppThreadState* ts = App::GetThreadState();
    // mMainForm holds a window handle, so the test is on the window and not on the form object.
    if (mHwnd && mHwnd == ts->mMainForm) {
        // the main window's end is the application's end
        ts->mActiveForm = nullptr;
        ShowWindow(mHwnd, SW_HIDE);
        App::Quit();
    }
    // A window destroys the menu it shows; the main menu's handle belongs to
    // the menu object, so it is taken off first.
    if (mMainMenu && mHwnd && mMainMenu->GetHandle() && ::GetMenu(mHwnd) == mMainMenu->GetHandle())
        ::SetMenu(mHwnd, nullptr);
    FormFrame::OnDestroy(m);
}

void Form::OnMouseDown(MouseArgs& e) {
    if ((mState & kFormDragClient) && e.buttons == kMouseLeft) DragByClient(e);
    FormFrame::OnMouseDown(e);
}

void Form::OnWmTimer(WinMessage& m) {
    // The tip timer is the form's own and is marked handled; other timer ids go to the base.
    if (m.wParam == kTipPollTimerId) {
        m.handled = true;
        OnTipPoll();
        return;
    }
    FormFrame::OnWmTimer(m);
}

// Default handling runs first and the message is marked handled so that it is not run again.
// Resize listeners are called before the layout, so what they change is taken into account by it.
void Form::OnResize(WinMessage& m) {
    DefWndProc(m);
    m.handled = true;
    Resize.Invoke(this, &m);
    GetBounds();
    // A minimized window has no usable client area, and laying out in it would squeeze the
    // children.
    if (m.wParam != SIZE_MINIMIZED) LayoutForm();
}

// Brings a changed menu up to date before the user sees it open.
void Form::OnEnterMenuLoop(WinMessage& m) {
    RefreshMenu();
    FormFrame::OnEnterMenuLoop(m);
}

void Form::AfterCreate() {
    FormFrame::AfterCreate();
    if (mVisible) {
        SetVisible(true);
        ShowFloatingTools();  // the tool windows come up above the shown form
    }
}

// Gives the rectangle the window has when neither maximized nor minimized, or the cached bounds
// when there is no window or the query fails.
RECT Form::GetNormalBounds() {
    if (mHwnd) {
        WINDOWPLACEMENT wp;
        std::memset(&wp, 0, sizeof(wp));
        wp.length = sizeof(wp);
        if (GetWindowPlacement(mHwnd, &wp)) return wp.rcNormalPosition;
    }
    return mBounds;
}

// Switches the shown menu without taking ownership. Passing null brings back the menu loaded by
// LoadMenuRes, if there is one; a given menu that builds no handle leaves the window without a
// menu.
void Form::SetMenu(MainMenu* menu) {
    if (mHwnd && mMainMenu && mMainMenu != menu && ::GetMenu(mHwnd) == mMainMenu->GetHandle()) ::SetMenu(mHwnd, nullptr);
    mMainMenu = menu;
    if (!mHwnd) return;
    HMENU handle = menu ? menu->BuildNow() : nullptr;
    if (!handle && !menu) handle = reinterpret_cast<HMENU>(mMenuOrId);  // back to a loaded menu
    ::SetMenu(mHwnd, handle);
    DrawMenuBar(mHwnd);
}

// The loaded handle is kept but shown only while no MainMenu is set; SetMenu(nullptr) brings it
// back later.
void Form::LoadMenuRes(int id) {
    HMENU menu = LoadMenu(App::GetInstance(), MAKEINTRESOURCE(id));
    mMenuOrId = reinterpret_cast<UINT_PTR>(menu);
    if (mHwnd && !mMainMenu) ::SetMenu(mHwnd, menu);
}

void Form::ShowStatusText(const wchar* text, IconList* list, int icon, int item, bool alsoDefault) {
    if (!mStatusBar || !mStatusBar->GetHandle() || !mStatusBar->GetVisible()) return;
    mStatusBar->ShowMessage(text, list, icon, item);
    if (alsoDefault) mStatusBar->SetDefault(text, list, icon);
}

// The last argument tells the tip whether it was asked for by a menu item, since mTipSource is set
// only for those.
void Form::ShowTipAt(const wchar* text, IconList* list, int icon, int x, int y) {
    Tip* tip = Tip::Get();
    if (tip->GetEnabled()) tip->ShowTip(text, list, icon, x, y, mTipSource != nullptr);
}

void Form::ClearTipAndStatus() {
    ShowStatusText(u"", nullptr, 0, -1, false);
    POINT p;
    GetCursorPos(&p);
    ShowTipAt(nullptr, nullptr, 0, p.x, p.y);
}

// Shows or ends the tip and status text of the element under the pointer. On entering, it replaces
// what another element showed and starts the poll timer, and from then on OnTipPoll decides how
// long the texts stay; on leaving, timer, element and texts all go.
void Form::OnTipNotify(int code, Component* element) {
    if (code == kNotifyTipLeave) {
        // a menu's end (no element) ends whatever is shown
        if (element && element != mTipComponent) return;
        if (mHwnd) KillTimer(mHwnd, kTipPollTimerId);
        mTipComponent = nullptr;
        mTipSource = nullptr;
        ClearTipAndStatus();
        return;
    }
    if (!element) return;
    bool tipsOn = Tip::Get()->GetEnabled();
    if (!mStatusBar && !tipsOn) return;
    if (mHwnd) KillTimer(mHwnd, kTipPollTimerId);
    bool fromMenu = code == kNotifyMenuSelect;
    // An inactive form shows no tips for its controls, but menu items are still served.
    if (!(mState & kFormActive) && !fromMenu) return;
    POINT p;
    GetCursorPos(&p);
    // For a menu item this is the window under the pointer; OnTipPoll takes the tip down once the
    // pointer is over another window.
    mTipSource = fromMenu ? WindowFromPoint(p) : nullptr;
    // Repeated notices for the same element skip the clearing, so its texts are not blanked in
    // between.
    if (element != mTipComponent) {
        mTipComponent = element;
        ClearTipAndStatus();
    }
    ShowStatusText(element->GetTips(), element->GetImageList(), element->GetTipsImage(), -1, false);
    // the tip shows the long text when there is one
    const wchar* text = element->GetTipsExt() ? element->GetTipsExt() : element->GetTips();
    // The image follows its own rule, apart from the text: an extended image of 0 counts as none.
    // With an extended image of 0 and a plain one of 3, image 3 is used.
    int icon = element->GetTipsExtImage() > 0 ? element->GetTipsExtImage() : element->GetTipsImage();
    ShowTipAt(text, element->GetImageList(), icon, p.x, p.y);
    if (mHwnd) SetTimer(mHwnd, kTipPollTimerId, kTipPollMs, nullptr);
}

// Runs every 200 ms while a tip or status text is followed. It stops the timer first and restarts
// it only at the end, so the early return also ends the polling.
void Form::OnTipPoll() {
    KillTimer(mHwnd, kTipPollTimerId);
    // Ends when there is no element, or when the form is inactive and no menu window is being
    // followed.
    if (!mTipComponent || (!(mState & kFormActive) && !mTipSource)) {
        mTipComponent = nullptr;
        ClearTipAndStatus();
        return;
    }
    POINT p;
    GetCursorPos(&p);
    if (mTipSource && WindowFromPoint(p) != mTipSource) {
        // Only the tip goes now; the element and status text remain. If the form is inactive, the
        // next poll finds no source and clears the rest.
        mTipSource = nullptr;
        ShowTipAt(nullptr, nullptr, 0, p.x, p.y);
    }
    Tip* tip = Tip::Get();
    if (tip->GetEnabled()) tip->KeepAlive(false);
    // a message stays while the pointer rests on its element
    if (mStatusBar && mStatusBar->GetVisible()) mStatusBar->RestartRevertTimer();
    SetTimer(mHwnd, kTipPollTimerId, kTipPollMs, nullptr);
}
// Rebuilds the menu only when it says it needs it, so calling this often costs little. The bar is
// redrawn explicitly because Windows does not redraw it when menu items change.
void Form::RefreshMenu() {
    if (!mHwnd || !mMainMenu || !mMainMenu->NeedsRebuild()) return;
    // the handle is refilled in place, so a running menu loop keeps a valid menu
    HMENU handle = mMainMenu->BuildNow();
    if (::GetMenu(mHwnd) != handle) ::SetMenu(mHwnd, handle);
    DrawMenuBar(mHwnd);
}

// Flag and thread state are set before the event, so a listener already finds the form active.
void Form::OnActivated(WinMessage& m) {
    mState |= kFormActive;
    App::GetThreadState()->mActiveForm = mHwnd;
    FormEventArgs e = {&m, false};
    Activated.Invoke(this, &e);
}

// The closed flag and the modal end are set before listeners run. A listener that disposes the
// form therefore does not cause a second Closed, and code watching GetModalEndFlag sees the end.
void Form::OnClosed(WinMessage& m) {
    mState |= kFormClosed;
    mModalEnd = true;
    FormEventArgs e = {&m, false};
    Closed.Invoke(this, &e);
}

void Form::OnEndSession(WinMessage& m) {
    FormEventArgs e = {&m, false};
    EndSession.Invoke(this, &e);
}

// Returns true when a listener cancelled the close. The flag starts false, so with no listeners
// the form closes.
bool Form::OnClosing(WinMessage& m) {
    FormEventArgs e = {&m, false};
    Closing.Invoke(this, &e);
    return e.cancel;
}

void Form::OnDeactivated(WinMessage& m) {
    // With the source gone and the form inactive, the next OnTipPoll clears any tip and status
    // text still being followed.
    mTipSource = nullptr;
    mState &= ~kFormActive;
    AppThreadState* ts = App::GetThreadState();
    // Another form may already have entered itself as active; its entry must not be wiped.
    if (ts->mActiveForm == mHwnd) ts->mActiveForm = nullptr;
    FormEventArgs e = {&m, false};
    Deactivated.Invoke(this, &e);
}

void Form::OnActivateApp(WinMessage& m) {
    FormEventArgs e = {&m, false};
    ActivateApp.Invoke(this, &e);
}

// The minimum is written as it stands, while each maximum counts only when above 0: a maximum of
// 800 by 0 limits the width to 800 and leaves the height to the system.
void Form::OnMinMaxInfo(MINMAXINFO* info) {
    if (!info) return;
    info->ptMinTrackSize.x = mMinSize.cx;
    info->ptMinTrackSize.y = mMinSize.cy;
    if (mMaxSize.cx > 0) info->ptMaxTrackSize.x = mMaxSize.cx;
    if (mMaxSize.cy > 0) info->ptMaxTrackSize.y = mMaxSize.cy;
}

// Keeps the captions of the form and its floating tools looking alike. It must run before
// OnActivated or OnDeactivated, because it compares the message with the state the form had until
// then.
bool Form::FloatToolActivation(WinMessage& m) {
    if (mTools.GetCount() == 0) return false;
    // Yields null for a tool that is no Dock, is not floating or has no container window yet.
    auto containerOf = [this](int i) -> HWND {
        Dock* tool = dynamic_cast<Dock*>(mTools.GetAt(i));
        FloatContainer* c = tool && tool->IsFloating() ? tool->PeekFloatContainer() : nullptr;
        return c ? c->GetHandle() : nullptr;
    };
    auto ncActivateAll = [&](BOOL active) {
        for (int i = 0; i < mTools.GetCount(); ++i)
            if (HWND c = containerOf(i)) SendMessage(c, WM_NCACTIVATE, active, 0);
    };
    bool active = (mState & kFormActive) != 0;
    WORD state = LOWORD(m.wParam);
    if (active && state == WA_INACTIVE) {
        HWND other = reinterpret_cast<HWND>(m.lParam);
        // The test for a null handle matters: the system passes null when the other window is
        // unknown, and a docked tool also yields null, so the two would be taken for a match.
        for (int i = 0; other && i < mTools.GetCount(); ++i) {
            if (containerOf(i) != other) continue;
            // one of the form's own tool windows: the form's caption stays active
            HWND focus = GetFocus();
            if (focus && IsChild(mHwnd, focus)) mFocusWnd = focus;
            // Windows has already begun to draw the caption inactive for this change, so it is set
            // back to active.
            SendMessage(mHwnd, WM_NCACTIVATE, TRUE, 0);
            m.handled = true;
            m.result = 0;
            return true;
        }
        ncActivateAll(FALSE);  // the form goes inactive the usual way, its tool windows with it
    } else if (!active && (state == WA_ACTIVE || state == WA_CLICKACTIVE)) {
        ncActivateAll(TRUE);
    }
    return false;
}

// Makes the system treat the press as one on the caption, so it runs its own move loop. The
// capture is released first, or mouse input would keep going to the window that holds it.
void Form::DragByClient(MouseArgs&) {
    ReleaseCapture();
    SendMessage(mHwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

int Form::GetShowState() {
    if (mHwnd) {
        WINDOWPLACEMENT wp;
        std::memset(&wp, 0, sizeof(wp));
        wp.length = sizeof(wp);
        if (GetWindowPlacement(mHwnd, &wp)) mShowState = static_cast<int>(wp.showCmd);
    }
    return mShowState;
}

// Records the state and applies it at once if there is a window. Applying it also shows a hidden
// window, which onlyIfVisible prevents.
void Form::SetShowState(int command, bool onlyIfVisible) {
    mShowState = command;
    if (!mHwnd || (onlyIfVisible && !mVisible)) return;
    if (command == SW_SHOWMAXIMIZED) {
        ShowWindow(mHwnd, SW_SHOWMAXIMIZED);
    } else if (command == SW_SHOWMINIMIZED) {
        ShowWindow(mHwnd, SW_MINIMIZE);
    } else {
        // Any command other than maximized or minimized ends as the restored state.
        ShowWindow(mHwnd, SW_SHOW);
        ShowWindow(mHwnd, SW_RESTORE);
    }
}

// The bit is kept even without a window, and ApplyBoxOptions uses it after creation.
void Form::SetTopMost(bool on) {
    mState = on ? (mState | kFormTopmost) : (mState & ~kFormTopmost);
    if (mHwnd) SetWindowPos(mHwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The option bit means "no box", so a form with no bits set has it. SWP_FRAMECHANGED makes the
// caption pick up the changed style.
void Form::SetMinimizeBox(bool on) {
    mStyleOptions = on ? (mStyleOptions & ~kFormNoMinBox) : (mStyleOptions | kFormNoMinBox);
    if (mHwnd) ModifyStyle(on ? 0 : WS_MINIMIZEBOX, on ? WS_MINIMIZEBOX : 0, SWP_FRAMECHANGED);
}

void Form::SetMaximizeBox(bool on) {
    mStyleOptions = on ? (mStyleOptions & ~kFormNoMaxBox) : (mStyleOptions | kFormNoMaxBox);
    if (mHwnd) ModifyStyle(on ? 0 : WS_MAXIMIZEBOX, on ? WS_MAXIMIZEBOX : 0, SWP_FRAMECHANGED);
}

void Form::SetCloseBox(bool on) {
    mStyleOptions = on ? (mStyleOptions & ~kFormNoCloseBox) : (mStyleOptions | kFormNoCloseBox);
    if (mHwnd)
        EnableMenuItem(GetSystemMenu(mHwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | (on ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
}

// The form takes ownership and deletes the bar in its destructor. Without a window the bar only
// gets its parent; CreateChildren makes its window later.
void Form::SetStatusBar(StatusBar* bar) {
    mStatusBar = bar;
    if (bar && mHwnd) {
        bar->SetParent(this, true);
        if (!bar->GetHandle()) bar->CreateHandle();
        LayoutForm();
    } else if (bar) {
        bar->SetParent(this, true);
    }
}

// Switches form and client together, because DefWndProc looks at the form's bit and the client
// picks its window class by its own. That class is chosen at creation, so call this before the
// client's window exists. Does nothing without a client.
void Form::SetMDI(bool on) {
    if (!mClient) return;
    if (on) {
        mStyleOptions |= kFormMdiParent;
        mClient->SetStyleOptions(mClient->GetStyleOptions() | kOptMdiClient);
        mClient->SetBackColor(GetSysColor(COLOR_APPWORKSPACE));
        mClient->ModifyStyle(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        mClient->ModifyExStyle(0, WS_EX_CLIENTEDGE);
    } else {
        mStyleOptions &= ~kFormMdiParent;
        mClient->SetStyleOptions(mClient->GetStyleOptions() & ~kOptMdiClient);
        mClient->SetBackColor(GetSysColor(COLOR_BTNFACE));
        mClient->ModifyStyle(WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_CHILD | WS_VISIBLE);
        mClient->ModifyExStyle(WS_EX_CLIENTEDGE, 0);
    }
}

Form* Form::ParentForm() const { return dynamic_cast<Form*>(mParent); }

// Centres over a visible, not minimized parent form, otherwise on the primary screen. A form 300
// wide over a parent from 100 to 900 gets x = 100 + (800 - 300) / 2 = 350. Negative results become
// 0 so the caption stays reachable.
void Form::Centre() {
    RECT b = GetBounds();
    int w = b.right - b.left, h = b.bottom - b.top;
    int x, y;
    Form* parent = ParentForm();
    if (parent && parent->GetVisible() && !(parent->GetHandle() && IsIconic(parent->GetHandle()))) {
        RECT p = parent->GetNormalBounds();
        x = p.left + ((p.right - p.left) - w) / 2;
        y = p.top + ((p.bottom - p.top) - h) / 2;
    } else {
        x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    }
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Stored even without a window, so that a form centred before creation keeps the position.
    mBounds = RECT{x, y, x + w, y + h};
    if (mHwnd) SetWindowPos(mHwnd, nullptr, x, y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

// Reserves the bottom strip for the status bar, then lets LayoutDocks share out the rest. Moves
// are batched to cut flicker. The laying-out bit is set for the whole run.
void Form::LayoutForm() {
    if (!mHwnd) return;
    mBehaviour |= kBehaveLayingOut;
    HDWP batch = BeginDeferWindowPos(7);
    RECT area;
    GetClientRect(mHwnd, &area);
    if (mStatusBar && mStatusBar->GetHandle() && mStatusBar->GetVisible()) {
        RECT sb;
        GetWindowRect(mStatusBar->GetHandle(), &sb);
        int h = sb.bottom - sb.top;
        // In a client area of 600 by 400 a bar 22 high goes to y = 378, and 600 by 378 remains.
        // area.right can serve as the width because a client rectangle starts at 0.
        area.bottom -= h;
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (batch) batch = DeferWindowPos(batch, mStatusBar->GetHandle(), nullptr, area.left, area.bottom, area.right, h, flags);
        else SetWindowPos(mStatusBar->GetHandle(), nullptr, area.left, area.bottom, area.right, h, flags);
    }
    LayoutDocks(batch, area);
    if (batch) EndDeferWindowPos(batch);
    if ((mStyleOptions & kFormMdiParent) && mClient && mClient->GetHandle()) InvalidateRect(mClient->GetHandle(), nullptr, TRUE);
    mBehaviour &= ~kBehaveLayingOut;
}

// A null name is ignored, and removing an unknown name does nothing.
void Form::RegisterForm(const wchar* name, Form* form) {
    if (!name) return;
    Str key(name);
    Map<Str, Form*>& reg = Registry();
    if (form) {
        reg.Add(key, form);
    } else {
        int at = reg.IndexOf(key);
        if (at >= 0) reg.RemoveAt(at);
    }
}

// Returns null for a null or unknown name. The form stays owned by whoever created it.
Form* Form::FindForm(const wchar* name) {
    if (!name) return nullptr;
    Map<Str, Form*>& reg = Registry();
    int at = reg.IndexOf(Str(name));
    return at >= 0 ? reg.GetValue(at) : nullptr;
}

} // namespace win
} // namespace kq
