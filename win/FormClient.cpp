#include "win/FormClient.h"

#include "win/WinText.h"

namespace kq {
namespace win {

FormClient::FormClient() : mMdiCreate{nullptr, kMdiFirstChild} {
    mClassName = u"kqFormClient";
    // the frame's bars (status bar, tool bars) sit beside the client
    mCommonClasses = kClassesBars;
    SetName(u"client");
    SetLangKey(u"");
    mDockFlags = kDockNone;
}

bool FormClient::PreCreateWindow(CREATESTRUCT& cs) {
    if (mStyleOptions & kOptMdiClient) {
        static const tchar kMdiClass[] = TEXT("MDICLIENT");
        cs.lpszClass = kMdiClass;
        cs.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
        cs.dwExStyle = WS_EX_CLIENTEDGE;
        cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMdiClientId));
        // the window menu would be the frame's third submenu; the frame has none yet
        mMdiCreate.hWindowMenu = nullptr;
        mMdiCreate.idFirstChild = kMdiFirstChild;
        cs.lpCreateParams = &mMdiCreate;
        return true;
    }
    return Control::PreCreateWindow(cs);
}

} // namespace win
} // namespace kq
