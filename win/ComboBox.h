#ifndef KQ_WIN_COMBOBOX_H
#define KQ_WIN_COMBOBOX_H

#include "win/Control.h"

namespace kq {
namespace win {

// The kinds of a combo box: the two low style bits.
enum : int {
    kComboSimple = 1,
    kComboDropDown = 2,
    kComboDropDownList = 3,
};

// A combo box ("ComboBox"). Its window text is the text of its edit field.
// With the save-state bit its selection (and, with nothing selected in an
// editable kind, the typed text) is stored; the items are not.
class ComboBox : public Control {
public:
    ComboBox();
    Str GetTypeName() const override;

    const wchar* GetText() override;
    using Control::SetText;
    void SetText(const wchar* text) override;
    LRESULT WndProc(WinMessage& m) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    void OnCommand(WinMessage& m) override;
    void OnReflected(WinMessage& m) override;

    int AddItem(const Str& text, int index = -1);
    int AddItem(const wchar* text, int index = -1);
    bool RemoveAt(int index);
    void Clear();
    int GetCount();
    Str GetItemText(int index);
    int GetSelectedIndex();
    void SetSelectedIndex(int index);
    int FindExact(const Str& text, int start = -1);
    // The system reads the kind when the window is created.
    void SetKind(int kind);
    int GetKind();

    EventHandler SelectedIndexChanged;
    EventHandler ItemDoubleClick;

protected:
    virtual void OnSelectedIndexChanged(WinMessage& m);
    virtual void OnItemDoubleClick(WinMessage& m);
    virtual void DrawItem(DRAWITEMSTRUCT& item, WinMessage& m);
    virtual void MeasureItem(MEASUREITEMSTRUCT& item, WinMessage& m);
    virtual void DeleteItem(DELETEITEMSTRUCT& item, WinMessage& m);
    virtual void VirtualKey(WinMessage& m);
    virtual void Character(WinMessage& m);
    virtual void CompareItem(COMPAREITEMSTRUCT& item, WinMessage& m);

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return mHwnd ? SendMessage(mHwnd, msg, w, l) : CB_ERR; }

    bool mOwnFocusChange = false;  // as ListBox's
};

} // namespace win
} // namespace kq

#endif
