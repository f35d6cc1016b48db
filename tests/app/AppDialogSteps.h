#ifndef KQ_TESTS_APP_APPDIALOGSTEPS_H
#define KQ_TESTS_APP_APPDIALOGSTEPS_H

// Drives a modal dialog of the program as a user would: a list of steps run
// one after another from a timer while the dialog's own loop (or a message
// box's loop inside it) runs; clicks go through the system's input queue.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win/RealInput.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"
#include "win/Dialog.h"

namespace kq {
namespace test {

class Steps {
public:
    using Step = std::function<void()>;
    void Add(Step s) { mSteps.push_back(std::move(s)); }

    // Runs the dialog modally with the steps; a dialog still open a while
    // after the last step is ended with -99.
    int Run(win::Dialog& d) {
        sSelf = this;
        mDialog = &d;
        mNext = 0;
        UINT_PTR t = SetTimer(nullptr, 0, 250, Tick);
        int r = d.ShowModal();
        KillTimer(nullptr, t);
        sSelf = nullptr;
        return r;
    }
    size_t Done() const { return mNext; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Steps* s = sSelf;
        if (!s || s->mBusy) return;
        s->mBusy = true;
        if (s->mNext < s->mSteps.size()) {
            Step& step = s->mSteps[s->mNext++];
            step();
        } else if (++s->mIdle > 40) {
            s->mDialog->EndDialog(-99);
        }
        s->mBusy = false;
    }
    static Steps* sSelf;
    std::vector<Step> mSteps;
    win::Dialog* mDialog = nullptr;
    size_t mNext = 0;
    int mIdle = 0;
    bool mBusy = false;
};

inline Steps* Steps::sSelf = nullptr;

// Text of the message box now shown (empty when none).
inline std::wstring BoxText() {
    HWND box = win::test::FindMessageBox();
    if (!box) return L"";
    return win::test::WindowTextW(GetDlgItem(box, 0xFFFF));
}

// Clicks a button of the message box now shown (IDOK, IDYES, IDNO).
inline bool AnswerBox(int id) {
    HWND box = win::test::FindMessageBox();
    if (!box) return false;
    win::test::QueueClick(GetDlgItem(box, id));
    return true;
}

inline std::wstring Wide(const Str& s) {
    Str w = Str::WideCopy(s);
    return std::wstring(reinterpret_cast<const wchar_t*>(w.GetWide() ? w.GetWide() : u""));
}

// A text put into a field through the system, as typing leaves it.
inline void Type(HWND h, const wchar_t* text) { SetWindowTextW(h, text); }

inline std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[512] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
        items.push_back(buf);
    }
    return items;
}

} // namespace test
} // namespace kq

#endif
