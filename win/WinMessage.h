#ifndef KQ_WIN_WINMESSAGE_H
#define KQ_WIN_WINMESSAGE_H

#include <windows.h>

namespace kq {
namespace win {

// One window message on its way through a control's dispatch. A handler that
// sets handled makes result the window procedure's answer and skips the
// default processing.
struct WinMessage {
    HWND hWnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool handled;
    LRESULT result;

    WinMessage(HWND h = nullptr, UINT m = 0, WPARAM w = 0, LPARAM l = 0)
        : hWnd(h), msg(m), wParam(w), lParam(l), handled(false), result(0) {}
};

} // namespace win
} // namespace kq

#endif
