#ifndef KQ_WIN_CONTEXTMENU_H
#define KQ_WIN_CONTEXTMENU_H

#include "win/Menu.h"
#include "win/ToolItem.h"

namespace kq {
namespace win {

class Control;

// A popup menu shown at a point, owned by a control or, without one, by a
// hidden window of its own. It is also what a tool item drops down.
class ContextMenu : public Menu, public DropDownMenu {
public:
    ContextMenu();
    ~ContextMenu() override;
    Str GetTypeName() const override;

    // x, y in screen coordinates. Nothing happens without items.
    virtual void Show(Control* owner, int x, int y);
    // DropDownMenu
    int GetEntryCount() override { return Count(); }
    void ShowAt(Control* owner, int x, int y) override { Show(owner, x, y); }
    void ClickFirstEntry() override;

    void SetTrackFlags(UINT flags) { mTrackFlags = flags; }
    UINT GetTrackFlags() const { return mTrackFlags; }

private:
    UINT mTrackFlags;
    Control* mHiddenOwner;
    HWND mHiddenHwnd;
};

} // namespace win
} // namespace kq

#endif
