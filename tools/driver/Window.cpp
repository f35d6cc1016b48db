/*
 * Reads and operates windows of other processes through system calls and messages. A Window holds
 * just a handle and caches nothing, so two queries can differ when the program changes in between.
 * Messages pass through Send, which limits the wait, and SendOr, which turns a missing answer into
 * a fallback value. Simple list and combo texts travel in the messages themselves, while tab and
 * tree structures are placed in the target process with RemoteMemory, filled there by the control
 * and read back. Failures come back as empty texts, empty rectangles, 0, -1 or false.
 */
#include "tools/driver/Window.h"

#include <commctrl.h>

#include <cstdio>

#include "tools/driver/RemoteMemory.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

// Long enough for a busy program to answer, short enough that a hung one
// fails the test instead of stopping it.
const UINT kSendTimeoutMs = 5000;

// The check list keeps a record per row behind the row's item data; its first
// 32-bit word holds two bits of check state per column.
int ReadCheckListRecord(const Window& list, int index, int column) {
    LRESULT data = list.ListItemData(index);
    if (data == LB_ERR) return -1;
    if (data == 0) return 0;  // no record yet: never checked
    DWORD bits = 0;
    if (!RemoteMemory::ReadFrom(list.ProcessId(), reinterpret_cast<const void*>(data), &bits, sizeof bits)) return -1;
    // Column 0 sits in the lowest two bits. With bits = 9 (binary 1001), column 0 gives 1
    // (checked) and column 1 gives 9 >> 2 = 2 (indeterminate). One word has room for columns 0 to
    // 15.
    return static_cast<int>((bits >> (2 * column)) & 3);
}

// One reader serves all Window objects of this process, so replacing it changes the answer for
// every check list.
CheckListReader gCheckListReader = ReadCheckListRecord;

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    // Children packs the parent handle and the output list into this pair on its stack; that works
    // because EnumChildWindows returns after the last callback.
    auto* out = reinterpret_cast<std::pair<HWND, std::vector<Window>*>*>(param);
    // EnumChildWindows walks every descendant: keep the direct children only.
    if (GetAncestor(hwnd, GA_PARENT) == out->first) out->second->push_back(Window(hwnd));
    return TRUE;
}

std::vector<std::wstring> MenuTexts(HMENU menu) {
    std::vector<std::wstring> items;
    // Both a null menu and a failed count give -1, so the loop does not run and the list stays
    // empty.
    int n = menu ? GetMenuItemCount(menu) : -1;
    for (int i = 0; i < n; ++i) {
        // The buffer starts empty, so an item without text, such as a separator, still adds an
        // entry and list positions match menu positions.
        wchar_t buf[512] = L"";
        GetMenuStringW(menu, i, buf, 512, MF_BYPOSITION);
        items.push_back(buf);
    }
    return items;
}

} // namespace

// Stronger than operator bool, which just tests for a non-null handle: a destroyed window fails
// here while its handle is still set.
bool Window::Exists() const {
    return mHwnd && IsWindow(mHwnd);
}

std::wstring Window::ClassName() const {
    wchar_t buf[256] = L"";
    if (mHwnd) GetClassNameW(mHwnd, buf, 256);
    return buf;
}

// True means the window answered, even if the answer was 0. On a timeout, a hung window or a null
// handle, *result keeps its old value, so callers set it to a failure value first.
bool Window::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
    DWORD_PTR r = 0;
    if (!mHwnd || !SendMessageTimeoutW(mHwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &r))
        return false;
    if (result) *result = static_cast<LRESULT>(r);
    return true;
}

LRESULT Window::SendOr(UINT message, WPARAM wParam, LPARAM lParam, LRESULT fallback) const {
    LRESULT r = fallback;
    return Send(message, wParam, lParam, &r) ? r : fallback;
}

