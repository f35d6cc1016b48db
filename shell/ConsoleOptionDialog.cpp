/*
 * Shows the log's settings as check boxes and takes them back on OK. One table drives both
 * directions: Open reads each setting through its member pointer to set a box, and Ok writes
 * through the same pointer. The window shares the console's window class, whose procedure passes
 * messages to HandleLogMessage. Closing clears the handle but leaves the object alive; the console
 * deletes it later.
 */
#include "shell/ConsoleOptionDialog.h"

namespace kq {
namespace win {

namespace {

// The outer size of the window, caption and frame included, since it goes straight to
// CreateWindowEx.
const int kWidth = 600;
const int kHeight = 240;

// One check box: its id, text, place, and the setting it shows (none for
// "Enable Log to File", which shows whether the file is open).
struct BoxDef {
    int id;
    const TCHAR* text;
    int x, y, w, h;
    bool LogSettings::*setting;
};

// Places are in client pixels. A new setting needs an id, a row here and a member of LogSettings;
// Open and Ok then handle it without further code.
const BoxDef kBoxes[] = {
    {kOptionSavePosition, TEXT("Save Position, save position of console when click \"OK\""), 2, 2, 405, 20,
     &LogSettings::savePosition},
    {kOptionLogFile, TEXT("Enable Log to File"), 2, 25, 140, 20, nullptr},
    {kOptionOpenConsole, TEXT("Open Console while startup and Enable Log to Console"), 153, 25, 405, 20,
     &LogSettings::openConsole},
    {kOptionFatal, TEXT("Log fatal"), 32, 50, 86, 20, &LogSettings::logFatal},
    {kOptionError, TEXT("Log error"), 132, 50, 85, 20, &LogSettings::logError},
    {kOptionWarn, TEXT("Log warn"), 232, 50, 85, 20, &LogSettings::logWarn},
    {kOptionInfo, TEXT("Log info"), 332, 50, 85, 20, &LogSettings::logInfo},
    {kOptionDebug, TEXT("Log debug"), 432, 50, 94, 20, &LogSettings::logDebug},
    {kOptionTraceFile, TEXT("Log trace to File"), 32, 75, 140, 20, &LogSettings::traceFile},
    {kOptionTraceConsole, TEXT("Log trace to Console"), 232, 75, 170, 20, &LogSettings::traceConsole},
};
// The ids have no gaps: 1262 - 1253 + 1 = 10 rows.
static_assert(sizeof(kBoxes) / sizeof(kBoxes[0]) == kOptionTraceConsole - kOptionSavePosition + 1,
              "one box for each id from 1253 to 1262");

struct PushDef {
    int id;
    const TCHAR* text;
    int x, y;
};
// Both buttons are 80 wide, so OK ends at 490 and Cancel starts 10 pixels further on.
const PushDef kPushes[] = {{kOptionOk, TEXT("OK"), 410, 180}, {kOptionCancel, TEXT("Cancel"), 500, 180}};

} // namespace

// Keeps only a reference, so the console must outlive the dialog.
ConsoleOptionDialog::ConsoleOptionDialog(ConsoleWindow& console) : mConsole(console), mHwnd(nullptr) {}

// Unlike Close, this does not enable or activate the console. The link to this object is cut
// before DestroyWindow, because that call sends messages which must not reach an object being
// destroyed.
ConsoleOptionDialog::~ConsoleOptionDialog() {
    if (mHwnd && IsWindow(mHwnd)) {
        SetWindowLongPtr(mHwnd, GWLP_USERDATA, 0);
        DestroyWindow(mHwnd);
    }
    mHwnd = nullptr;
}

bool ConsoleOptionDialog::Open() {
    Log* log = mConsole.GetLog();
    HWND owner = static_cast<HWND>(mConsole.GetWindow());
    // Needs a log to show and an open console to own the window; otherwise nothing is created.
    if (!log || !owner) return false;
    // On a 1920 x 1080 screen this gives x = 660 and y = 420. A screen smaller than the dialog
    // gives a negative value, which becomes 0 below so the caption stays in reach.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    // The window procedure turns the last argument back into a LogWindowOwner pointer, so it has
    // to be passed as exactly that type.
    mHwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, ConsoleWindow::ClassName(), TEXT("Log Option"),
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, x < 0 ? 0 : x, y < 0 ? 0 : y, kWidth,
                           kHeight, owner, nullptr, GetModuleHandle(nullptr), static_cast<LogWindowOwner*>(this));
    if (!mHwnd) return false;
    HINSTANCE inst = GetModuleHandle(nullptr);
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const LogSettings& s = log->GetSettings();
    for (const BoxDef& b : kBoxes) {
        HWND h = CreateWindowEx(0, TEXT("BUTTON"), b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, b.x,
                                b.y, b.w, b.h, mHwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), inst, nullptr);
        SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
        // The log file box shows the file's real state, which can differ from the stored setting.
        const bool on = b.setting ? s.*b.setting : log->IsFileOpen();
        SendMessage(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    for (const PushDef& p : kPushes) {
        HWND h = CreateWindowEx(0, TEXT("BUTTON"), p.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, p.x, p.y,
                                80, 20, mHwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), inst, nullptr);
        SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
    }
    // Shown only now, when the controls are in place and checked.
    ShowWindow(mHwnd, SW_SHOW);
    UpdateWindow(mHwnd);
    return true;
}

bool ConsoleOptionDialog::IsChecked(int id) const {
    // Asks the control itself, so it works only while the window exists.
    return SendDlgItemMessage(mHwnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The boxes are read before Close destroys them, and the settings are written last, when all the
// values are in.
void ConsoleOptionDialog::Ok() {
    Log* log = mConsole.GetLog();
    if (!log || !mHwnd) return;
    log->SetChanged(true);
    LogSettings& s = log->GetSettings();
    for (const BoxDef& b : kBoxes) {
        if (b.setting) s.*b.setting = IsChecked(b.id);
    }
    s.openFile = IsChecked(kOptionLogFile);
    HWND console = static_cast<HWND>(mConsole.GetWindow());
    if (console) {
        // The dialog has no box for this, so it is taken from the console's own OnTop box.
        s.onTop = IsDlgButtonChecked(console, kConsoleOnTop) == BST_CHECKED;
        RECT r;
        // The position is handed to the log only if the box for saving it was checked just now.
        if (s.savePosition && GetWindowRect(console, &r)) log->SetConsoleRect(r.left, r.top, r.right, r.bottom);
    }
    // Acts only on a difference: a file that is already open and still wanted is not opened again.
    if (s.openFile != log->IsFileOpen()) {
        if (s.openFile) log->OpenFile();
        else log->CloseFile();
    }
    Close();
    log->WriteSettings(log->GetSettingsPath());
}

// The boxes change no setting until Ok reads them, so closing is enough.
void ConsoleOptionDialog::Cancel() { Close(); }

// The console is enabled before the dialog goes, so it gets the activation back.
void ConsoleOptionDialog::Close() {
    // A second call finds no window and does nothing.
    if (!mHwnd) return;
    HWND console = static_cast<HWND>(mConsole.GetWindow());
    if (console) {
        EnableWindow(console, TRUE);
        SetActiveWindow(console);
    }
    // The handle is cleared first: a null GetHandle tells the console that the dialog is closed.
    // The link to this object goes next, so the messages of DestroyWindow get default handling.
    HWND h = mHwnd;
    mHwnd = nullptr;
    SetWindowLongPtr(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

bool ConsoleOptionDialog::HandleLogMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        // Clicks on the check boxes also end here and return false; the boxes toggle themselves.
        if (HIWORD(wParam) != BN_CLICKED) return false;
        if (LOWORD(wParam) == kOptionOk) Ok();
        else if (LOWORD(wParam) == kOptionCancel) Cancel();
        else return false;
        return true;
    // The caption's close button and Alt+F4 count as Cancel.
    case WM_CLOSE: Cancel(); result = 0; return true;
    default: return false;
    }
}

} // namespace win
} // namespace kq
