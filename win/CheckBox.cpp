/*
 * Makes the button toggle itself and raises CheckedChanged for each BM_SETCHECK. The event comes
 * before the button handles the message, so GetChecked still gives the old state in a handler,
 * while wParam holds the new one.
 */
#include "win/CheckBox.h"

#include "settings/IniDoc.h"

namespace kq {
namespace win {

namespace {
constexpr int kCheckBoxWidth = 16;  // the box in front of the text
}

CheckBox::CheckBox() {
    SetText(u"CheckBox");
    SetBoundsAndLayout(0, 0, 88, 18);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
}

Str CheckBox::GetTypeName() const { return Str(u"kq::win::CheckBox"); }

LRESULT CheckBox::WndProc(WinMessage& m) {
    if (m.msg == BM_SETCHECK) OnCheckedChanged(m);
    return Button::WndProc(m);
}

void CheckBox::OnCheckedChanged(WinMessage& m) { CheckedChanged.Invoke(this, &m); }

void CheckBox::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (!(mBehaviour & kBehaveSaveState)) return;
    if (!load) {
        store.SetInt(key, GetChecked() ? 1 : 0);
        return;
    }
    // A missing key leaves the current state alone.
    if (store.ContainsKey(key)) SetChecked(store.GetInt(key, 0) != 0);
}

SizeI CheckBox::MeasureText(int key) {
    SizeI size = Button::MeasureText(key);
    size.cx += kCheckBoxWidth;
    return size;
}

void CheckBox::OnCreate(WinMessage& m) {
    Button::OnCreate(m);
    // A check set before the window existed is only a stored bit until now.
    if (mStyleOptions & kOptChecked) SendMessage(mHwnd, BM_SETCHECK, BST_CHECKED, 0);
}

} // namespace win
} // namespace kq
