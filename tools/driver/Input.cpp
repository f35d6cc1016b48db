#include "tools/driver/Input.h"

#include <cwctype>
#include <vector>

#include "tools/driver/Finder.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

struct KeyName {
    const wchar_t* name;
    WORD vk;
};

// Names a chord may use, beside single letters and digits.
const KeyName kKeyNames[] = {
    {L"ctrl", VK_CONTROL}, {L"control", VK_CONTROL}, {L"alt", VK_MENU}, {L"shift", VK_SHIFT},
    {L"enter", VK_RETURN}, {L"return", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"escape", VK_ESCAPE},
    {L"tab", VK_TAB}, {L"space", VK_SPACE}, {L"backspace", VK_BACK}, {L"delete", VK_DELETE},
    {L"del", VK_DELETE}, {L"insert", VK_INSERT}, {L"ins", VK_INSERT}, {L"home", VK_HOME},
    {L"end", VK_END}, {L"pgup", VK_PRIOR}, {L"pageup", VK_PRIOR}, {L"pgdn", VK_NEXT},
    {L"pagedown", VK_NEXT}, {L"up", VK_UP}, {L"down", VK_DOWN}, {L"left", VK_LEFT},
    {L"right", VK_RIGHT}, {L"apps", VK_APPS}, {L"menu", VK_APPS},
    {L"f1", VK_F1}, {L"f2", VK_F2}, {L"f3", VK_F3}, {L"f4", VK_F4}, {L"f5", VK_F5}, {L"f6", VK_F6},
    {L"f7", VK_F7}, {L"f8", VK_F8}, {L"f9", VK_F9}, {L"f10", VK_F10}, {L"f11", VK_F11}, {L"f12", VK_F12},
};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 39, "every key name is listed once");

// Keys whose scan code needs the extended prefix, or the system reads the
// number-pad key of the same code.
bool IsExtended(WORD vk) {
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_APPS:
        return true;
    default:
        return false;
    }
}

INPUT KeyEvent(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

INPUT CharEvent(wchar_t c, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return in;
}

void Send(std::vector<INPUT>& inputs) {
    if (inputs.empty()) return;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    inputs.clear();
    // A short pause between events, as a person's hand makes; the program's
    // message loop then sees them one after the other.
    Finder::Pause(20);
}

bool KeyByName(const std::wstring& name, WORD& vk) {
    std::wstring lower;
    for (wchar_t c : name) lower += static_cast<wchar_t>(std::towlower(c));
    for (const KeyName& k : kKeyNames)
        if (lower == k.name) {
            vk = k.vk;
            return true;
        }
    if (lower.size() == 1 && ((lower[0] >= L'a' && lower[0] <= L'z') || (lower[0] >= L'0' && lower[0] <= L'9'))) {
        vk = static_cast<WORD>(std::towupper(lower[0]));
        return true;
    }
    return false;
}

// Parses one chord ("ctrl+shift+s") into its keys, modifiers first.
bool ParseChord(const std::wstring& chord, std::vector<WORD>& keys) {
    size_t start = 0;
    while (start <= chord.size()) {
        size_t plus = chord.find(L'+', start);
        // "ctrl++" presses the plus key itself.
        if (plus == start && plus + 1 == chord.size()) plus = std::wstring::npos;
        std::wstring part = chord.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start);
        WORD vk = 0;
        if (part == L"+") vk = VK_OEM_PLUS;
        else if (!KeyByName(part, vk)) return false;
        keys.push_back(vk);
        if (plus == std::wstring::npos) break;
        start = plus + 1;
    }
    return !keys.empty();
}

