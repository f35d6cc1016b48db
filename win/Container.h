#ifndef KQ_WIN_CONTAINER_H
#define KQ_WIN_CONTAINER_H

#include "win/Control.h"

namespace kq {
namespace win {

// A control that holds other controls.
class Container : public Control {
public:
    Container();
    ~Container() override;

    void Dispose() override;
    bool CreateHandle() override;
    bool CanFocus() override;

    // Runs once the window exists; fires Created.
    virtual void AfterCreate();

    EventHandler Created;
};

} // namespace win
} // namespace kq

#endif
