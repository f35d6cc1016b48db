#ifndef KQ_WIN_MENUBAR_H
#define KQ_WIN_MENUBAR_H

#include <vector>

#include "win/Tool.h"

namespace kq {
namespace win {

class Form;
class MainMenu;

// Keyboard states of a menu bar.
enum MenubarState : int {
    kBarIdle = 0,
    kBarPopupOpen = 1,
    kBarKeyboard = 2,  // the keyboard moves the highlight over the top items
};

// The top level of a MainMenu shown in a tool band: it paints the items
// itself, highlights the one under the pointer and opens the popups,
// following the pointer and the arrow keys from one to the next.
class Menubar : public Tool {
public:
    Menubar();
    ~Menubar() override;

    Str GetTypeName() const override;
    void Update() override;
    void SetLang(IniDoc& doc, const Str& path) override;
    LRESULT WndProc(WinMessage& m) override;
    bool ProcessMnemonic(MSG& msg, int key) override;
    SizeI GetMinSize() override;
    SizeI GetPreferredSize(int key) override;
    void CreateChildren() override;
    void OnMouseLeave(WinMessage& m) override;
    void OnMouseMove(MouseArgs& e) override;
    void OnMouseDown(MouseArgs& e) override;
    void OnLostFocus(WinMessage& m) override;

    void SetMenu(MainMenu* menu);
    MainMenu* GetMenu() const { return mMenu; }
    // Measures the top items and sizes the bar to them.
    void LayoutBar();
    // Opens the item's popup and follows the user from item to item until
    // the menu closes.
    void OpenItem(int index);

    int GetHotItem() const { return mHot; }
    int GetBarState() const { return mBarState; }
    int GetItemCount() const { return static_cast<int>(mRects.size()); }
    RECT GetItemRect(int index) const;
    // The top item under a point of the bar's client area, or -1.
    int ItemAt(int x, int y) const;

private:
    static LRESULT CALLBACK MsgFilterProc(int code, WPARAM wParam, LPARAM lParam);
    // A message of the open popup's loop; true when the bar took it.
    bool FilterMenuMessage(const MSG& msg);
    void SetHot(int index);
    void EnterKeyboard();
    void LeaveKeyboard();
    void ShowSystemMenu();
    bool FormActive() const;
    bool KeyboardKey(int vk);

    MainMenu* mMenu;
    Form* mForm;
    std::vector<RECT> mRects;
    int mHot;
    int mBarState;
    int mNextItem;
    bool mSwallowPress;
    bool mEscaped;
    bool mAltAlone;      // Alt (or F10) is down and no other key came since
    bool mSwallowRelease;
    bool mSelHasPopup;   // the highlighted popup entry opens a submenu
    bool mTopPopup;      // the popup shown last is the top item's own
    HWND mFocusBefore;
    SizeI mBarSize;
    POINT mLastMouse;
    DWORD mTrackStart;  // when the open popup's loop began
    DWORD mSwallowTime; // the time of the press to swallow
};

} // namespace win
} // namespace kq

#endif
