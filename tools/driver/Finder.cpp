/*
 * Searches the window tree depth first, below a given root or from each top-level window, and
 * builds the waiting calls on those searches. Wait and WaitGone poll through WaitUntil, which
 * rests in Pause between two checks. Pause and WaitHandle also wake for sent messages and peek at
 * the queue, which delivers them without removing posted ones.
 */
#include "tools/driver/Finder.h"

namespace kq {
namespace drive {

namespace {

const int kPollMs = 25;

struct TopLevelQuery {
    DWORD process;
    std::vector<Window>* out;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto* q = reinterpret_cast<TopLevelQuery*>(param);
    Window w(hwnd);
    if (!q->process || w.ProcessId() == q->process) q->out->push_back(w);
    return TRUE;
}

void Walk(const Window& w, const Match& match, std::vector<Window>& out, bool firstOnly) {
    for (const Window& child : w.Children()) {
        // After a match, the calls still open up the tree stop here at their next child, so at
        // most one window is collected.
        if (firstOnly && !out.empty()) return;
        if (match.Matches(child)) out.push_back(child);
        Walk(child, match, out, firstOnly);
    }
}

std::vector<Window> Search(const Match& match, Window root, bool firstOnly) {
    std::vector<Window> out;
    // A given root is only searched below and never matched itself, unlike the top-level windows
    // in the loop further down.
    if (root) {
        Walk(root, match, out, firstOnly);
        return out;
    }
    for (const Window& top : Finder::TopLevel()) {
        if (firstOnly && !out.empty()) break;
        if (match.Matches(top)) out.push_back(top);
        Walk(top, match, out, firstOnly);
    }
    return out;
}

} // namespace

std::vector<Window> Finder::TopLevel(DWORD processId) {
    std::vector<Window> out;
    TopLevelQuery q{processId, &out};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&q));
    return out;
}

std::vector<Window> Finder::All(const Match& match, Window root) {
    return Search(match, root, false);
}

Window Finder::First(const Match& match, Window root) {
    std::vector<Window> found = Search(match, root, true);
    return found.empty() ? Window() : found.front();
}

Window Finder::Wait(const Match& match, int timeoutMs, Window root) {
    Window found;
    WaitUntil([&] { return static_cast<bool>(found = First(match, root)); }, timeoutMs);
    return found;
}

bool Finder::WaitGone(const Window& w, int timeoutMs) {
    return WaitUntil([&] { return !w.Exists(); }, timeoutMs);
}

bool Finder::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // Checked after the condition, so a timeout of 0 still asks once. The unsigned difference
        // stays right when the tick count wraps.
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs) return false;
        Pause(kPollMs);
    }
}

bool Finder::WaitHandle(HANDLE handle, int timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs >= 0) {
            DWORD spent = GetTickCount() - start;
            // With 5000 allowed and 1200 spent, 3800 remain; a late round gets 0 instead of a huge
            // unsigned value. A negative timeout waits without limit.
            left = spent >= static_cast<DWORD>(timeoutMs) ? 0 : static_cast<DWORD>(timeoutMs) - spent;
        }
        DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return true;
        // One past the handle's index means a message woke the wait, so the loop goes on with the
        // time left; a timeout or failure returns false.
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // answers the sent messages
    }
}

void Finder::Pause(int ms) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        if (spent >= static_cast<DWORD>(ms)) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_SENDMESSAGE);
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    }
}

} // namespace drive
} // namespace kq
