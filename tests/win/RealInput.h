#ifndef KQ_TESTS_WIN_REALINPUT_H
#define KQ_TESTS_WIN_REALINPUT_H

#include <windows.h>

#include "tests/win/WinTestUtil.h"

namespace kq {
namespace win {
namespace test {

// Input as a user gives it: through the system's input queue, to whatever
// window is under the pointer or has the focus.

inline void BringToFront(HWND top) {
    SetForegroundWindow(top);
    SetActiveWindow(top);
    Pump();
}

// A form made, shown and put in front: the stand-in for the main window that
// owns the dialogs a test opens.
inline void ShowInFront(Form& form, int x, int y, int width, int height) {
    form.SetBoundsAndLayout(x, y, width, height);
    form.CreateHandle();
    form.SetVisible(true);
    BringToFront(form.GetHandle());
}

// A left click at a client point of the window. Clicks farther apart than
// the double-click time count as separate clicks.
inline void ClickAt(HWND hwnd, int x, int y, bool spaced = true) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
    Pump();
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    Pump();
    if (spaced) {
        Sleep(GetDoubleClickTime() + 50);
        Pump();
    }
}

inline void DoubleClickAt(HWND hwnd, int x, int y) {
    ClickAt(hwnd, x, y, false);
    ClickAt(hwnd, x, y, true);
}

inline void KeyEvent(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(INPUT));
}

// Presses a key with the modifiers held (VK_CONTROL, VK_SHIFT or 0).
inline void PressKey(WORD vk, WORD modifier = 0) {
    if (modifier) KeyEvent(modifier, false);
    KeyEvent(vk, false);
    KeyEvent(vk, true);
    if (modifier) KeyEvent(modifier, true);
    Pump();
}

inline void TypeText(const char* text) {
    for (const char* c = text; *c; ++c) {
        SHORT code = VkKeyScanA(*c);
        PressKey(LOBYTE(code), (HIBYTE(code) & 1) ? VK_SHIFT : 0);
    }
}

} // namespace test
} // namespace win
} // namespace kq

#endif
