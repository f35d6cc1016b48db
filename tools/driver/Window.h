#ifndef KQ_TOOLS_DRIVER_WINDOW_H
#define KQ_TOOLS_DRIVER_WINDOW_H

// A window of any process, read through what the system reports about it:
// the driver never looks inside the program it drives except where a control
// keeps its state in its own memory (check lists, tab texts), and then only by
// reading that process's memory.

#include <windows.h>

#include <string>
#include <vector>

namespace kq {
namespace drive {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    int CentreX() const { return left + Width() / 2; }
    int CentreY() const { return top + Height() / 2; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class Window;

// Reads one check state (0 unchecked, 1 checked, 2 indeterminate, -1 unknown)
// of an owner-drawn check list row; replaceable for a list that keeps its
// checks in another form.
using CheckListReader = int (*)(const Window& list, int index, int column);

class Window {
public:
    Window() = default;
    explicit Window(HWND hwnd) : mHwnd(hwnd) {}

    HWND Handle() const { return mHwnd; }
    explicit operator bool() const { return mHwnd != nullptr; }
    bool operator==(const Window& o) const { return mHwnd == o.mHwnd; }
    bool operator!=(const Window& o) const { return mHwnd != o.mHwnd; }

    bool Exists() const;
    std::wstring ClassName() const;
    // The window's text as it answers WM_GETTEXT (an edit's content, a
    // button's caption); empty when it does not answer in time.
    std::wstring Text() const;
    int Id() const;
    Rect ScreenRect() const;
    // The client area in screen coordinates.
    Rect ClientRect() const;
    // Visible: shown, and every parent shown too.
    bool Visible() const;
    bool Enabled() const;
    // Holds the keyboard focus of its thread.
    bool Focused() const;
    LONG Style() const;
    LONG ExStyle() const;
    DWORD ProcessId() const;
    DWORD ThreadId() const;
    // The parent window; none for a top-level window.
    Window Parent() const;
    Window Owner() const;
    // The top-level window that holds this one.
    Window Root() const;
    // The direct children, in Z order.
    std::vector<Window> Children() const;
    // An identifier for messages and logs: "0x0001002a Button "OK"".
    std::wstring Describe() const;

    // WM_SETTEXT; a single-line edit tells its parent (EN_CHANGE) itself.
    bool SetText(const std::wstring& text) const;

    // List boxes (LB_*).
    int ListCount() const;
    std::wstring ListItem(int index) const;
    std::vector<std::wstring> ListItems() const;
    // The selected row (the caret row of a multiple-selection list), -1 for none.
    int ListSelection() const;
    // Every selected row of a multiple-selection list; the one selected row otherwise.
    std::vector<int> ListSelections() const;
    LRESULT ListItemData(int index) const;
    // The row's rectangle in screen coordinates, for a click on it.
    Rect ListItemRect(int index) const;
    // A check state of a check list row (column 0 is the first check box).
    int CheckListState(int index, int column = 0) const;
    static void SetCheckListReader(CheckListReader reader);

    // Combo boxes (CB_*).
    int ComboCount() const;
    std::wstring ComboItem(int index) const;
    std::vector<std::wstring> ComboItems() const;
    int ComboSelection() const;

    // Check boxes and radio buttons (BM_GETCHECK): 0, 1, or 2 for indeterminate.
    int CheckState() const;

    // Tab controls (TCM_*).
    int TabCount() const;
    int TabSelection() const;
    std::wstring TabText(int index) const;
    // The tab's rectangle in screen coordinates, for a click on it.
    Rect TabRect(int index) const;

    // Tree views (TVM_*). An item is the tree's own handle of it, used only
    // as a value in messages to the tree; 0 is none.
    using TreeItem = ULONG_PTR;
    TreeItem TreeRoot() const;
    TreeItem TreeFirstChild(TreeItem item) const;
    TreeItem TreeNextSibling(TreeItem item) const;
    TreeItem TreeSelection() const;
    std::vector<TreeItem> TreeChildren(TreeItem item) const;
    std::wstring TreeText(TreeItem item) const;
    // Expands the item as its plus sign would (the tree's owner fills the
    // children of a lazily filled tree then).
    bool TreeExpand(TreeItem item) const;
    // Scrolls the item into view and gives its text's rectangle in screen
    // coordinates, for a click on it.
    Rect TreeItemRect(TreeItem item) const;
    // The item reached from the root by these texts (compared without case),
    // expanding each step; 0 when a step is missing.
    TreeItem TreeFind(const std::vector<std::wstring>& path) const;

    // The system menu bar of a top-level window (GetMenu): the texts of its
    // items, and of the items of one of its submenus; empty when the window
    // has no system menu or the system does not let another process read it.
    std::vector<std::wstring> MenuBarItems() const;
    std::vector<std::wstring> SubMenuItems(int topIndex) const;

    // Sends a message and waits at most a few seconds for the answer.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) const;

private:
    LRESULT SendOr(UINT message, WPARAM wParam, LPARAM lParam, LRESULT fallback) const;

    HWND mHwnd = nullptr;
};

} // namespace drive
} // namespace kq

#endif
