/*
 * Decides where the keyboard focus goes and who gets to use a key. PreProcessMessage offers a key
 * as a command, then as a dialog key, and a false result leaves it to arrive later as an ordinary
 * message in ProcessKeyMessage. Unused dialog keys climb the parent chain, and ProcessDialogKey
 * turns Tab into GetNextControl followed by Focus. Both of these order children by mTabIndex and
 * then by list position, so their tie rules must stay alike.
 */
#include "win/Control.h"

namespace kq {
namespace win {

// Control, focus and the keyboard: which child takes the focus, tab navigation,
// and the route a key takes (preview, command keys, dialog keys, mnemonics).

bool Control::CanFocus() {
    // Both style bits must be set; a visible control without WS_TABSTOP is passed over.
    return (GetStyle() & (WS_VISIBLE | WS_TABSTOP)) == (WS_VISIBLE | WS_TABSTOP) && IsEnabled();
}

// A control with children never takes the focus itself but hands it down to one of them, and fails
// if none can have it. Going backward enters at the last child, so Shift+Tab walks a container
// from its end.
bool Control::Focus(bool backward) {
    if (!mHwnd) return false;
    if (mChildren && mChildren->GetCount() > 0) {
        Control* pick = nullptr;
        for (int i = 0; i < mChildren->GetCount(); ++i) {
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            // With tab indexes 1, 2, 2, forward picks the first child, and backward the third,
            // because >= lets a later equal replace an earlier one.
            if (!pick || (backward ? c->mTabIndex >= pick->mTabIndex : c->mTabIndex < pick->mTabIndex)) pick = c;
        }
        return pick ? pick->Focus(backward) : false;
    }
    ::SetFocus(mHwnd);
    // Focus handlers run inside SetFocus and may move the focus on, so the outcome is read back.
    return GetFocus() == mHwnd;
}

bool Control::IsFocused() { return mHwnd && GetFocus() == mHwnd; }

Control* Control::GetNextControl(Control* start, bool backward) {
    if (start) {
        NextControlArgs q = {backward, nullptr};
        // The starting control may name its successor itself, which overrides tab order.
        start->OnNextControlQuery(q);
        if (q.answer) return q.answer;
    }
    int n = mChildren ? mChildren->GetCount() : 0;
    if (n == 0) return nullptr;
    int at = start ? mChildren->IndexOf(start) : -1;
    auto lowest = [&](bool highest) -> Control* {
        Control* pick = nullptr;
        for (int i = 0; i < n; ++i) {
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (!pick || (highest ? c->mTabIndex >= pick->mTabIndex : c->mTabIndex < pick->mTabIndex)) pick = c;
        }
        return pick;
    };
    if (at < 0) {
        Control* found = nullptr;
        Control* focus = GetFocusControl();
        // Climbs from the focused control to the direct child of this one that contains it: for an
        // edit inside a panel, the panel is found.
        for (Control* c = focus; c; c = c->mParent) {
            if (c->mParent == this) { found = c; break; }
        }
        if (!found) return lowest(false);
        NextControlArgs q = {backward, nullptr};
        // The focused control itself is asked, not the direct child around it. It cannot be null
        // here, since found was reached from it.
        focus->OnNextControlQuery(q);
        if (q.answer) return q.answer;
        start = found;
        at = mChildren->IndexOf(found);
    }
    // Ties on the tab index go by list order, so equal indexes are visited
    // in the order the children were added (and in reverse going backward).
    int tab = start->mTabIndex;
    Control* best = nullptr;
    int bestAt = -1;
    if (!backward) {
        // Take children A, B, C, D with indexes 1, 1, 2, 1. From B, D is returned as a later
        // equal. From D no later equal is left, so the next higher index gives C. From C nothing
        // is higher and best stays null.
        for (int k = 1; k < n; ++k) {
            int i = (at + k) % n;
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (i > at && c->mTabIndex == tab) return c;
            // The scan begins behind the start and wraps, so the first match met need not be first
            // in the list; comparing i with bestAt restores list order.
            if (c->mTabIndex > tab &&
                (!best || c->mTabIndex < best->mTabIndex || (c->mTabIndex == best->mTabIndex && i < bestAt))) {
                best = c;
                bestAt = i;
            }
        }
    } else {
        for (int k = 1; k < n; ++k) {
            // Adding n keeps the index from going negative: at 0, k 1 and n 4 give 3.
            int i = (at - k + n) % n;
            Control* c = mChildren->GetAt(i);
            if (!c->CanFocus()) continue;
            if (i < at && c->mTabIndex == tab) return c;
            if (c->mTabIndex < tab &&
                (!best || c->mTabIndex > best->mTabIndex || (c->mTabIndex == best->mTabIndex && i > bestAt))) {
                best = c;
                bestAt = i;
            }
        }
    }
    if (best) return best;
    // Without kOptTabRoot the end of the children is reported as null, which lets ProcessDialogKey
    // hand Tab to the parent. A root wraps around instead.
    if (!(mStyleOptions & kOptTabRoot)) return nullptr;
    Control* wrap = lowest(backward);
    return wrap ? wrap : start;
}

bool Control::PreProcessMessage(MSG& msg, int& key) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ProcessCmdKey(msg, key)) return true;
        // A key the control wants for itself skips dialog handling, so Tab would not move the
        // focus.
        if (IsInputKey(key)) {
            key = 0;
            return false;
        }
        return ProcessDialogKey(key);
    case WM_CHAR:
        // Bit 29 is set while Alt is down. Since the base IsInputChar accepts all characters, just
        // Alt combinations become dialog characters by default.
        if ((msg.lParam & (1 << 29)) || !IsInputChar(static_cast<int>(msg.wParam)))
            return ProcessDialogChar(static_cast<int>(msg.wParam));
        return false;
    default:
        return false;
    }
}

