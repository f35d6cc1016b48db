#include "shell/LogSystem.h"

#include "platform/FileWin32.h"

#include <string>
#include <windows.h>

namespace kq {
namespace logsys {

void* CreateLock() { return CreateEventW(nullptr, TRUE, TRUE, nullptr); }

void DestroyLock(void* lock) {
    if (lock) CloseHandle(lock);
}

void TakeLock(void* lock) {
    if (!lock) return;
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, reinterpret_cast<HANDLE*>(&lock), FALSE, INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) break;
        if (r != WAIT_OBJECT_0 + 1) return; // the wait itself failed: go on unlocked rather than hang
        MSG msg;
        // Peeking delivers the sent messages; posted ones stay queued.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ResetEvent(lock);
}

void ReleaseLock(void* lock) {
    if (lock) SetEvent(lock);
}

uintptr_t CurrentThread() { return GetCurrentThreadId(); }

void ShowMessage(const wchar* text, const wchar* caption) {
    const UINT style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;
#ifdef KQ_NARROW_BUILD
    std::string t, c;
    platform::win32::ToAnsi(text, t);
    platform::win32::ToAnsi(caption, c);
    MessageBoxA(nullptr, t.c_str(), c.c_str(), style);
#else
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text), reinterpret_cast<const wchar_t*>(caption), style);
#endif
}

} // namespace logsys
} // namespace kq
