#ifndef KQ_WIN_BUTTON_H
#define KQ_WIN_BUTTON_H

#include "win/Control.h"

namespace kq {
namespace win {

// mStyleOptions bit of the button family: checked while no window exists.
enum ButtonOption : unsigned { kOptChecked = 0x400 };
static_assert(DistinctBits({kOptChecked}) && (kOptChecked & kControlOptionBits) == 0,
              "a button option shares a bit with the control's");

// A push button ("Button"), optionally with an icon; the base of CheckBox.
class Button : public Control {
public:
    Button();
    Str GetTypeName() const override;

    LRESULT WndProc(WinMessage& m) override;
    void Update() override;
    void OnCommand(WinMessage& m) override;
    void CreateChildren() override;
    void OnReflected(WinMessage& m) override;

    // BM_GETCHECK / BM_SETCHECK once the window exists, else the stored state.
    bool GetChecked();
    void SetChecked(bool checked);

    // The icon stays the caller's; the control only shows it.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return mIcon; }

protected:
    HICON mIcon;
    HICON mShownIcon;
    bool mOwnFocusChange = false;  // as ListBox's
};

} // namespace win
} // namespace kq

#endif
