/*
 * Maintains the list of children and each child's parent pointer, which have to change together.
 * When a child host is set, the list calls go to it instead, while creating the windows and saving
 * state work on the control's own list. AddChild and RemoveChild edit the list and then call
 * SetParent quietly, so that it leaves the lists alone.
 */
#include "win/Control.h"

#include "settings/IniDoc.h"
#include "win/WinText.h"

namespace kq {
namespace win {

// Control, children: the list a parent owns, the child host that may stand in
// for it, and walks over the tree.

int Control::GetChildCount() const {
    if (mChildHost) return mChildHost->GetChildCount();
    return mChildren ? mChildren->GetCount() : 0;
}

int Control::AddChild(Control* child, int index) {
    // The host itself is excepted, so it can be added to this control and is not sent to itself.
    if (mChildHost && mChildHost != child) return mChildHost->AddChild(child, index);
    if (!child || child == this) return -1;
    if (!mChildren) mChildren = new List<Control*>(false, false, true, 0, 1.3);
    int at = mChildren->IndexOf(child);
    if (at >= 0) {
        if (at == index) return at;
        mChildren->RemoveAt(at);
    } else if (child->mParent && child->mParent != this) {
        // a control has one parent: it leaves the old one's list first
        child->mParent->RemoveChild(child);
    }
    // The index counts after an existing child was taken out: moving A to 2 in A, B, C leaves B,
    // C, and A goes in at the end. A negative or too large index also means the end.
    if (index < 0 || index > mChildren->GetCount()) index = mChildren->GetCount();
    mChildren->Insert(index, child);
    child->SetParent(this, true);
    OnControlAdded(child);
    return index;
}

void Control::RemoveChild(Control* child) {
    if (mChildHost && mChildHost != child) {
        mChildHost->RemoveChild(child);
        return;
    }
    if (!mChildren || !child || !mChildren->Contains(child)) return;
    // Hidden first, since a window left without a parent would otherwise appear on the desktop.
    // The child is not deleted, and it stays hidden if added elsewhere until it is shown again.
    child->SetVisible(false);
    mChildren->Remove(child);
    child->SetParent(nullptr, true);
    OnControlRemoved(child);
}

Control* Control::RemoveChildAt(int index) {
    if (mChildHost) return mChildHost->RemoveChildAt(index);
    Control* child = GetChild(index);
    if (child) RemoveChild(child);
    return child;
}

Control* Control::GetChild(int index) {
    if (mChildHost) return mChildHost->GetChild(index);
    if (!mChildren || index < 0 || index >= mChildren->GetCount()) return nullptr;
    return mChildren->GetAt(index);
}

Control* Control::FindChild(const wchar* name) {
    if (mChildHost) return mChildHost->FindChild(name);
    if (!name || !mChildren) return nullptr;
    // Searches direct children from the end, so the last of several with the same name is found.
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        if (TextEquals(c->mName, name)) return c;
    }
    return nullptr;
}

bool Control::ContainsChild(Control* child) {
    if (mChildHost && mChildHost != child) return mChildHost->ContainsChild(child);
    return mChildren && mChildren->Contains(child);
}

void Control::SetParent(Control* parent, bool quiet) {
    if (parent == mParent) return;
    if (!quiet && mParent && mParent->mChildren) mParent->mChildren->Remove(this);
    mParent = parent;
    // AddChild calls back into SetParent, which returns at once because mParent is already set.
    if (!quiet && parent && !parent->ContainsChild(this)) parent->AddChild(this, -1);
    if (mHwnd) ::SetParent(mHwnd, ParentWindow());
}

void Control::CreateChildren() {
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        // Creating a window twice is a fatal error, so children that have one are skipped.
        if (!c->mHwnd) c->CreateHandle();
        if (c->GetVisible()) c->Show();
    }
}

void Control::SaveOrLoadStateTree(bool load, IniDoc& store, const Str& path) {
    Str key = (mLangKey && !mLangKey[0]) ? Str(path) : ChildPath(path, this);
    SaveOrLoadState(load, store, key);
    if (!mChildren) return;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) mChildren->GetAt(i)->SaveOrLoadStateTree(load, store, key);
}

} // namespace win
} // namespace kq
