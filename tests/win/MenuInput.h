#ifndef KQ_TESTS_WIN_MENUINPUT_H
#define KQ_TESTS_WIN_MENUINPUT_H

#include <windows.h>

#include <atomic>
#include <thread>

#include "tests/win/RealInput.h"

namespace kq {
namespace win {
namespace test {

// Input given from a thread of its own: a menu opened by the system runs its
// own loop inside the test thread's pump, so that thread cannot give the
// next click itself. The steps run while the test thread pumps; at the end
// a few Esc presses close whatever menu a failing test left open.
inline BOOL CALLBACK FindOpenPopup(HWND h, LPARAM out) {
    TCHAR name[16] = {0};
    GetClassName(h, name, 16);
    if (lstrcmp(name, TEXT("#32768")) == 0 && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(out) = h;
        return FALSE;
    }
    return TRUE;
}

// An open popup menu window (any of them), or none.
inline HWND AnyOpenPopup() {
    HWND found = nullptr;
    EnumWindows(FindOpenPopup, reinterpret_cast<LPARAM>(&found));
    return found;
}

inline void KeyTap(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

template <class Steps>
void WhilePumping(Steps steps, DWORD limitMs = 20000) {
    std::atomic<bool> done(false);
    std::thread driver([&] {
        steps();
        Sleep(150);
        // a menu a failing step left open would hold the test thread for good
        for (int i = 0; i < 10 && AnyOpenPopup(); ++i) {
            KeyTap(VK_ESCAPE);
            Sleep(100);
        }
        done = true;
    });
    DWORD start = GetTickCount();
    while (!done && GetTickCount() - start < limitMs) {
        App::DoEvents();
        Sleep(5);
    }
    driver.join();
    Pump();
}

// Closes menus left open (from the driver thread or after it).
inline void PressEscapes(int count = 3) {
    for (int i = 0; i < count; ++i) {
        KeyEvent(VK_ESCAPE, false);
        KeyEvent(VK_ESCAPE, true);
        Sleep(60);
    }
}

// The pointer moved as a mouse moves it: an absolute move through the input
// queue (a warp of the cursor can be undone by a pointer event still queued).
inline void PointerTo(int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
}

inline void MoveTo(int x, int y) {
    PointerTo(x, y);
    Sleep(80);
}

// A left click at a screen point, from any thread.
inline void ScreenClick(int x, int y, bool right = false) {
    MoveTo(x, y);
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(250);
}

inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Keys from any thread: a chord pressed and released (modifier may be 0).
inline void Chord(WORD vk, WORD modifier = 0) {
    if (modifier) KeyEvent(modifier, false);
    KeyEvent(vk, false);
    KeyEvent(vk, true);
    if (modifier) KeyEvent(modifier, true);
    Sleep(200);
}

// Waits (from the driver thread) until the test reports a condition.
template <class Cond>
bool WaitFor(Cond cond, DWORD limitMs = 3000) {
    DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > limitMs) return false;
        Sleep(20);
    }
    return true;
}

} // namespace test
} // namespace win
} // namespace kq

#endif
