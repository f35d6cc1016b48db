#ifndef KQ_WIN_CONTEXTMENU_H
#define KQ_WIN_CONTEXTMENU_H

#include "win/Menu.h"

namespace kq {
namespace win {

class Control;

// A popup menu shown at a point, owned by a control or, without one, by a
// hidden window of its own.
class ContextMenu : public Menu {
public:
    ContextMenu();
    ~ContextMenu() override;
    Str GetTypeName() const override;

    // x, y in screen coordinates. Nothing happens without items.
    virtual void Show(Control* owner, int x, int y);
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
