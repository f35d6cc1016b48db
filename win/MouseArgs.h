#ifndef KQ_WIN_MOUSEARGS_H
#define KQ_WIN_MOUSEARGS_H

#include "win/Flags.h"
#include "win/WinMessage.h"

namespace kq {
namespace win {

// The buttons of a mouse event.
enum MouseButton : unsigned {
    kMouseLeft = 0x00100000,
    kMouseRight = 0x00200000,
    kMouseMiddle = 0x00400000,
};
static_assert(DistinctBits({kMouseLeft, kMouseRight, kMouseMiddle}), "mouse buttons share a bit");

// Arguments of the mouse events: the message plus the decoded position.
struct MouseArgs {
    WinMessage& message;
    unsigned buttons;
    int clicks;
    int delta;
    int x;
    int y;

    MouseArgs(WinMessage& m, unsigned b, int px, int py)
        : message(m), buttons(b), clicks(0), delta(0), x(px), y(py) {}
};

} // namespace win
} // namespace kq

#endif
