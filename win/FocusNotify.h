#ifndef KQ_WIN_FOCUSNOTIFY_H
#define KQ_WIN_FOCUSNOTIFY_H

#include "win/Control.h"

namespace kq {
namespace win {

// A control's own WM_SETFOCUS and WM_KILLFOCUS raise Enter and Leave in the
// base; the focus notification the system control sends while handling them
// must not raise them a second time. Runs the base dispatch with the flag set.
template <class Base, class Self>
LRESULT DispatchMarkingFocus(Self* self, bool& flag, WinMessage& m) {
    if (m.msg != WM_SETFOCUS && m.msg != WM_KILLFOCUS) return self->Base::WndProc(m);
    bool was = flag;
    flag = true;
    LRESULT r = self->Base::WndProc(m);
    flag = was;
    return r;
}

} // namespace win
} // namespace kq

#endif
