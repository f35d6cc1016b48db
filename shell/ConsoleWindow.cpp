/*
 * Shows log text in a window of its own, with buttons to close, clear and set options. Open
 * creates the window and its controls and only then attaches to the log, whose text arrives
 * through Append. The text area is the best control the system offers, a rich edit or else a plain
 * edit, and mKind records which, since the two take different messages for length, selection and
 * colour. Close detaches from the log before the window goes, and the object can then be opened
 * again. The window procedure here also serves the option dialog.
 */
#include "shell/ConsoleWindow.h"

#include <richedit.h>

#include "shell/ConsoleOptionDialog.h"
#include "win/App.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

const TCHAR kClassName[] = TEXT("LOGWND");
const TCHAR kTitle[] = TEXT("Log Message");
// Red, green and blue are all 0xDC, a light grey.
const COLORREF kBackground = 0xDCDCDC;
// Far above any console maximum: the console drops its older half itself,
// the control must never stop taking text before that (its own default is
// 32,767 characters).
const int kTextLimit = 0x7FFFFFFE;

struct ButtonDef {
    int id;
    const TCHAR* text;
    int x, y, w, h;
    DWORD style;
};

// The row ends at y = 22 and the text area starts at 24, so a taller button would need a new
// offset in Layout too.
const ButtonDef kButtons[] = {
    {kConsoleClose, TEXT("Close"), 2, 2, 80, 20, BS_PUSHBUTTON},
    {kConsoleClear, TEXT("Clear"), 84, 2, 80, 20, BS_PUSHBUTTON},
    {kConsoleOption, TEXT("Option"), 166, 2, 70, 20, BS_PUSHBUTTON},
    {kConsoleOnTop, TEXT("OnTop"), 240, 2, 120, 20, BS_AUTOCHECKBOX},
};
static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == 4, "three buttons and the OnTop box");

