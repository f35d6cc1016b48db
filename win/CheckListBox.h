#ifndef KQ_WIN_CHECKLISTBOX_H
#define KQ_WIN_CHECKLISTBOX_H

#include "win/ListBox.h"

namespace kq {
namespace win {

// The notification code a check list sends its parent when a click changed
// a check (the item index in the low word of wParam).
constexpr int kNotifyItemCheck = 40;

// A list box whose items carry one or more check boxes, drawn by the control
// itself. Each item's list-box data points to a record the control owns.
class CheckListBox : public ListBox {
public:
    static constexpr int kCheckWidth = 18;   // one column's slot
    static constexpr int kCheckHeight = 16;

    CheckListBox();
    ~CheckListBox() override;
    Str GetTypeName() const override;

    LRESULT WndProc(WinMessage& m) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    void OnCommand(WinMessage& m) override;
    void OnMouseDown(MouseArgs& e) override;
    void OnReflected(WinMessage& m) override;
    void CreateChildren() override;

    // 0 clear, 1 checked, 2 indeterminate; 0 for an item without a record.
    int GetCheck(int index, int column = 0);
    void SetCheck(int index, int state, int column = 0);
    // Items whose state in the column is not 0.
    int GetCheckedCount(int column = 0);
    bool GetItemEnabled(int index);
    void SetItemEnabled(int index, bool enabled);
    // The application's data word of an item (the list box's own data holds the record).
    LPARAM GetItemData(int index) override;
    bool SetItemData(int index, LPARAM data) override;

    // A Win32 button style code: BS_CHECKBOX, BS_AUTOCHECKBOX (default),
    // BS_3STATE or BS_AUTO3STATE.
    int GetCheckStyle() const { return mCheckStyle; }
    void SetCheckStyle(int style) { mCheckStyle = style; }
    int GetColumnCount() const { return mColumns; }
    void SetColumnCount(int columns);
    int GetCheckAreaWidth() const { return kCheckWidth * mColumns; }

    // The item and check column under a client point (column -1 past the
    // check boxes, item -1 below the last item).
    void HitTest(int x, int y, int& item, int& column);

    EventHandler ItemCheck;

protected:
    struct ItemRecord {
        unsigned checks;   // two bits per column
        int enabled;
        LPARAM userData;
        LPARAM reserved;
    };

    virtual void OnItemCheck(WinMessage& m);
    void DrawItem(DRAWITEMSTRUCT& item, WinMessage& m) override;
    void MeasureItem(MEASUREITEMSTRUCT& item, WinMessage& m) override;
    void DeleteItem(DELETEITEMSTRUCT& item, WinMessage& m) override;
    void VirtualKey(WinMessage& m) override;

    // The record of an item, created on first use; none for a missing item.
    ItemRecord* GetRecord(int index, bool create);
    int MeasureItemHeight();
    // A press at the client point on a check box; true when it was one.
    bool PressAt(int x, int y);
    // What a click on an item's check box does: the next state (with the
    // automatic styles), then the notification to the parent.
    void ChangeCheck(int item, int column);
    void FreeRecords();

    int mCheckStyle;
    int mColumns;
    int mFontHeight;
};

} // namespace win
} // namespace kq

#endif
