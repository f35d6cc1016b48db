#ifndef KQ_WIN_LISTBOX_H
#define KQ_WIN_LISTBOX_H

#include <vector>

#include "win/Control.h"

namespace kq {
namespace win {

// A list box ("ListBox") of text items. Items exist only in the window: the
// application fills the list once the window is there. With the save-state
// bit its items and selection are stored under its key.
class ListBox : public Control {
public:
    ListBox();
    Str GetTypeName() const override;

    LRESULT WndProc(WinMessage& m) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    void OnCommand(WinMessage& m) override;
    void OnReflected(WinMessage& m) override;

    // Inserts at the index, or appends for -1 or an index not below the
    // count; the new item's index, or LB_ERR.
    int AddItem(const Str& text, int index = -1);
    int AddItem(const wchar* text, int index = -1);
    bool RemoveAt(int index);
    void Clear();
    int GetCount();
    // Null for an empty or missing item.
    Str GetItemText(int index);
    int GetSelectedIndex();
    void SetSelectedIndex(int index);
    int GetSelectedCount();
    std::vector<int> GetSelectedIndexes();
    bool IsSelected(int index);
    int GetTopIndex();
    int GetItemHeight(int index = 0);
    RECT GetItemRect(int index);
    // From after `start` (-1: the whole list), whole text, without case; LB_ERR when absent.
    int FindExact(const Str& text, int start = -1);
    virtual LPARAM GetItemData(int index);
    virtual bool SetItemData(int index, LPARAM data);
    // LBS_SORT; the system reads it when the window is created.
    void SetSorted(bool sorted);

    EventHandler SelectedIndexChanged;
    EventHandler ItemDoubleClick;

protected:
    virtual void OnSelectedIndexChanged(WinMessage& m);
    virtual void OnItemDoubleClick(WinMessage& m);
    // Owner-draw steps reflected from the parent; nothing by default.
    virtual void DrawItem(DRAWITEMSTRUCT& item, WinMessage& m);
    virtual void MeasureItem(MEASUREITEMSTRUCT& item, WinMessage& m);
    virtual void DeleteItem(DELETEITEMSTRUCT& item, WinMessage& m);
    virtual void VirtualKey(WinMessage& m);
    virtual void Character(WinMessage& m);
    virtual void CompareItem(COMPAREITEMSTRUCT& item, WinMessage& m);

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return mHwnd ? SendMessage(mHwnd, msg, w, l) : LB_ERR; }

    // Set while the window handles its own focus message: the focus
    // notification it sends meanwhile has had its Enter or Leave already.
    bool mOwnFocusChange = false;
};

// Items of a list stored as one text: each followed by "~\t". Loading takes
// "~\t" as the end of an item, so the last one adds no empty item.
Str JoinListItems(const std::vector<Str>& items);
std::vector<Str> SplitListItems(const Str& data);

} // namespace win
} // namespace kq

#endif
