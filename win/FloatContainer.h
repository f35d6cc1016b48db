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

private:
    Dock* mDock;
};

} // namespace win
} // namespace kq

#endif
