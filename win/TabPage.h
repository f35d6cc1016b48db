#ifndef KQ_WIN_TABPAGE_H
#define KQ_WIN_TABPAGE_H

#include "win/Container.h"

namespace kq {
namespace win {

// One page of a tab control; its text is the tab's text. A page remembers
// the control that had the focus inside it and gives it back when shown again.
class TabPage : public Container {
public:
    TabPage();

    void Update() override;
    bool GetVisible() override;
    void SetVisible(bool visible) override;
    void OnVisibleChanged(WinMessage& m) override;

    HWND GetRememberedFocus() const { return mFocusWnd; }

private:
    void RememberFocus();
    HWND mFocusWnd;
};

} // namespace win
} // namespace kq

#endif
