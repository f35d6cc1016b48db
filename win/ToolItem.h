#ifndef KQ_WIN_TOOLITEM_H
#define KQ_WIN_TOOLITEM_H

#include "win/Control.h"

namespace kq {
namespace win {

// What a tool item needs of its drop-down menu; the context menu provides it.
class DropDownMenu {
public:
    virtual ~DropDownMenu() {}
    virtual int GetEntryCount() = 0;
    // Shows the menu at a screen point, owned by the item; returns when it closes.
    virtual void ShowAt(Control* owner, int x, int y) = 0;
    // Selects and clicks the first entry.
    virtual void ClickFirstEntry() = 0;
};

// Options of a tool item, kept in the base's mBehaviour.
enum : unsigned {
    kToolAutoSize = 0x1,           // always set
    kToolSeparator = 0x2,
    kToolBlank = 0x4,              // keeps its size, draws only the background
    kToolDropDown = 0x10,          // an arrow opens the drop-down menu
    kToolCheckStyle = 0x80,        // each click toggles the checked state
    kToolRaised = 0x400,
    kToolFlat = 0x800,
    kToolClickBeforeMenu = 0x1000000,
};
static_assert(DistinctBits({kToolAutoSize, kToolSeparator, kToolBlank, kToolDropDown, kToolCheckStyle, kToolRaised,
                            kToolFlat, kToolClickBeforeMenu}) &&
                  ((kToolSeparator | kToolBlank | kToolDropDown | kToolCheckStyle | kToolRaised | kToolFlat |
                    kToolClickBeforeMenu) & kControlBehaviourBits) == 0 && unsigned(kToolAutoSize) == unsigned(kBehaveAutoSize),
              "tool item options share the behaviour word with the base's bits");

// States of a tool item, kept in the base's mStyleOptions.
enum : unsigned {
    kToolChecked = 0x400,
    kToolMenuOpen = 0x800,
};
static_assert(DistinctBits({kToolChecked, kToolMenuOpen}) && ((kToolChecked | kToolMenuOpen) & kControlOptionBits) == 0,
              "tool item states share the style-option word with the base's bits");

constexpr UINT_PTR kToolRepaintTimerId = 102;
constexpr int kToolArrowWidth = 11;  // the drop-down arrow's part of the item

// A flat tool button drawn by the painter: text and/or icon, optional check
// style and drop-down menu.
class ToolItem : public Control {
public:
    ToolItem();
    ~ToolItem() override;

    Str GetTypeName() const override;
    void Update() override;
    SizeI MeasureText(int key) override;
    void AdjustBounds(int& left, int& top, int& width, int& height, int x, int y, int width2, int height2) override;
    void OnClick(WinMessage& m) override;
    void OnDoubleClick(WinMessage& m) override;
    void OnEnter(WinMessage& m) override;
    void OnKeyDown(WinMessage& m) override;
    void OnKeyUp(WinMessage& m) override;
    void OnLeave(WinMessage& m) override;
    void OnMouseDown(MouseArgs& e) override;
    void OnMouseEnter(WinMessage& m) override;
    void OnMouseLeave(WinMessage& m) override;
    void OnWmTimer(WinMessage& m) override;
    void OnMouseUp(MouseArgs& e) override;
    void OnPaint(WinMessage& m) override;
    void OnExitMenuLoop(WinMessage& m) override;

    void SetDropDownMenu(DropDownMenu* menu);
    DropDownMenu* GetDropDownMenu() const { return mMenu; }
    // The arrow is drawn and the menu opened only with a menu and outside check style.
    bool HasDropDownArrow() const;
    bool GetChecked() const { return (mStyleOptions & kToolChecked) != 0; }
    void SetChecked(bool checked);
    bool IsPressed() const { return mPressed; }
    void SetOptions(unsigned options);
    unsigned GetOptions() const { return mBehaviour; }
    // The draw-record state bits of the item as it is now.
    unsigned DrawState();

    EventHandler DropDown;

protected:
    void Repaint();
    void OpenMenu(WinMessage& m);
    void Toggle();
    void NotifyTool();

    bool mPressed;
    bool mMenuPending;
    DropDownMenu* mMenu;
    int mMeasuredWidth;
};

} // namespace win
} // namespace kq

#endif