std::wstring Window::Text() const {
    LRESULT len = SendOr(WM_GETTEXTLENGTH, 0, 0, 0);
    if (len <= 0) return std::wstring();
    // The extra character is room for the terminator that WM_GETTEXT writes. The reported length
    // may exceed what is copied, so the text is then cut to the count the second message returns.
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = SendOr(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

int Window::Id() const {
    // A top-level window's id slot holds its menu.
    return mHwnd && (Style() & WS_CHILD) ? GetDlgCtrlID(mHwnd) : 0;
}

Rect Window::ScreenRect() const {
    RECT r = {};
    if (mHwnd) GetWindowRect(mHwnd, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}

Rect Window::ClientRect() const {
    RECT r = {};
    if (!mHwnd) return Rect();
    GetClientRect(mHwnd, &r);
    // A RECT is laid out as two POINTs, so mapping 2 points converts both corners to screen
    // coordinates in one call.
    MapWindowPoints(mHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

bool Window::Visible() const {
    return mHwnd && IsWindowVisible(mHwnd);
}

bool Window::Enabled() const {
    return mHwnd && IsWindowEnabled(mHwnd);
}

bool Window::Focused() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // GetFocus would report on the calling thread, so the focus is asked of the thread that owns
    // the window.
    return mHwnd && GetGUIThreadInfo(ThreadId(), &info) && info.hwndFocus == mHwnd;
}

LONG Window::Style() const {
    return mHwnd ? GetWindowLongW(mHwnd, GWL_STYLE) : 0;
}

LONG Window::ExStyle() const {
    return mHwnd ? GetWindowLongW(mHwnd, GWL_EXSTYLE) : 0;
}

DWORD Window::ProcessId() const {
    DWORD pid = 0;
    if (mHwnd) GetWindowThreadProcessId(mHwnd, &pid);
    return pid;
}

DWORD Window::ThreadId() const {
    return mHwnd ? GetWindowThreadProcessId(mHwnd, nullptr) : 0;
}

Window Window::Parent() const {
    if (!mHwnd) return Window();
    // GA_PARENT is used because GetParent would give the owner of an owned popup. For a top-level
    // window it gives the desktop, which is turned into no window here.
    HWND p = GetAncestor(mHwnd, GA_PARENT);
    return Window(p == GetDesktopWindow() ? nullptr : p);
}

Window Window::Owner() const {
    return Window(mHwnd ? GetWindow(mHwnd, GW_OWNER) : nullptr);
}

Window Window::Root() const {
    return Window(mHwnd ? GetAncestor(mHwnd, GA_ROOT) : nullptr);
}

std::vector<Window> Window::Children() const {
    std::vector<Window> out;
    if (!mHwnd) return out;
    std::pair<HWND, std::vector<Window>*> param(mHwnd, &out);
    EnumChildWindows(mHwnd, CollectChild, reinterpret_cast<LPARAM>(&param));
    return out;
}

std::wstring Window::Describe() const {
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%08lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(mHwnd)));
    return std::wstring(handle) + L" " + ClassName() + L" \"" + Text() + L"\"";
}

bool Window::SetText(const std::wstring& text) const {
    LRESULT r = 0;
    // Both must hold: the message was answered in time, and the control reported that it took the
    // text.
    return Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &r) && r;
}

int Window::ListCount() const {
    return static_cast<int>(SendOr(LB_GETCOUNT, 0, 0, LB_ERR));
}

std::wstring Window::ListItem(int index) const {
    LRESULT len = SendOr(LB_GETTEXTLEN, index, 0, LB_ERR);
    if (len == LB_ERR || len < 0) return std::wstring();
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = SendOr(LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]), LB_ERR);
    text.resize(got == LB_ERR || got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

std::vector<std::wstring> Window::ListItems() const {
    std::vector<std::wstring> items;
    // When the list does not answer, the count is -1 and the result is empty.
    int n = ListCount();
    for (int i = 0; i < n; ++i) items.push_back(ListItem(i));
    return items;
}

int Window::ListSelection() const {
    if (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        std::vector<int> sel = ListSelections();
        // The caret stays on a row even when nothing is selected, so the selections are checked
        // first. The caret row itself need not be a selected one.
        return sel.empty() ? -1 : static_cast<int>(SendOr(LB_GETCARETINDEX, 0, 0, -1));
    }
    return static_cast<int>(SendOr(LB_GETCURSEL, 0, 0, LB_ERR));
}

std::vector<int> Window::ListSelections() const {
    std::vector<int> out;
    if (!(Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
        int sel = static_cast<int>(SendOr(LB_GETCURSEL, 0, 0, LB_ERR));
        if (sel >= 0) out.push_back(sel);
        return out;
    }
    // Asked one row at a time: LB_GETSELITEMS fills a buffer the system may
    // not carry back across processes.
    int n = ListCount();
    // LB_GETSEL answers above 0 for a selected row, 0 for an unselected one and -1 for an error,
    // so a plain truth test would count errors as selected.
    for (int i = 0; i < n; ++i)
        if (SendOr(LB_GETSEL, i, 0, 0) > 0) out.push_back(i);
    return out;
}

LRESULT Window::ListItemData(int index) const {
    return SendOr(LB_GETITEMDATA, index, 0, LB_ERR);
}

Rect Window::ListItemRect(int index) const {
    // The system carries this rectangle back from the other process.
    RECT r = {};
    // Starts as a failure because 0 or more counts as success in the test below.
    LRESULT ok = LB_ERR;
    if (!Send(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r), &ok) || ok == LB_ERR) return Rect();
    MapWindowPoints(mHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

int Window::CheckListState(int index, int column) const {
    // The count is -1 when the list does not answer, so an index is then refused too, and the
    // reader is called just for rows that exist.
    if (index < 0 || index >= ListCount()) return -1;
    return gCheckListReader(*this, index, column);
}

void Window::SetCheckListReader(CheckListReader reader) {
    // Passing null restores the default reader, which lets a test undo its replacement.
    gCheckListReader = reader ? reader : ReadCheckListRecord;
}

int Window::ComboCount() const {
    return static_cast<int>(SendOr(CB_GETCOUNT, 0, 0, CB_ERR));
}

std::wstring Window::ComboItem(int index) const {
    // Same two steps as ListItem, with the combo box's own messages: measure, then copy and cut to
    // the copied length.
    LRESULT len = SendOr(CB_GETLBTEXTLEN, index, 0, CB_ERR);
    if (len == CB_ERR || len < 0) return std::wstring();
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = SendOr(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]), CB_ERR);
    text.resize(got == CB_ERR || got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

std::vector<std::wstring> Window::ComboItems() const {
    std::vector<std::wstring> items;
    int n = ComboCount();
    for (int i = 0; i < n; ++i) items.push_back(ComboItem(i));
    return items;
}

int Window::ComboSelection() const {
    return static_cast<int>(SendOr(CB_GETCURSEL, 0, 0, CB_ERR));
}

int Window::CheckState() const {
    // -1 means no answer, which keeps a silent window apart from an unchecked box (0).
    return static_cast<int>(SendOr(BM_GETCHECK, 0, 0, -1));
}

int Window::TabCount() const {
    return static_cast<int>(SendOr(TCM_GETITEMCOUNT, 0, 0, -1));
}

int Window::TabSelection() const {
    return static_cast<int>(SendOr(TCM_GETCURSEL, 0, 0, -1));
}

std::wstring Window::TabText(int index) const {
    const int kChars = 260;
    // One block in the target process holds the TCITEMW followed by room for the text. The system
    // does not carry this message's structure across processes, so the control needs addresses of
    // its own process.
    RemoteMemory mem(ProcessId(), sizeof(TCITEMW) + kChars * sizeof(wchar_t));
    if (!mem.Valid()) return std::wstring();
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    // An address in the other process: it is computed here but must not be dereferenced here.
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(mem.Address()) + sizeof(TCITEMW));
    item.cchTextMax = kChars;
    wchar_t empty = 0;
    LRESULT ok = 0;
    // The structure and an empty text must be in place before the message is sent, because the
    // control reads its mask, pointer and size from there.
    if (!mem.Write(&item, sizeof item) || !mem.Write(&empty, sizeof empty, sizeof(TCITEMW)) ||
        !Send(TCM_GETITEMW, index, reinterpret_cast<LPARAM>(mem.Address()), &ok) || !ok)
        return std::wstring();
    // The control may answer with a pointer to its own copy of the text.
    if (!mem.Read(&item, sizeof item)) return std::wstring();
    wchar_t buf[kChars + 1] = L"";
    if (!RemoteMemory::ReadFrom(ProcessId(), item.pszText, buf, kChars * sizeof(wchar_t))) return std::wstring();
    // The array has one character more than is read, so the text is terminated even when all 260
    // characters are used.
    buf[kChars] = 0;
    return buf;
}

Rect Window::TabRect(int index) const {
    RemoteMemory mem(ProcessId(), sizeof(RECT));
    RECT r = {};
    LRESULT ok = 0;
    // The control writes the rectangle into its own process, in client coordinates; it is read
    // back and then mapped to the screen for clicking.
    if (!mem.Valid() || !Send(TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(mem.Address()), &ok) || !ok ||
        !mem.Read(&r, sizeof r))
        return Rect();
    MapWindowPoints(mHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

Window::TreeItem Window::TreeRoot() const {
    return static_cast<TreeItem>(SendOr(TVM_GETNEXTITEM, TVGN_ROOT, 0, 0));
}

Window::TreeItem Window::TreeFirstChild(TreeItem item) const {
    return static_cast<TreeItem>(SendOr(TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(item), 0));
}

Window::TreeItem Window::TreeNextSibling(TreeItem item) const {
    return static_cast<TreeItem>(SendOr(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(item), 0));
}

Window::TreeItem Window::TreeSelection() const {
    return static_cast<TreeItem>(SendOr(TVM_GETNEXTITEM, TVGN_CARET, 0, 0));
}

std::vector<Window::TreeItem> Window::TreeChildren(TreeItem item) const {
    std::vector<TreeItem> out;
    // Lists the children the tree holds now, without expanding the item. A lazily filled branch
    // can therefore look empty until TreeExpand has run.
    for (TreeItem c = TreeFirstChild(item); c; c = TreeNextSibling(c)) out.push_back(c);
    return out;
}

std::wstring Window::TreeText(TreeItem item) const {
    const int kChars = 260;
    // Follows TabText: structure first, text behind it, and the text pointer read back afterwards
    // in case the control changed it.
    RemoteMemory mem(ProcessId(), sizeof(TVITEMW) + (kChars + 1) * sizeof(wchar_t));
    if (!mem.Valid() || !item) return std::wstring();
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = reinterpret_cast<HTREEITEM>(item);
    tv.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(mem.Address()) + sizeof(TVITEMW));
    tv.cchTextMax = kChars;
    wchar_t empty = 0;
    LRESULT ok = 0;
    if (!mem.Write(&tv, sizeof tv) || !mem.Write(&empty, sizeof empty, sizeof(TVITEMW)) ||
        !Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(mem.Address()), &ok) || !ok || !mem.Read(&tv, sizeof tv))
        return std::wstring();
    wchar_t buf[kChars + 1] = L"";
    if (!RemoteMemory::ReadFrom(ProcessId(), tv.pszText, buf, kChars * sizeof(wchar_t))) return std::wstring();
    buf[kChars] = 0;
    return buf;
}

bool Window::TreeExpand(TreeItem item) const {
    LRESULT r = 0;
    return item && Send(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(item), &r) && r;
}

Rect Window::TreeItemRect(TreeItem item) const {
    RemoteMemory mem(ProcessId(), sizeof(RECT));
    if (!mem.Valid() || !item) return Rect();
    // Scrolling comes first because the tree gives no rectangle for an item out of view, and
    // scrolling would move one fetched earlier.
    Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(item));
    // The rectangle's first bytes carry the item in.
    RECT r = {};
    *reinterpret_cast<HTREEITEM*>(&r) = reinterpret_cast<HTREEITEM>(item);
    LRESULT ok = 0;
    // TRUE limits the rectangle to the item's text, so its centre falls on the label and not on
    // empty space in the row.
    if (!mem.Write(&r, sizeof r) || !Send(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(mem.Address()), &ok) ||
        !ok || !mem.Read(&r, sizeof r))
        return Rect();
    MapWindowPoints(mHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

Window::TreeItem Window::TreeFind(const std::vector<std::wstring>& path) const {
    TreeItem at = 0;
    // Goes down one level per text. For {"Work", "Notes"} it looks for "Work" among the root
    // items, expands it, then looks for "Notes" among its children. Among siblings with equal
    // texts the first wins, with no return to try another. An empty path gives 0.
    for (size_t i = 0; i < path.size(); ++i) {
        std::vector<TreeItem> level;
        if (i == 0) {
            for (TreeItem c = TreeRoot(); c; c = TreeNextSibling(c)) level.push_back(c);
        } else {
            // Must come before the children are read, so that a lazily filled tree can load them.
            // The result is ignored, since the search below decides whether the step exists.
            TreeExpand(at);
            level = TreeChildren(at);
        }
        TreeItem found = 0;
        for (TreeItem c : level)
            if (EqualNoCase(TreeText(c), path[i])) {
                found = c;
                break;
            }
        if (!found) return 0;
        at = found;
    }
    return at;
}

std::vector<std::wstring> Window::MenuBarItems() const {
    return MenuTexts(mHwnd ? GetMenu(mHwnd) : nullptr);
}

std::vector<std::wstring> Window::SubMenuItems(int topIndex) const {
    HMENU bar = mHwnd ? GetMenu(mHwnd) : nullptr;
    // topIndex counts from 0. An item that opens no submenu gives a null menu and so an empty
    // list.
    return MenuTexts(bar ? GetSubMenu(bar, topIndex) : nullptr);
}

} // namespace drive
} // namespace kq
