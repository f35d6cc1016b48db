#ifndef KQ_WIN_CHECKBOX_H
#define KQ_WIN_CHECKBOX_H

#include "win/Button.h"

namespace kq {
namespace win {

// An automatic check box; its state is saved as 1 or 0 under its key.
class CheckBox : public Button {
public:
    CheckBox();
    Str GetTypeName() const override;

    LRESULT WndProc(WinMessage& m) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    SizeI MeasureText(int key) override;
    void OnCreate(WinMessage& m) override;

    // Raised for every BM_SETCHECK, by the program or by a click.
    EventHandler CheckedChanged;

protected:
    virtual void OnCheckedChanged(WinMessage& m);
};

} // namespace win
} // namespace kq

#endif