// Finds the owner object behind a window and offers it each message; what the owner does not
// handle gets the default treatment. Creators must pass a LogWindowOwner pointer as the creation
// parameter.
LRESULT CALLBACK LogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Stored at the first chance, so the owner also sees the later messages of creation. It
        // can therefore be called before CreateWindowEx has returned and its handle is set.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null before WM_NCCREATE and again once the owner has cut the link.
    LogWindowOwner* owner = reinterpret_cast<LogWindowOwner*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (owner) {
        try {
            // The owner may have destroyed the window in this call, so the result is returned
            // without touching the window again.
            if (owner->HandleLogMessage(hwnd, msg, wParam, lParam, result)) return result;
        } catch (...) {
            // the log's own windows never let a failure through the system's frames
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

ConsoleWindow::ConsoleWindow()
    : mLog(nullptr),
      mHwnd(nullptr),
      mText(nullptr),
      mOnTop(nullptr),
      mRichLib(nullptr),
      mKind(kConsoleTextPlain),
      mFont(nullptr),
      mBackBrush(nullptr),
      mOptions(nullptr) {}

ConsoleWindow::~ConsoleWindow() {
    // First stops the log from writing here, but only if this console is still the one attached.
    if (mLog && mLog->GetConsole() == this) mLog->DetachConsole();
    delete mOptions;
    mOptions = nullptr;
    if (mHwnd && IsWindow(mHwnd)) {
        // Without this, the messages sent by DestroyWindow would reach an object already being
        // taken apart.
        SetWindowLongPtr(mHwnd, GWLP_USERDATA, 0);
        DestroyWindow(mHwnd);
    }
    mHwnd = nullptr;
    // The font, brush and library go after the window whose text control used them.
    if (mFont) DeleteObject(mFont);
    if (mBackBrush) DeleteObject(mBackBrush);
    if (mRichLib) FreeLibrary(mRichLib);
}

ConsoleWindow& ConsoleWindow::Get() {
    // Made at the first call and shared from then on.
    static ConsoleWindow console;
    return console;
}

bool ConsoleWindow::OpenAtStart() {
    Log& log = kq::GetLog();
    // False means either that no console was wanted or that it failed; only a failure shows the
    // message.
    if (!log.GetSettings().openConsole) return false;
    if (Get().Open(log)) return true;
    MessageBox(nullptr, TEXT("Error for create Log Console."), TEXT("Message"), MB_OK);
    return false;
}

// Registers the class at first use, so callers can name it without a separate setup step. After a
// failure the next call tries again.
const TCHAR* ConsoleWindow::ClassName() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = LogWndProc;
        wc.hInstance = App::GetInstance() ? App::GetInstance() : GetModuleHandle(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour used as a class brush is given as its index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        // A class that is already there counts as success.
        registered = RegisterClass(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return kClassName;
}

// Works out the window's rectangle from the settings and the screen size alone. Example: 600 x 400
// with no saved place on a 1920 x 1080 screen gives x = 1920 - 600 - 20 = 1300 and y = 1080 - 400
// - 30 = 650, near the lower right corner.
RECT ConsoleWindow::Placement(const LogSettings& s, int screenWidth, int screenHeight) {
    int w = s.consoleW > screenWidth ? screenWidth : s.consoleW;
    int h = s.consoleH > screenHeight ? screenHeight : s.consoleH;
    int x = s.consoleX == LogSettings::kUnset ? screenWidth - w - 20 : s.consoleX;
    int y = s.consoleY == LogSettings::kUnset ? screenHeight - h - 30 : s.consoleY;
    // Also catches a window as wide as the screen with no saved place, where x comes out as -20. A
    // saved place beyond the right edge, as after a change to a smaller screen, is pulled back to
    // 20 pixels inside it.
    if (x < 0) x = 0;
    else if (x > screenWidth) x = screenWidth - 20;
    if (y < 0) y = 0;
    else if (y > screenHeight) y = screenHeight - 30;
    return RECT{x, y, x + w, y + h};
}

bool ConsoleWindow::Open(Log& log) {
    // Already open: the call succeeds and the log given before is kept.
    if (mHwnd) return true;
    mLog = &log;
    const LogSettings& s = log.GetSettings();
    RECT r = Placement(s, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    mHwnd = CreateWindowEx(s.onTop ? WS_EX_TOPMOST : 0, ClassName(), kTitle, WS_OVERLAPPEDWINDOW, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandle(nullptr),
                           static_cast<LogWindowOwner*>(this));
    if (!mHwnd) return false;
    CreateChildren();
    // A console that cannot show text is of no use, so the whole window is taken down again.
    if (!mText) {
        DestroyWindow(mHwnd);
        mHwnd = nullptr;
        return false;
    }
    SendMessage(mOnTop, BM_SETCHECK, s.onTop ? BST_CHECKED : BST_UNCHECKED, 0);
    if (s.onTop) SetWindowPos(mHwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Shown without taking the activation from the window the user is working in.
    ShowWindow(mHwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(mHwnd);
    // Gives the log the real place, which also replaces unset values with actual ones.
    RememberRect();
    // Last, so the log gets a console that can already take text.
    log.AttachConsole(this);
    return true;
}

void ConsoleWindow::CreateChildren() {
    HINSTANCE inst = GetModuleHandle(nullptr);
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const ButtonDef& b : kButtons) {
        HWND h = CreateWindowEx(0, TEXT("BUTTON"), b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, b.x, b.y, b.w,
                                b.h, mHwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), inst, nullptr);
        SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
        // Kept because its state is set in Open and read back when it is clicked.
        if (b.id == kConsoleOnTop) mOnTop = h;
    }
    // Layout returns at once without a text control, so creation has to come first.
    CreateTextArea();
    Layout();
}

void ConsoleWindow::CreateTextArea() {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL;
    HINSTANCE inst = GetModuleHandle(nullptr);
    struct Kind {
        const TCHAR* library;
        const TCHAR* className;
        ConsoleTextKind kind;
    };
    // RICHEDIT_CLASS is "RichEdit20W" in the wide build and "RichEdit20A" in the narrow one.
    const Kind kinds[] = {
        {TEXT("RICHED20.DLL"), RICHEDIT_CLASS, kConsoleTextRich2},
        {TEXT("RICHED32.DLL"), TEXT("RICHEDIT"), kConsoleTextRich1},
        {nullptr, TEXT("EDIT"), kConsoleTextPlain},
    };
    // Tries the newest control first and stops at the first that can be created. The plain edit
    // needs no library and is the last resort.
    for (const Kind& k : kinds) {
        HMODULE lib = nullptr;
        if (k.library) {
            // Loading the library registers its window class, so this must come before
            // CreateWindowEx.
            lib = LoadLibrary(k.library);
            if (!lib) continue;
        }
        mText = CreateWindowEx(WS_EX_CLIENTEDGE, k.className, TEXT(""), style, 2, 24, 100, 100, mHwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kConsoleText)), inst, nullptr);
        if (mText) {
            // The library stays loaded while the control lives, since the control's code is in it.
            mRichLib = lib;
            mKind = k.kind;
            break;
        }
        // The library loaded but its control could not be made: it is freed before the next try.
        if (lib) FreeLibrary(lib);
    }
    if (!mText) return;
    // The font outlives Close, so opening again uses the same one.
    if (!mFont)
        mFont = CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, TEXT("MS UI Gothic"));
    SendMessage(mText, WM_SETFONT, reinterpret_cast<WPARAM>(mFont), FALSE);
    if (mKind == kConsoleTextPlain) {
        SendMessage(mText, EM_SETLIMITTEXT, kTextLimit, 0);
        // A plain edit has no message for its background; the brush is handed over when it asks
        // for its colours.
        if (!mBackBrush) mBackBrush = CreateSolidBrush(kBackground);
    } else {
        // The rich edit takes its limit and colour through messages of its own, with the value in
        // the second parameter.
        SendMessage(mText, EM_EXLIMITTEXT, 0, kTextLimit);
        SendMessage(mText, EM_SETBKGNDCOLOR, 0, kBackground);
        CHARFORMAT cf = {};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_COLOR;
        cf.crTextColor = kLogColourDefault;
        SendMessage(mText, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    }
}

void ConsoleWindow::Layout() {
    // Size messages also come while the window is being created, before there is a text control.
    if (!mHwnd || !mText) return;
    RECT c;
    GetClientRect(mHwnd, &c);
    // A client area of 400 x 300 gives 397 x 276 at (2, 24), which leaves one pixel at the right
    // and none below. A very small window would give negative sizes, so these become 0.
    int w = c.right - 3, h = c.bottom - 24;
    MoveWindow(mText, 2, 24, w < 0 ? 0 : w, h < 0 ? 0 : h, TRUE);
}

void ConsoleWindow::RememberRect() {
    if (!mHwnd || !mLog) return;
    RECT r;
    if (GetWindowRect(mHwnd, &r)) mLog->SetConsoleRect(r.left, r.top, r.right, r.bottom);
}

// The place is stored while the window still exists, and the log is detached before the text
// control goes. The font, the brush and the log pointer are kept for the next Open.
void ConsoleWindow::Close() {
    if (!mHwnd) return;
    RememberRect();
    if (mLog && mLog->GetConsole() == this) mLog->DetachConsole();
    delete mOptions;
    mOptions = nullptr;
    // The members are cleared before DestroyWindow, so from here on the object counts as closed.
    HWND h = mHwnd;
    mHwnd = nullptr;
    mText = nullptr;
    mOnTop = nullptr;
    SetWindowLongPtr(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

void ConsoleWindow::Clear() {
    if (mText) SetWindowText(mText, TEXT(""));
}

// Takes effect and is written to the settings at once, without the option dialog. The flags keep
// the window's place, size and activation as they are.
void ConsoleWindow::ApplyOnTop(bool onTop) {
    if (!mLog) return;
    mLog->GetSettings().onTop = onTop;
    if (mHwnd) SetWindowPos(mHwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    mLog->SetChanged(true);
    mLog->WriteSettings(mLog->GetSettingsPath());
}

void ConsoleWindow::OpenOptions() {
    if (!mHwnd) return;
    // One dialog at a time: an open one is brought to the front.
    if (mOptions && mOptions->GetHandle()) {
        SetForegroundWindow(mOptions->GetHandle());
        return;
    }
    // A closed dialog's object is still here, because it closes from inside its own message
    // handler and cannot delete itself there.
    delete mOptions;
    mOptions = new ConsoleOptionDialog(*this);
    // Disabled before the dialog shows, so the console takes no clicks meanwhile. If the dialog
    // fails, it must be enabled again at once, or it would stay dead.
    EnableWindow(mHwnd, FALSE);
    if (!mOptions->Open()) {
        EnableWindow(mHwnd, TRUE);
        delete mOptions;
        mOptions = nullptr;
    }
}

// ---------------------------------------------------------------- text

int ConsoleWindow::TextLength() const {
    // The plain edit counts a line break as two characters, and its selections count the same way.
    if (mKind == kConsoleTextPlain) return static_cast<int>(SendMessage(mText, WM_GETTEXTLENGTH, 0, 0));
    // character positions as selections count them (a line break is one)
    GETTEXTLENGTHEX gl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<int>(SendMessage(mText, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl), 0));
}

void ConsoleWindow::SelectRange(int start, int end) {
    if (mKind == kConsoleTextPlain) {
        // Equal start and end select nothing and just place the caret.
        SendMessage(mText, EM_SETSEL, start, end);
    } else {
        CHARRANGE cr = {start, end};
        SendMessage(mText, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    }
}

// The first half goes, up to the end of the line it ends in, so the console
// never starts with the tail of a cut entry.
void ConsoleWindow::DropOlderHalf(int length) {
    // Example: with a length of 1000 the cut starts at 500. If the line break is found at 520, the
    // cut moves to 521, or to 522 where a break takes two characters.
    int cut = length / 2;
    if (mKind == kConsoleTextPlain) {
        const LRESULT line = SendMessage(mText, EM_LINEFROMCHAR, cut, 0);
        const LRESULT next = SendMessage(mText, EM_LINEINDEX, line + 1, 0);
        // There may be no further line; the answer is then -1 and the cut stays at the half.
        if (next > cut && next <= length) cut = static_cast<int>(next);
    } else {
        // The line's own break, not the next row of the display: a long line
        // wraps into several rows, where they fall depending on the font.
        static const tchar kBreak[] = TEXT("\r");
        FINDTEXTEX find;
        find.chrg.cpMin = cut;
        find.chrg.cpMax = length;
        find.lpstrText = kBreak;
        const LRESULT at = SendMessage(mText, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find));
        // the first rich edit ends a line with "\r\n", the later ones with "\r"
        const int next = at < 0 ? -1 : static_cast<int>(at) + (mKind == kConsoleTextRich1 ? 2 : 1);
        if (next > cut && next <= length) cut = next;
    }
    // Replacing the selection with nothing removes it and leaves the rest with its colours.
    SelectRange(0, cut);
    SendMessage(mText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(TEXT("")));
}

void ConsoleWindow::Append(const Str& text, uint32_t colour) {
    // Text that comes while the console is closed is dropped.
    if (!mText || text.IsNull()) return;
    const bool rich = mKind != kConsoleTextPlain;
    // The rich edit is writable only for the length of this call; the user cannot type into it.
    if (rich) SendMessage(mText, EM_SETREADONLY, FALSE, 0);
    int length = TextLength();
    const int max = mLog ? mLog->GetConsoleMaxSize() : 0;
    // Tested before the new text goes in, so the console can exceed the maximum by the last entry
    // until the next call. A maximum of 0 or less means no trimming.
    if (max > 0 && length > max) {
        DropOlderHalf(length);
        // Measured again, because the old length would now lie past the end.
        length = TextLength();
    }
    // Puts the caret at the end, wherever the user had clicked or selected, so the text is added
    // and replaces nothing.
    SelectRange(length, length);
    if (rich) {
        CHARFORMAT cf = {};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_COLOR;
        cf.crTextColor = colour;
        // With an empty selection this sets the colour of the text inserted next; older lines keep
        // theirs.
        SendMessage(mText, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    }
    WinText t(text);
    SendMessage(mText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(t.Get()));
    if (rich) {
        CHARFORMAT cf = {};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_COLOR;
        cf.crTextColor = kLogColourDefault;
        // The caret now stands behind the new text, so the default colour applies from there on.
        SendMessage(mText, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        SendMessage(mText, EM_SETREADONLY, TRUE, 0);
    }
    // Scrolls to the newest entry.
    SendMessage(mText, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessage(mText, EM_SCROLLCARET, 0, 0);
}

// ---------------------------------------------------------------- messages

bool ConsoleWindow::HandleLogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return false;
        switch (LOWORD(wParam)) {
        case kConsoleClose: Close(); return true;
        case kConsoleClear: Clear(); return true;
        case kConsoleOption: OpenOptions(); return true;
        // The box has toggled itself before this arrives, so its state is already the new one.
        case kConsoleOnTop: ApplyOnTop(SendMessage(mOnTop, BM_GETCHECK, 0, 0) == BST_CHECKED); return true;
        default: return false;
        }
    // Returns false so the default handling of the message runs as well.
    case WM_SIZE: Layout(); return false;
    // Sent once when the user lets go after moving or sizing, not at each step of the drag.
    case WM_EXITSIZEMOVE: RememberRect(); return false;
    case WM_CLOSE: Close(); result = 0; return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        // A read-only edit asks for its colours as a static control, and so can other controls
        // here, hence the test for the text area. The brush exists only for the plain edit.
        if (reinterpret_cast<HWND>(lParam) != mText || !mBackBrush) return false;
        SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
        SetTextColor(reinterpret_cast<HDC>(wParam), kLogColourDefault);
        // The system paints with this brush but does not take it over; the destructor deletes it.
        result = reinterpret_cast<LRESULT>(mBackBrush);
        return true;
    default: return false;
    }
}

} // namespace win
} // namespace kq
