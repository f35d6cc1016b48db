#ifndef KQ_TESTS_WIN_SHELLTESTUTIL_H
#define KQ_TESTS_WIN_SHELLTESTUTIL_H

// Helpers of the shell window tests: message boxes answered from a timer
// with real clicks, real clicks that are left for the program's own pump,
// and screenshots of the screen.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win/WinTestUtil.h"

namespace kq {
namespace win {
namespace test {

// A click given through the system's input queue at the centre of a window,
// without running any message: the program's own loop receives it.
inline void QueueClick(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    INPUT in[3] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].type = INPUT_MOUSE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SetCursorPos(x, y);
    SendInput(3, in, sizeof(INPUT));
}

// A message box of this thread: a visible dialog with the box's text
// control (id 0xFFFF), other than `except`.
struct BoxFind {
    HWND except;
    HWND found;
};

inline BOOL CALLBACK FindBoxProc(HWND h, LPARAM l) {
    BoxFind* f = reinterpret_cast<BoxFind*>(l);
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (h != f->except && IsWindowVisible(h) && std::wstring(cls) == L"#32770" && GetDlgItem(h, 0xFFFF)) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindMessageBox(HWND except = nullptr) {
    BoxFind f = {except, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindBoxProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

inline std::wstring WindowTextW(HWND h) {
    wchar_t buf[2048] = {};
    GetWindowTextW(h, buf, 2048);
    return buf;
}

// Saves the screen as a 24-bit BMP file (the test log names it).
inline bool SaveScreenBmp(const std::wstring& path) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    const DWORD stride = ((w * 3 + 3) / 4) * 4, size = stride * h;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    bool ok = false;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n = 0;
        ok = WriteFile(f, &fh, sizeof(fh), &n, nullptr) && WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr) &&
             WriteFile(f, bits, size, &n, nullptr);
        CloseHandle(f);
    }
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Where the window tests keep their screenshots: KQ_SHOT_DIR, else the temp folder.
inline std::wstring ShotPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KQ_SHOT_DIR", dir, MAX_PATH)) GetTempPathW(MAX_PATH, dir);
    std::wstring p = dir;
    if (!p.empty() && p.back() != L'\\' && p.back() != L'/') p += L'\\';
    p += name;
#ifdef KQ_NARROW_BUILD
    p += L"A";
#endif
    return p + L".bmp";
}

// Answers the message boxes that come up, one after another, each with the
// button id given in order (IDYES, IDNO, IDOK, ...), by a click on it. Runs
// from a timer, so it works inside the box's own loop; what each box said
// is kept with its caption and icon style.
class BoxAnswerer {
public:
    struct Seen {
        std::wstring text;
        std::wstring caption;
        bool hasYes, hasNo, hasCancel;
    };

    static BoxAnswerer*& Current() {
        static BoxAnswerer* current = nullptr;
        return current;
    }

    BoxAnswerer() { Current() = this; mTimer = SetTimer(nullptr, 0, 60, &BoxAnswerer::Tick); }
    ~BoxAnswerer() {
        KillTimer(nullptr, mTimer);
        Current() = nullptr;
    }
    void Queue(int button) { mAnswers.push_back(button); }
    void SetExcept(HWND h) { mExcept = h; }
    // A screenshot of the next box before it is answered.
    void ShootNext(const wchar_t* name) { mShot = name; }
    const std::vector<Seen>& GetSeen() const { return mSeen; }
    int Pending() const { return static_cast<int>(mAnswers.size()) - mNext; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        BoxAnswerer* a = Current();
        if (!a || a->mNext >= static_cast<int>(a->mAnswers.size())) return;
        HWND box = FindMessageBox(a->mExcept);
        if (!box || box == a->mLastBox) return;
        // one tick to let the box paint itself
        if (box != a->mSeenBox) {
            a->mSeenBox = box;
            return;
        }
        HWND button = GetDlgItem(box, a->mAnswers[a->mNext]);
        if (!button) return;
        wchar_t text[2048] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 2048);
        a->mSeen.push_back(Seen{text, WindowTextW(box), GetDlgItem(box, IDYES) != nullptr,
                                GetDlgItem(box, IDNO) != nullptr, GetDlgItem(box, IDCANCEL) != nullptr});
        ++a->mNext;
        a->mLastBox = box;
        if (!a->mShot.empty()) {
            SaveScreenBmp(ShotPath(a->mShot.c_str()));
            a->mShot.clear();
        }
        SetForegroundWindow(box);
        QueueClick(button);
    }

    UINT_PTR mTimer = 0;
    std::vector<int> mAnswers;
    int mNext = 0;
    HWND mExcept = nullptr;
    HWND mLastBox = nullptr;
    HWND mSeenBox = nullptr;
    std::vector<Seen> mSeen;
    std::wstring mShot;
};

} // namespace test
} // namespace win
} // namespace kq

#endif
