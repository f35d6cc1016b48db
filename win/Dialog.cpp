#include "win/Dialog.h"

#include <cstdint>
#include <cstring>

#include "core/Exception.h"
#include "win/WinLog.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// The template: the DLGTEMPLATE header (18 bytes), then the menu, class and
// title words, all empty.
constexpr int kTemplateSize = 24;

void Put16(unsigned char* p, int v) {
    uint16_t u = static_cast<uint16_t>(v);
    std::memcpy(p, &u, 2);
}

void Put32(unsigned char* p, unsigned v) {
    uint32_t u = v;
    std::memcpy(p, &u, 4);
}

} // namespace

Dialog::Dialog() {
    mClassName = u"kqDialog";
    SetText(u"Dialog");
    mBounds = RECT{0, 0, 300, 300};
    mLayoutBounds = mBounds;
    mStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    mExStyle = 0;
    mCommonClasses = kClassesClassic | kClassesInternet | kClassesCoolBar | kClassesComboEx | kClassesDate | kClassesLink;
}

Dialog::~Dialog() { Dialog::Dispose(); }

bool Dialog::CreateHandle() {
    WinText className(mClassName);
    WinText title(mText);
    CREATESTRUCT cs;
    HWND parentWnd = BeginCreate(u"Dialog::CreateHandle, Handle is created.", cs, className, title);
    if (!parentWnd) cs.style |= WS_POPUP;
    // The class is registered for the framework's bookkeeping; the window
    // itself is of the system's dialog class.
    if (!PreCreateWindow(cs)) return PostNcDestroy();
    if (cs.lpszName != title.Get()) SetText(FromWin(cs.lpszName));
    mStyle = cs.style;
    mMenuOrId = reinterpret_cast<UINT_PTR>(cs.hMenu);
    bool bound = false;
    HWND hwnd = CreateHooked(cs, &Dialog::CreateFromTemplate, bound);
    if (!hwnd) FailFatal(u"Dialog::CreateHandle, error to create Window.");
    AfterCreate();
    return true;
}

HWND Dialog::CreateFromTemplate(Control*, const CREATESTRUCT& cs) {
    // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy, then
    // empty menu, class and title; the block is zeroed so those stay 0.
    alignas(4) unsigned char block[kTemplateSize];
    std::memset(block, 0, sizeof(block));
    Put32(block, cs.style);
    Put32(block + 4, cs.dwExStyle);
    Put16(block + 8, 0);
    Put16(block + 10, cs.x);
    Put16(block + 12, cs.y);
    Put16(block + 14, cs.cx);
    Put16(block + 16, cs.cy);
    return CreateDialogIndirectParam(App::GetInstance(), reinterpret_cast<LPCDLGTEMPLATE>(block), cs.hwndParent,
                                     &Dialog::DialogProc, 0);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG) return FALSE;
    Dialog* d = dynamic_cast<Dialog*>(FindControl(hwnd));
    if (!d) return TRUE;
    try {
        WinMessage m(hwnd, msg, wParam, lParam);
        d->OnInitDialog(m);
    } catch (Exception& e) {
        // handed on by the framework once the creating call has returned
        LogFatal(u"[Dialog::DialogProc]Exception Error!");
        KeepPendingError(e);
    } catch (...) {
        LogFatal(u"[Dialog::DialogProc]Error!");
    }
    return FALSE;  // the dialog sets the focus itself
}

void Dialog::OnCreate(WinMessage&) {}

void Dialog::OnInitDialog(WinMessage& m) {
    mHandleCreated = true;
    HandleCreated.Invoke(this, &m);
    SendMessage(mHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);
    if (mStyle & WS_DISABLED) EnableWindow(mHwnd, FALSE);
    SetWindowText(mHwnd, WinText(mText ? mText : u""));
    if (mMenuOrId && IsMenu(reinterpret_cast<HMENU>(mMenuOrId))) ::SetMenu(mHwnd, reinterpret_cast<HMENU>(mMenuOrId));
    SetWindowPos(mHwnd, HWND_NOTOPMOST, mBounds.left, mBounds.top, mBounds.right - mBounds.left,
                 mBounds.bottom - mBounds.top, mPosFlags);
    CreateChildren();
    if (mVisible && !(mStyle & WS_VISIBLE)) ShowWindow(mHwnd, SW_SHOW);
    mCreated = true;
}

HWND Dialog::FindOwner() {
    if (mParent) return mParent->GetHandle();
    HWND active = App::GetActiveFormWindow();
    return active == mHwnd ? nullptr : active;
}

int Dialog::ShowModal() {
    // a run starts without the result of the previous one, so closing from
    // the title bar ends this run with 0
    mModalResult = 0;
    HWND owner = FindOwner();
    mModalOwner = owner;
    if (owner && owner != GetDesktopWindow() && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        mState |= kFormOwnerDisabled;
    } else {
        mState &= ~kFormOwnerDisabled;
    }
    try {
        HWND active = App::GetThreadState()->mActiveForm;
        if (active && active != mHwnd && IsWindow(active)) SendMessage(active, WM_ACTIVATE, WA_INACTIVE, 0);
        if (!mHwnd) CreateHandle();
        SetVisible(true);
        mModalEnd = false;
    } catch (Exception&) {
        return mModalResult;
    }
    try {
        App::RunLoop(&mModalEnd);
    } catch (Exception&) {
    }
    return mModalResult;
}

void Dialog::EndDialog(int result) {
    mModalResult = result;
    // the owner found when the run started: by now the active form is the dialog itself
    HWND owner = mModalOwner ? mModalOwner : FindOwner();
    if ((mState & kFormOwnerDisabled) && owner) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    if (mHwnd) ShowWindow(mHwnd, SW_HIDE);
    mModalEnd = true;
    // The system's EndDialog enables the owner window on its own; an owner
    // that someone else had disabled stays disabled.
    bool keepDisabled = owner && IsWindow(owner) && !IsWindowEnabled(owner);
    if (mHwnd) ::EndDialog(mHwnd, result);
    if (keepDisabled) EnableWindow(owner, FALSE);
    mModalOwner = nullptr;
}

void Dialog::OnClosed(WinMessage& m) {
    Form::OnClosed(m);
    if (m.msg == WM_CLOSE && !m.handled && mModalResult == 0) {
        m.handled = true;
        m.result = 0;
        EndDialog(0);
    }
}

} // namespace win
} // namespace kq