UINT ButtonFlag(MouseButton b, bool up) {
    switch (b) {
    case MouseButton::Right: return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
    case MouseButton::Middle: return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    default: return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
}

INPUT MouseInput(UINT flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

void MouseEvent(UINT flags) {
    std::vector<INPUT> one(1, MouseInput(flags));
    Send(one);
}

// The point lies on the window or on one of its children.
bool Hits(const Window& w, int x, int y) {
    HWND at = WindowFromPoint(POINT{x, y});
    return at && (at == w.Handle() || IsChild(w.Handle(), at));
}

} // namespace

bool Input::Foreground(const Window& w) {
    Window top = w.Root();
    if (!top) return false;
    // A window disabled by its modal dialog is not activated: the system
    // brings the dialog forward instead, as it does for a person's click.
    if (!top.Enabled()) {
        HWND popup = GetLastActivePopup(top.Handle());
        if (popup && IsWindowEnabled(popup)) top = Window(popup);
    }
    if (GetForegroundWindow() == top.Handle()) return true;
    if (IsIconic(top.Handle())) ShowWindow(top.Handle(), SW_RESTORE);
    SetForegroundWindow(top.Handle());
    if (!Finder::WaitUntil([&] { return GetForegroundWindow() == top.Handle(); }, 500)) {
        // The system lets a thread that shares the foreground thread's input
        // state hand the foreground on.
        DWORD fg = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        DWORD self = GetCurrentThreadId();
        if (fg && fg != self) AttachThreadInput(self, fg, TRUE);
        BringWindowToTop(top.Handle());
        SetForegroundWindow(top.Handle());
        if (fg && fg != self) AttachThreadInput(self, fg, FALSE);
    }
    bool ok = Finder::WaitUntil([&] { return GetForegroundWindow() == top.Handle(); }, 2000);
    Settle(top);
    return ok;
}

bool Input::Click(const Window& w, MouseButton button, const std::wstring& held) {
    Rect r = w.ScreenRect();
    Rect c = w.ClientRect();
    return ClickAt(w, r.CentreX() - c.left, r.CentreY() - c.top, button, held);
}

bool Input::ClickAt(const Window& w, int x, int y, MouseButton button, const std::wstring& held) {
    std::vector<WORD> keys;
    if (!held.empty() && !ParseChord(held, keys)) return false;
    if (!w.Exists()) return false;
    Foreground(w);
    Rect c = w.ClientRect();
    int sx = c.left + x, sy = c.top + y;
    MoveTo(sx, sy);
    bool hit = Hits(w, sx, sy);
    // One batch: nothing may come between the held keys and the click.
    std::vector<INPUT> inputs;
    for (WORD vk : keys) inputs.push_back(KeyEvent(vk, false));
    inputs.push_back(MouseInput(ButtonFlag(button, false)));
    inputs.push_back(MouseInput(ButtonFlag(button, true)));
    for (size_t k = keys.size(); k-- > 0;) inputs.push_back(KeyEvent(keys[k], true));
    Send(inputs);
    if (w.Exists()) Settle(w);
    return hit;
}

bool Input::DoubleClick(const Window& w) {
    Rect r = w.ScreenRect();
    Rect c = w.ClientRect();
    return DoubleClickAt(w, r.CentreX() - c.left, r.CentreY() - c.top);
}

bool Input::DoubleClickAt(const Window& w, int x, int y) {
    if (!w.Exists()) return false;
    Foreground(w);
    Rect c = w.ClientRect();
    int sx = c.left + x, sy = c.top + y;
    MoveTo(sx, sy);
    bool hit = Hits(w, sx, sy);
    std::vector<INPUT> inputs;
    for (int i = 0; i < 2; ++i) {
        inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
    }
    Send(inputs);
    if (w.Exists()) Settle(w);
    return hit;
}

bool Input::ClickTab(const Window& tabs, int index) {
    Rect r = tabs.TabRect(index);
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    Rect c = tabs.ClientRect();
    return ClickAt(tabs, r.CentreX() - c.left, r.CentreY() - c.top);
}

bool Input::ClickTreeItem(const Window& tree, Window::TreeItem item) {
    Rect r = tree.TreeItemRect(item);
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    Rect c = tree.ClientRect();
    return ClickAt(tree, r.CentreX() - c.left, r.CentreY() - c.top);
}

void Input::ClickScreen(int x, int y, MouseButton button) {
    MoveTo(x, y);
    MouseEvent(ButtonFlag(button, false));
    MouseEvent(ButtonFlag(button, true));
}

void Input::MoveTo(int x, int y) {
    SetCursorPos(x, y);
    // A move of nothing at the new place: the window under it gets its
    // WM_MOUSEMOVE (hover, hot tracking) before the button goes down.
    MouseEvent(MOUSEEVENTF_MOVE);
}

bool Input::Keys(const std::wstring& chords) {
    std::vector<std::vector<WORD>> parsed;
    size_t i = 0;
    while (i < chords.size()) {
        while (i < chords.size() && chords[i] == L' ') ++i;
        size_t end = chords.find(L' ', i);
        if (end == std::wstring::npos) end = chords.size();
        if (end > i) {
            std::vector<WORD> keys;
            if (!ParseChord(chords.substr(i, end - i), keys)) return false;
            parsed.push_back(keys);
        }
        i = end;
    }
    std::vector<INPUT> inputs;
    for (const std::vector<WORD>& keys : parsed) {
        for (WORD vk : keys) inputs.push_back(KeyEvent(vk, false));
        for (size_t k = keys.size(); k-- > 0;) inputs.push_back(KeyEvent(keys[k], true));
        Send(inputs);
    }
    return true;
}

void Input::Type(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        SHORT scan = c == L'\n' || c == L'\r' ? VK_RETURN : VkKeyScanW(c);
        bool plain = scan != -1 && !(scan & 0x0600);  // no Ctrl or Alt needed
        if (plain) {
            WORD vk = LOBYTE(scan);
            bool shift = (scan & 0x0100) != 0;
            if (shift) inputs.push_back(KeyEvent(VK_SHIFT, false));
            inputs.push_back(KeyEvent(vk, false));
            inputs.push_back(KeyEvent(vk, true));
            if (shift) inputs.push_back(KeyEvent(VK_SHIFT, true));
        } else {
            inputs.push_back(CharEvent(c, false));
            inputs.push_back(CharEvent(c, true));
        }
        Send(inputs);
    }
}

bool Input::TypeInto(const Window& edit, const std::wstring& text) {
    if (!Click(edit)) return false;
    if (!Finder::WaitUntil([&] { return edit.Focused(); }, 2000)) return false;
    // EM_SETSEL selects the whole text the way a triple click or Ctrl+A would,
    // whichever of those the control takes.
    edit.Send(EM_SETSEL, 0, -1);
    Type(text);
    Settle(edit);
    return true;
}

void Input::Settle(const Window& w) {
    // A sent message is answered only when the thread looks at its queue again,
    // which it does after the input it has taken so far.
    // Briefly, and not again once unanswered: a window on its way out (a
    // dialog's button after the click that ends it) may never answer.
    for (int i = 0; i < 3 && w.Visible(); ++i) {
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutW(w.Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 250, &r)) break;
        Finder::Pause(15);
    }
}

} // namespace drive
} // namespace kq
