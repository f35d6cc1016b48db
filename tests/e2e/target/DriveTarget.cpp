// A plain Win32 window with one control of each kind the driver reads, for the
// driver's own end-to-end test (tests/e2e/DriverTest.cpp). Built like the
// program: wide (UNICODE) and narrow (the A API). It shows what it received
// (commands, answers, clicks) in its status line, so the test reads the
// effect of its input back through the system.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>

namespace {

// Values count up from each start: kEdit is 101 and kSave 110, kCmdRefresh 201 and kCmdAbout 203.
// Control and menu ids share the one switch in OnCommand, so the two ranges must not meet;
// inserting an entry shifts those after it.
enum {
    kStatus = 100, kEdit, kList, kMulti, kCombo, kCheck, kAsk, kChecks, kTabs, kFolder, kSave,
    kCmdOpen = 200, kCmdRefresh, kCmdExit, kCmdAbout,
};

// The row record an owner-drawn check list keeps behind each row's item data:
// two bits of check state per column first, as the framework's check list.
struct CheckRow {
    // Column 0 uses the lowest two bits: DrawCheckRow shows a check when either is set, and a
    // click flips the lowest one.
    DWORD checks;
    DWORD enabled;
    LPARAM user;
    DWORD reserved;
};

// The list stores the addresses of these records, so they must outlive it. The second row starts
// checked, which gives the list one row in each state from the start.
CheckRow gRows[3] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
const int kCheckWidth = 18;
const int kRowHeight = 18;
HWND gStatus = nullptr;

void SetStatus(const TCHAR* text) {
    SetWindowText(gStatus, text);
}

// For a child window the menu argument carries the control id, which comes back in WM_COMMAND and
// is what GetDlgItem looks up.
HWND Child(HWND parent, const TCHAR* cls, const TCHAR* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandle(nullptr), nullptr);
}

// The message chooses the kind of control: LB_ADDSTRING for list boxes, CB_ADDSTRING for combo
// boxes. None of the lists here has a sorting style, so items keep the array's order and their
// index.
void AddItems(HWND list, UINT msg, const TCHAR* const* items, int n) {
    for (int i = 0; i < n; ++i) SendMessage(list, msg, 0, reinterpret_cast<LPARAM>(items[i]));
}

// Runs inside WM_CREATE, so every control exists by the time CreateWindowEx returns in WinMain.
// The order of creation is also the Tab order. The status line comes first because SetStatus
// writes to its handle.
void Create(HWND hwnd) {
    gStatus = Child(hwnd, TEXT("Static"), TEXT("ready"), 0, 10, 10, 400, 20, kStatus);
#ifdef UNICODE
    const TCHAR* greeting = L"Gr\u00fc\u00dfe";
#else
    // The literal is split before the e because e is a hex digit and would otherwise be taken into
    // the \xdf escape.
    const TCHAR* greeting = "Gr\xfc\xdf" "e";  // the same in code page 1252
#endif
    Child(hwnd, TEXT("Edit"), greeting, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 40, 200, 22, kEdit);
    HWND list = Child(hwnd, TEXT("ListBox"), TEXT(""), WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 70, 120, 80, kList);
    const TCHAR* const names[] = {TEXT("alpha"), TEXT("beta"), TEXT("gamma")};
    AddItems(list, LB_ADDSTRING, names, 3);
    // Index 1 is "beta"; the combo box likewise starts on "green", while the extended-selection
    // list starts with nothing selected.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    HWND multi = Child(hwnd, TEXT("ListBox"), TEXT(""), WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL, 140, 70,
                       120, 80, kMulti);
    const TCHAR* const numbers[] = {TEXT("one"), TEXT("two"), TEXT("three")};
    AddItems(multi, LB_ADDSTRING, numbers, 3);
    // The height of 120 covers the dropped-down list as well as the closed field, so a small value
    // would leave no room for the items.
    HWND combo = Child(hwnd, TEXT("ComboBox"), TEXT(""), WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 270, 70, 120,
                       120, kCombo);
    const TCHAR* const colours[] = {TEXT("red"), TEXT("green"), TEXT("blue")};
    AddItems(combo, CB_ADDSTRING, colours, 3);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    Child(hwnd, TEXT("Button"), TEXT("&Remember"), WS_TABSTOP | BS_AUTOCHECKBOX, 270, 110, 120, 22, kCheck);
    Child(hwnd, TEXT("Button"), TEXT("&Ask..."), WS_TABSTOP | BS_PUSHBUTTON, 270, 140, 120, 26, kAsk);
    Child(hwnd, TEXT("Button"), TEXT("Fol&der..."), WS_TABSTOP | BS_PUSHBUTTON, 270, 172, 58, 26, kFolder);
    Child(hwnd, TEXT("Button"), TEXT("&Save..."), WS_TABSTOP | BS_PUSHBUTTON, 332, 172, 58, 26, kSave);
    // LBS_HASSTRINGS makes the list keep its own copy of each text. Without it the item data would
    // be the string pointer itself, and storing the row record there would lose the text that
    // LB_GETTEXT returns.
    HWND checks = Child(hwnd, TEXT("ListBox"), TEXT(""),
                        WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10, 160, 250, 70,
                        kChecks);
    const TCHAR* const types[] = {TEXT("[C] [.c]"), TEXT("[Java] [.java]"), TEXT("[Python] [.py]")};
    for (int i = 0; i < 3; ++i) {
        SendMessage(checks, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(types[i]));
        SendMessage(checks, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&gRows[i]));
    }
    HWND tabs = Child(hwnd, WC_TABCONTROL, TEXT(""), WS_TABSTOP | WS_CLIPSIBLINGS, 10, 240, 380, 60, kTabs);
    const TCHAR* const pages[] = {TEXT("First"), TEXT("Second")};
    for (int i = 0; i < 2; ++i) {
        TCITEM item = {};
        // Only the fields named in the mask are read. The control copies the text on insertion and
        // does not write to it, which is why casting away const is sound.
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<TCHAR*>(pages[i]);
        SendMessage(tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
}

// The popups belong to the bar once appended, and the bar to the window it is given to, so
// destroying the window frees them all. The key names after the tabs are only text; the
// accelerator table in WinMain makes the keys work.
HMENU BuildMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kCmdOpen, TEXT("&Open\tCtrl+O"));
    AppendMenu(file, MF_STRING, kCmdRefresh, TEXT("&Refresh\tF5"));
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kCmdExit, TEXT("E&xit"));
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), TEXT("&File"));
    HMENU help = CreatePopupMenu();
    AppendMenu(help, MF_STRING, kCmdAbout, TEXT("&About"));
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), TEXT("&Help"));
    return bar;
}

