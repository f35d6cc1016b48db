#ifndef KQ_WIN_FLOATCONTAINER_H
#define KQ_WIN_FLOATCONTAINER_H

#include "win/Container.h"

namespace kq {
namespace win {

class Dock;

// The small tool window a floating dock lives in. Closing it hides it; its
// activation is reported to the form, which keeps its own caption active.
class FloatContainer : public Container {
public:
    explicit FloatContainer(Dock* dock);
    ~FloatContainer() override;

    Str GetTypeName() const override;
    LRESULT WndProc(WinMessage& m) override;
    void CreateChildren() override;
    // Shown without taking the activation from the form.
    void SetVisible(bool visible) override;

    Dock* GetDock() const { return mDock; }
    // Applies the close box to the system menu.
    void ApplyCloseBox();
    // Moves the window with the pointer while the button is down, the grab
    // point held at the same place in the window; ends on release.
    void FollowPointer(POINT grab);
    bool IsFollowing() const { return mFollowing; }

private:
    void OnFollowMove();
    void EndFollow();

    Dock* mDock;
    bool mFollowing;
    POINT mGrab;  // the pointer's offset from the window's top-left corner
};

} // namespace win
} // namespace kq

#endif
