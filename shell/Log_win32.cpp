#include "shell/LogSystem.h"

#include "platform/FileWin32.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace kq {
namespace logsys {

void* CreateLock() { return CreateEventW(nullptr, TRUE, TRUE, nullptr); }

void DestroyLock(void* lock) {
    if (lock) CloseHandle(lock);
}

namespace {

// The window calls the log needs, from the window library when the program
// has loaded it: a program without windows (the console counter) starts
// without that library, and its threads have no messages to wait for.
struct WindowCalls {
    decltype(&::MsgWaitForMultipleObjects) msgWait = nullptr;
    decltype(&::PeekMessageW) peekMessage = nullptr;
};

const WindowCalls& Windows() {
    static const WindowCalls calls = [] {
        WindowCalls c;
        if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
            c.msgWait = reinterpret_cast<decltype(c.msgWait)>(
                reinterpret_cast<void*>(GetProcAddress(user, "MsgWaitForMultipleObjects")));
            c.peekMessage =
                reinterpret_cast<decltype(c.peekMessage)>(reinterpret_cast<void*>(GetProcAddress(user, "PeekMessageW")));
        }
        if (!c.msgWait || !c.peekMessage) c = WindowCalls();
        return c;
    }();
    return calls;
}

} // namespace

void TakeLock(void* lock) {
    if (!lock) return;
    const WindowCalls& w = Windows();
    if (!w.msgWait) {
        if (WaitForSingleObject(lock, INFINITE) != WAIT_OBJECT_0) return; // go on unlocked rather than hang
        ResetEvent(lock);
        return;
    }
    for (;;) {
        DWORD r = w.msgWait(1, reinterpret_cast<HANDLE*>(&lock), FALSE, INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) break;
        if (r != WAIT_OBJECT_0 + 1) return; // the wait itself failed: go on unlocked rather than hang
        MSG msg;
        // Peeking delivers the sent messages; posted ones stay queued.
        w.peekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ResetEvent(lock);
}

void ReleaseLock(void* lock) {
    if (lock) SetEvent(lock);
}

uintptr_t CurrentThread() { return GetCurrentThreadId(); }

// A console program (the command-line counter) may run unattended, where a
// message box would wait forever: it reports on standard error instead.
bool IsConsoleProgram() {
    const BYTE* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    if (!base) return false;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
    return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

void ShowMessage(const wchar* text, const wchar* caption) {
    if (IsConsoleProgram()) {
        std::string t, c;
        platform::win32::ToAnsi(text, t);
        platform::win32::ToAnsi(caption, c);
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return;
    }
    const UINT style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;
    HMODULE user = LoadLibraryW(L"user32.dll");
    if (!user) return;
#ifdef KQ_NARROW_BUILD
    std::string t, c;
    platform::win32::ToAnsi(text, t);
    platform::win32::ToAnsi(caption, c);
    if (auto box = reinterpret_cast<decltype(&::MessageBoxA)>(
            reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxA"))))
        box(nullptr, t.c_str(), c.c_str(), style);
#else
    if (auto box = reinterpret_cast<decltype(&::MessageBoxW)>(
            reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW"))))
        box(nullptr, reinterpret_cast<const wchar_t*>(text), reinterpret_cast<const wchar_t*>(caption), style);
#endif
}

} // namespace logsys
} // namespace kq