void DrawCheckRow(const DRAWITEMSTRUCT* d) {
    // An empty list that gets the focus asks for drawing with item -1, which has no row or text
    // behind it.
    if (d->itemID == static_cast<UINT>(-1)) return;
    const CheckRow* row = reinterpret_cast<const CheckRow*>(d->itemData);
    FillRect(d->hDC, &d->rcItem, GetSysColorBrush((d->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Leaves a margin of 2 within the check column: for a row starting at 0,0 the box runs from
    // 2,2 to 16,16, and the text begins at 20. A row whose item data is not yet set is drawn
    // unchecked.
    RECT box = {d->rcItem.left + 2, d->rcItem.top + 2, d->rcItem.left + kCheckWidth - 2, d->rcItem.bottom - 2};
    DrawFrameControl(d->hDC, &box, DFC_BUTTON, DFCS_BUTTONCHECK | ((row && (row->checks & 3)) ? DFCS_CHECKED : 0));
    TCHAR text[128] = TEXT("");
    SendMessage(d->hwndItem, LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
    RECT r = d->rcItem;
    r.left += kCheckWidth + 2;
    SetBkMode(d->hDC, TRANSPARENT);
    DrawText(d->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
}

// Menu commands and accelerators arrive with different codes (0 and 1), so those cases ignore the
// code. Controls send several notifications under one id, so their cases test for the one they
// want.
void OnCommand(HWND hwnd, int id, int code, HWND control) {
    TCHAR buf[128];
    // Has room for the longest line: "folder " and a full path take 7 + 259 characters and a
    // terminator, 267 of 276.
    TCHAR status[MAX_PATH + 16];
    switch (id) {
    case kCmdOpen: SetStatus(TEXT("command open")); return;
    case kCmdRefresh: SetStatus(TEXT("command refresh")); return;
    case kCmdAbout: SetStatus(TEXT("command about")); return;
    case kCmdExit: DestroyWindow(hwnd); return;
    case kAsk:
        if (code == BN_CLICKED) {
            // Blocks until the box is answered, so the status changes only afterwards: Yes gives
            // "answer 6" and No "answer 7".
            int r = MessageBox(hwnd, TEXT("Delete the file?\nIt cannot be undone."), TEXT("Question"),
                               MB_YESNO | MB_ICONQUESTION);
            wsprintf(buf, TEXT("answer %d"), r);
            SetStatus(buf);
        }
        return;
    case kFolder:
        if (code == BN_CLICKED) {
            // As the program asks for a folder: file-system folders, the new dialog style.
            BROWSEINFO bi = {};
            bi.hwndOwner = hwnd;
            bi.lpszTitle = TEXT("input dir:");
            bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
            LPITEMIDLIST chosen = SHBrowseForFolder(&bi);
            TCHAR path[MAX_PATH] = TEXT("");
            if (chosen) {
                SHGetPathFromIDList(chosen, path);
                // The shell allocates the returned item list and the caller must free it. A null
                // result means no folder was chosen, and there is nothing to free.
                CoTaskMemFree(chosen);
            }
            wsprintf(status, TEXT("folder %s"), chosen ? path : TEXT("cancelled"));
            SetStatus(status);
        }
        return;
    case kSave:
        if (code == BN_CLICKED) {
            TCHAR path[MAX_PATH] = TEXT("");
            OPENFILENAME ofn = {};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = hwnd;
            // The filter is pairs of label and pattern ended by an empty string; the written \0
            // plus the literal's own terminator form that end.
            ofn.lpstrFilter = TEXT("Output File(*.csv)\0*.csv\0");
            ofn.lpstrFile = path;
            ofn.nMaxFile = MAX_PATH;
            ofn.lpstrTitle = TEXT("select output file:");
            ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
            BOOL ok = GetSaveFileName(&ofn);
            // A cancelled dialog and one that failed both return zero, so both read "save
            // cancelled".
            wsprintf(status, TEXT("save %s"), ok ? path : TEXT("cancelled"));
            SetStatus(status);
        }
        return;
    case kList:
        if (code == LBN_DBLCLK) {
            TCHAR item[64] = TEXT("");
            SendMessage(control, LB_GETTEXT, SendMessage(control, LB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(item));
            wsprintf(buf, TEXT("double %s"), item);
            SetStatus(buf);
        }
        return;
    }
}

// A click in the check column of the check list flips that row's check.
LRESULT CALLBACK CheckListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The list's item height and the drawing share this column width: x from 0 to 17 flips the
    // check, and from 18 on the click only selects.
    if (msg == WM_LBUTTONDOWN && LOWORD(lParam) < kCheckWidth) {
        LRESULT hit = SendMessage(hwnd, LB_ITEMFROMPOINT, 0, lParam);
        if (!HIWORD(hit)) {
            CheckRow* row = reinterpret_cast<CheckRow*>(SendMessage(hwnd, LB_GETITEMDATA, LOWORD(hit), 0));
            if (row) row->checks ^= 1;
            // The list cannot know that memory behind its item data changed, so it has to be told
            // to repaint. The click is still passed on below, so the row is selected as well.
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TCHAR buf[64];
    switch (msg) {
    case WM_CREATE:
        Create(hwnd);
        // The list must exist before it can be subclassed, hence after Create.
        SetWindowSubclass(GetDlgItem(hwnd, kChecks), CheckListProc, 1, 0);
        return 0;
    case WM_COMMAND: OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_CONTEXTMENU:
        // The coordinates are signed: a menu asked for from the keyboard comes as -1,-1, which
        // would read 65535,65535 without the casts.
        wsprintf(buf, TEXT("context %d,%d"), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        SetStatus(buf);
        return 0;
    case WM_NOTIFY:
        // Sent when the user changes the tab, not when TCM_SETCURSEL does. The index counts from
        // 0, so "Second" shows as "tab 1".
        if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE) {
            wsprintf(buf, TEXT("tab %d"),
                     static_cast<int>(SendMessage(reinterpret_cast<NMHDR*>(lParam)->hwndFrom, TCM_GETCURSEL, 0, 0)));
            SetStatus(buf);
        }
        return 0;
    // Arrives while the owner-drawn list is being created, before it has any rows, so the height
    // cannot depend on one.
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight; return TRUE;
    case WM_DRAWITEM: DrawCheckRow(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
    // The 3 travels in WM_QUIT to WinMain's return value, so an ordinary close ends the process
    // with exit code 3, distinct from a plain 0.
    case WM_DESTROY: PostQuitMessage(3); return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    CoInitialize(nullptr);  // the folder dialog is a shell window
    // The tab class has to be registered before the main window is created, because WM_CREATE
    // already makes the tab control.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASS wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = TEXT("kqDriveTarget");
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, wc.lpszClassName, TEXT("Drive target"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                               420, 380, nullptr, BuildMenu(), instance, nullptr);
    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', kCmdOpen}, {FVIRTKEY, VK_F5, kCmdRefresh}};
    HACCEL accel = CreateAcceleratorTable(keys, 2);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        // Order matters: accelerators go first so that Ctrl+O and F5 work whichever control has
        // the focus, then IsDialogMessage handles Tab and the buttons' Alt letters. A message
        // either of them took must not be dispatched again.
        if (TranslateAccelerator(hwnd, accel, &m)) continue;
        if (IsDialogMessage(hwnd, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    DestroyAcceleratorTable(accel);
    return static_cast<int>(m.wParam);
}
