#ifndef KQ_WIN_APPTHREADSTATE_H
#define KQ_WIN_APPTHREADSTATE_H

#include <windows.h>

namespace kq {
namespace win {

class Control;

// Framework state of one thread that uses windows, kept in thread-local storage.
struct AppThreadState {
    Control* mPendingCreate = nullptr;  // the control whose window is being created
    HHOOK mCreateHook = nullptr;        // the creation hook while installed
    HWND mLastHwnd = nullptr;           // window of the last looked-up message
    UINT mCurMsg = 0;                   // the message being dispatched ...
    WPARAM mCurWParam = 0;
    LPARAM mCurLParam = 0;
    Control* mLastControl = nullptr;    // control found for mLastHwnd
    unsigned mCommonDone = 0;           // common-control class groups initialised
    HMODULE mCommonLib = nullptr;       // the common-control library, once loaded
    MSG mMsg = {};                      // the loop's message buffer
    HWND mActiveForm = nullptr;         // form activated last
    HWND mMainForm = nullptr;           // form passed to App::Run
};

} // namespace win
} // namespace kq

#endif
