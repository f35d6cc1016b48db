#ifndef KQ_WIN_DOCK_H
#define KQ_WIN_DOCK_H

#include <windows.h>

#include <commctrl.h>

#include "win/Container.h"
#include "win/Flags.h"

namespace kq {
namespace win {

class FloatContainer;
class FormFrame;
class ReBar;

// Tool modes of a form frame.
enum : int {
    kToolModeFixed = 0,    // no grippers, no dragging
    kToolModeMovable = 2,
};

// Sides a dockable window can live on.
enum : int {
    kSideTop = 1,
    kSideBottom = 2,
    kSideLeft = 4,
    kSideRight = 8,
    kSideFloat = 16,
    kSidesAll = 31,
};
static_assert(DistinctBits({kSideTop, kSideBottom, kSideLeft, kSideRight, kSideFloat}), "dock sides overlap");

// Dock options in mBehaviour, beside the base's bits.
enum : unsigned {
    kDockBreak = 0x2,      // the band starts a new row
    kDockFloating = 0x40,  // lives in its float container
};
static_assert(DistinctBits({kDockBreak, kDockFloating}) && ((kDockBreak | kDockFloating) & kControlBehaviourBits) == 0,
              "dock options overlap the base's behaviour bits");

// In mStyleOptions: the float container has no close box (the bit a form uses too).
constexpr unsigned kDockNoClose = 0x80;
static_assert((kDockNoClose & kControlOptionBits) == 0,
              "dock style options overlap the base's bits");

// In mState.
enum : unsigned {
    kDockDraggable = 0x1,
    kDockResizable = 0x2,  // when floating
};

// The dock hit test of a form frame (notification sub-code 6): which dock
// lies under a screen point for a tool, and where the tool would go in it.
struct DockHitTest {
    POINT point;      // in: the point, in screen coordinates
    Control* tool;    // in: the tool being moved
    int index;        // out: insert index, 0 = front, -1 = end
    bool horizontal;  // in/out: the tool's orientation; out: the dock's
    int mode;         // out: the frame's tool mode
    int sides;        // in: the sides the tool allows
};

// A window that docks on a side of a form frame, as a band of one of its
// rebars, or floats in a small tool window of its own.
class Dock : public Container {
public:
    Dock();
    ~Dock() override;

    Str GetTypeName() const override;
    void Dispose() override;
    void SetVisible(bool visible) override;
    void OnMouseDown(MouseArgs& e) override;

    int GetDockSide() const { return mDockSide; }
    void SetDockSide(int side) { mDockSide = side; }
    int GetAllowedSides() const { return mAllowedSides; }
    void SetAllowedSides(int sides) { mAllowedSides = sides; }
    bool IsFloating() const { return (mBehaviour & kDockFloating) != 0; }
    bool IsVertical() { return HasStyle(CCS_VERT); }
    // Made on first use; with a window, its own window is made at once, owned
    // by the dock's frame.
    FloatContainer* GetFloatContainer();
    FloatContainer* PeekFloatContainer() const { return mFloat; }
    void SetFloating(bool floating, bool showContainer);
    // Floats with the container's top-left corner at the screen point.
    void FloatAt(bool show, int left, int top);
    void SetCloseBox(bool on);
    bool HasCloseBox() const { return !(mStyleOptions & kDockNoClose); }
    int GetToolNumber() const { return mToolNumber; }
    void SetToolNumber(int number) { mToolNumber = number; }
    void SetBreak(bool on) { mBehaviour = on ? (mBehaviour | kDockBreak) : (mBehaviour & ~kDockBreak); }
    // The frame the dock is registered with, or none.
    FormFrame* GetFrame() const { return mFrame; }
    void SetFrame(FormFrame* frame) { mFrame = frame; }
    // The rebar holding the dock's band, or none.
    ReBar* GetReBar() const;

    // The float container was moved (WM_MOVING): docks when over a dock.
    virtual bool OnContainerMoving();
    // Sizes the float container to the dock's size and caption.
    void FitContainer();

protected:
    int mDockSide;
    int mAllowedSides;
    FloatContainer* mFloat;
    int mToolNumber;
    FormFrame* mFrame;
};

} // namespace win
} // namespace kq

#endif
