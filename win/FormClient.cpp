#include "win/FormClient.h"

#include "win/WinText.h"

namespace kq {
namespace win {

FormClient::FormClient() : mMdiCreate{nullptr, kMdiFirstChild} {
    mClassName = u"kqFormClient";
    mCommonClasses = 4;
    SetName(u"client");
    SetLangKey(u"");
    mDockFlags = kDockNone;
}

bool FormClient::PreCreateWindow(CREATESTRUCT& cs) {
    if (mStyleOptions & kOptMdiClient) {
        static const tchar kMdiClass[] = TEXT("MDICLIENT");
        cs.lpszClass = kMdiClass;
        cs.style = 0x52300000;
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