bool Control::ProcessKeyEventArgs(WinMessage& m) {
    switch (m.msg) {
    case WM_KEYDOWN: OnKeyDown(m); break;
    case WM_CHAR: OnKeyPress(m); break;
    case WM_KEYUP: OnKeyUp(m); break;
    default: break;
    }
    return m.handled;
}

bool Control::ProcessKeyMessage(WinMessage& m) {
    // Ancestors see the key before the control's own key events; if one claims it, those events
    // are not raised.
    if (ProcessKeyPreview(m)) {
        m.handled = true;
        return true;
    }
    return ProcessKeyEventArgs(m);
}

bool Control::ProcessKeyPreview(WinMessage& m) { return mParent ? mParent->ProcessKeyPreview(m) : false; }

bool Control::ProcessMnemonic(MSG& msg, int key) {
    if (!mChildren) return false;
    for (int i = mChildren->GetCount() - 1; i >= 0; --i) {
        Control* c = mChildren->GetAt(i);
        // The last child is asked first, and the first one to claim the key ends the search.
        if ((c->mStyleOptions & kOptMnemonic) && c->ProcessMnemonic(msg, key)) return true;
    }
    return false;
}

bool Control::IsInputKey(int) { return false; }

bool Control::ProcessDialogKey(int key) {
    if ((key & kKeyCodeMask) == VK_TAB && !(key & kKeyAlt) && mChildren && mChildren->GetCount() > 0) {
        // A null start means "from the focused control". When the last field of a panel has the
        // focus, the panel finds no successor and its parent moves on from the panel.
        if (Control* next = GetNextControl(nullptr, (key & kKeyShift) != 0)) {
            next->Focus((key & kKeyShift) != 0);
            return true;
        }
    }
    return mParent ? mParent->ProcessDialogKey(key) : false;
}

bool Control::IsInputChar(int) { return true; }

bool Control::ProcessDialogChar(int ch) { return mParent ? mParent->ProcessDialogChar(ch) : false; }

Control* GetFocusControl() {
    // The focus may be in an inner window that has no Control, such as the edit part of a combo
    // box, so the search climbs to the nearest one that has.
    for (HWND h = GetFocus(); h; h = ::GetParent(h))
        if (Control* c = FindControl(h)) return c;
    return nullptr;
}

} // namespace win
} // namespace kq
