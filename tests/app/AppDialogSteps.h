#ifndef KQ_TESTS_APP_APPDIALOGSTEPS_H
#define KQ_TESTS_APP_APPDIALOGSTEPS_H

// Drives a modal dialog of the program as a user would: a list of steps run
// one after another from a timer while the dialog's own loop (or a message
// box's loop inside it) runs; clicks go through the system's input queue.
//
// Every wait is bounded, so a test fails instead of hanging: a step added
// with AddBox waits for a message box (at most kBoxTicks ticks); a message
// box that is up when a plain step is due was not expected; and a dialog
// still open a while after the last step is ended. Each of these fails the
// test with a message naming the step and the box, closes the box and ends
// the dialog with a negative result.

#include <gtest/gtest.h>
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

// A text for a test message (UTF-8).
inline std::string Utf8Of(const std::wstring& w) {
    if (w.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Results a dialog gets when the steps end it.
const int kNoBoxResult = -98;
const int kUnexpectedBoxResult = -97;
const int kIdleResult = -99;

class Steps {
public:
    using Step = std::function<void()>;
    static const int kTickMs = 250;
    static const int kBoxTicks = 40;   // how long a step waits for a box
    static const int kIdleTicks = 40;  // how long the dialog may stay open after the last step

    // A step run on the next tick; no message box may be up then.
    void Add(Step s) { mSteps.push_back(Entry{std::move(s), false}); }
    // A step that answers a message box: run once one is shown.
    void AddBox(Step s) { mSteps.push_back(Entry{std::move(s), true}); }

    // Runs the dialog modally with the steps and returns its result.
    int Run(win::Dialog& d) {
        sSelf = this;
        mDialog = &d;
        mNext = 0;
        mIdle = 0;
        mWaited = 0;
        mEnding = false;
        mLastBox = nullptr;
        UINT_PTR t = SetTimer(nullptr, 0, kTickMs, Tick);
        int r = d.ShowModal();
        KillTimer(nullptr, t);
        sSelf = nullptr;
        return r;
    }
    size_t Done() const { return mNext; }

    // Text of a message box (its static text control).
    static std::wstring TextOf(HWND box) { return win::test::WindowTextW(GetDlgItem(box, 0xFFFF)); }

    // Closes a message box with the first of No, Cancel, OK it has.
    static void Dismiss(HWND box) {
        for (int id : {IDNO, IDCANCEL, IDOK}) {
            if (HWND b = GetDlgItem(box, id)) {
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
                return;
            }
        }
        PostMessageW(box, WM_CLOSE, 0, 0);
    }

private:
    struct Entry {
        Step step;
        bool needsBox;
    };

    // Fails the test, closes a box that is up, and ends the dialog (once the
    // box is gone, on a later tick).
    void Abort(int result) {
        mEnding = true;
        mResult = result;
    }
    void Ending() {
        if (HWND box = win::test::FindMessageBox()) {
            Dismiss(box);
            return;
        }
        mDialog->EndDialog(mResult);
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Steps* s = sSelf;
        if (!s || s->mBusy) return;
        s->mBusy = true;
        s->Next();
        s->mBusy = false;
    }
    // A box answered by the last box step may stay up for a moment: box
    // steps look past it, plain steps wait (bounded) until it is gone.
    HWND NewBox() const {
        HWND last = mLastBox && IsWindow(mLastBox) && IsWindowVisible(mLastBox) ? mLastBox : nullptr;
        return win::test::FindMessageBox(last);
    }
    void Next() {
        if (mEnding) return Ending();
        if (mNext < mSteps.size()) {
            Entry& e = mSteps[mNext];
            HWND box = e.needsBox ? NewBox() : win::test::FindMessageBox();
            if (e.needsBox && !box) {
                if (++mWaited <= kBoxTicks) return;
                ADD_FAILURE() << "step " << mNext + 1 << " waited " << kBoxTicks * kTickMs / 1000
                              << " s for a message box that never came";
                return Abort(kNoBoxResult);
            }
            if (!e.needsBox && box) {
                if (++mWaited <= kBoxTicks) return;
                ADD_FAILURE() << "step " << mNext + 1 << ": a message box nobody waited for: \""
                              << Utf8Of(TextOf(box)) << "\"";
                return Abort(kUnexpectedBoxResult);
            }
            mWaited = 0;
            if (e.needsBox) mLastBox = box;
            ++mNext;
            e.step();
        } else if (++mIdle > kIdleTicks) {
            if (HWND box = win::test::FindMessageBox()) {
                ADD_FAILURE() << "a message box was still up after the last step: \""
                              << Utf8Of(TextOf(box)) << "\"";
            } else {
                ADD_FAILURE() << "the dialog was still open " << kIdleTicks * kTickMs / 1000
                              << " s after the last step";
            }
            Abort(kIdleResult);
        }
    }

    static Steps* sSelf;
    std::vector<Entry> mSteps;
    win::Dialog* mDialog = nullptr;
    size_t mNext = 0;
    int mIdle = 0;
    int mWaited = 0;
    int mResult = 0;
    HWND mLastBox = nullptr;
    bool mEnding = false;
    bool mBusy = false;
};

inline Steps* Steps::sSelf = nullptr;

// Text of the message box now shown (empty when none).
inline std::wstring BoxText() {
    HWND box = win::test::FindMessageBox();
    if (!box) {
        ADD_FAILURE() << "no message box to read";
        return L"";
    }
    return Steps::TextOf(box);
}

// Clicks a button of the message box now shown (IDOK, IDYES, IDNO).
inline bool AnswerBox(int id) {
    HWND box = win::test::FindMessageBox();
    HWND button = box ? GetDlgItem(box, id) : nullptr;
    if (!button) {
        ADD_FAILURE() << (box ? "the message box has no button " : "no message box to answer with button ") << id;
        return false;
    }
    win::test::QueueClick(button);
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
