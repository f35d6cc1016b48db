#ifndef KQ_TESTS_WIN_WINTESTUTIL_H
#define KQ_TESTS_WIN_WINTESTUTIL_H

#include <windows.h>

#include <string>
#include <vector>

#include "shell/Log.h"
#include "win/App.h"
#include "win/Button.h"
#include "win/Control.h"
#include "win/Form.h"

namespace kq {
namespace win {
namespace test {

// Runs every message already waiting (and those they post) a few times over.
inline void Pump() {
    for (int i = 0; i < 5; ++i) App::DoEvents();
}

// Drops a quit message a test left behind, so the next loop is not ended by it.
inline void DropQuit() {
    MSG m;
    while (PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// Collects what the log writes while it lives, with warnings switched on.
class LogCapture : public LogConsole {
public:
    LogCapture() : mPrev(GetLog().GetConsole()), mWarn(GetLog().GetSettings().logWarn), mText(kCodePageUtf16, 0) {
        GetLog().GetSettings().logWarn = true;
        GetLog().AttachConsole(this);
    }
    ~LogCapture() override {
        GetLog().GetSettings().logWarn = mWarn;
        if (mPrev) GetLog().AttachConsole(mPrev); else GetLog().DetachConsole();
    }
    void Append(const Str& text, uint32_t) override { mText.Append(text); }
    void* GetWindow() const override { return nullptr; }
    bool Contains(const wchar* part) const { return mText.IndexOf(part) >= 0; }
    const Str& GetText() const { return mText; }

private:
    LogConsole* mPrev;
    bool mWarn;
    Str mText;
};

inline std::u16string Text(const wchar* s) { return s ? std::u16string(s) : std::u16string(); }

// A push button that takes the focus.
inline Button* NewButton(const wchar* name, int tabIndex = 0) {
    Button* c = new Button();
    c->SetName(name);
    c->SetText(name);
    c->SetTabIndex(tabIndex);
    return c;
}

inline RECT ClientRectIn(Control* c) {
    RECT r;
    GetWindowRect(c->GetHandle(), &r);
    MapWindowPoints(nullptr, ::GetParent(c->GetHandle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace test
} // namespace win
} // namespace kq

#endif
