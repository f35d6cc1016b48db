/*
 * A control that disposes its children before itself, raises Created once its window exists, and
 * can take the focus only through a child that can.
 */
#include "win/Container.h"

namespace kq {
namespace win {

Container::Container() { mClassName = u"kqContainer"; }

Container::~Container() { Container::Dispose(); }

void Container::Dispose() {
    if (Object::IsDisposed()) return;
    // Going backwards, a child that leaves the list while being disposed does not shift those
    // still to come.
    if (mChildren)
        for (int i = mChildren->GetCount() - 1; i >= 0; --i) mChildren->GetAt(i)->Dispose();
    Control::Dispose();
}

bool Container::CreateHandle() {
    bool ok = Control::CreateHandle();
    if (ok && mHwnd) AfterCreate();
    return ok;
}

bool Container::CanFocus() {
    if (!mChildren) return false;
    for (int i = 0; i < mChildren->GetCount(); ++i)
        if (mChildren->GetAt(i)->CanFocus()) return true;
    return false;
}

void Container::AfterCreate() { Created.Invoke(this, nullptr); }

} // namespace win
} // namespace kq
