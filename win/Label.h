#ifndef KQ_WIN_LABEL_H
#define KQ_WIN_LABEL_H

#include "win/Control.h"

namespace kq {
namespace win {

// Static text ("Static"), optionally with an icon.
class Label : public Control {
public:
    Label();
    Str GetTypeName() const override;

    void Update() override;
    void CreateChildren() override;
    void OnReflected(WinMessage& m) override;

    // The icon stays the caller's; the control only shows it.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return mIcon; }

protected:
    HICON mIcon;
    HICON mShownIcon;  // what the window was last given
};

} // namespace win
} // namespace kq

#endif
