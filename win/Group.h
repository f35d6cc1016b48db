#ifndef KQ_WIN_GROUP_H
#define KQ_WIN_GROUP_H

#include "win/Control.h"

namespace kq {
namespace win {

// A group box ("Button", BS_GROUPBOX) that may hold controls of its own.
class Group : public Control {
public:
    Group();
    Str GetTypeName() const override;

    // A group box itself never takes the focus; it passes it to a child.
    bool CanFocus() override;
};

} // namespace win
} // namespace kq

#endif
