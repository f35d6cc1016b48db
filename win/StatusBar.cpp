/*
 * Runs a status bar: LayoutItems places the items from left to right, and one chosen item carries
 * messages that a timer later replaces with the default text. ShowMessage starts that timer,
 * OnWmTimer receives it and Revert puts the default back. mLayingOut is set while an item's text
 * and image change or the items are being moved, so a nested call of LayoutItems returns at once.
 * Layout and timer need the window and are skipped without it.
 */
#include "win/StatusBar.h"

#include "settings/IniDoc.h"
#include "win/Geometry.h"
#include "win/StatusItem.h"
#include "win/WinText.h"

namespace kq {
namespace win {

StatusBar::StatusBar()
    : mDefaultText(DupText(u"Ready.")), mDefaultIcons(nullptr), mDefaultIcon(0), mMessageItem(0),
      mRevertDelay(3000), mLayingOut(false), mWasVisible(true) {
    mClassName = u"msctls_statusbar32";
    // child, visible, clip siblings; tooltips, size grip, no divider, placed by the form
    mStyle = 0x5400094E;
    mClassStyle = 0x4009;
    mDockFlags = kEdgeBottom | kEdgeLeft | kEdgeRight;
    mBounds = RECT{0, 0, 100, 20};
    mLayoutBounds = mBounds;
    mCommonClasses = kClassesBars;
    mStyleOptions &= ~kOptContextToParent;
}

// The bar owns its copy of the default text; the icon list is not freed here.
StatusBar::~StatusBar() { FreeText(mDefaultText); }

Str StatusBar::GetTypeName() const { return Str(u"kq::win::StatusBar"); }

StatusItem* StatusBar::GetItem(int index) { return dynamic_cast<StatusItem*>(GetChild(index)); }

void StatusBar::Update() {
    // Copied first, so the test below sees the flags as they stood on entry, whatever the base
    // update does to them.
    unsigned pending = mPending;
    Container::Update();
    if (!mHwnd) return;
    if (!mLayingOut) LayoutItems();
    bool visible = GetVisible();
    if ((pending & kPendingVisible) && visible != mWasVisible) {
        // the form lays itself out again around the bar
        if (mParent) mParent->PostUpdate();
    }
    mWasVisible = visible;
}

void StatusBar::SetLang(IniDoc& doc, const Str& path) {
    Container::SetLang(doc, path);
    Str key(path);
    key.Append(u".Default");
    if (doc.ContainsKey(key)) {
        Str value = doc.Get(key);
        // Must be settled before SetDefault replaces the old text. With a window, the item is
        // rewritten only if it still shows the old default, so a message on view is not lost.
        bool showing = mHwnd == nullptr;
        if (StatusItem* item = GetItem(mMessageItem))
            showing = showing || TextEquals(item->GetText(), mDefaultText);
        // The null list keeps the current icons, but the icon index does become -1. Message item
        // and delay stay as they are.
        SetDefault(value.IsNull() ? u"" : value.GetWide(), nullptr, -1);
        // the item showing the old default shows the new one
        if (showing)
            if (StatusItem* item = GetItem(mMessageItem)) item->SetText(mDefaultText);
    }
}

void StatusBar::ShowMessage(const wchar* text, IconList* list, int icon, int item) {
    int index = item == -1 ? mMessageItem : item;
    StatusItem* target = GetItem(index);
    if (!target) return;
    // Holds back layouts until text and image are both in place; one layout follows below.
    mLayingOut = true;
    target->SetText(text ? text : u"");
    target->SetImage(list, icon);
    mLayingOut = false;
    // Setting a timer under the same id starts its period anew, so a second message gets the full
    // delay too. A message in another item starts no timer and stays.
    if (mHwnd && index == mMessageItem) SetTimer(mHwnd, kRevertTimerId, mRevertDelay, nullptr);
    LayoutItems();
    // Painted now, without running messages: a status text shown from inside
    // a handler must not dispatch queued clicks or a quit under its caller.
    if (mHwnd) RedrawWindow(mHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void StatusBar::SetDefault(const wchar* text, IconList* list, int icon, int item, int delay) {
    ReplaceText(mDefaultText, text ? text : u"");
    if (list) mDefaultIcons = list;
    mDefaultIcon = icon;
    if (item >= 0) mMessageItem = item;
    if (delay >= 0) mRevertDelay = delay;
}

void StatusBar::RestartRevertTimer() {
    if (mHwnd) SetTimer(mHwnd, kRevertTimerId, mRevertDelay, nullptr);
}

void StatusBar::OnWmTimer(WinMessage& m) {
    if (m.wParam == kRevertTimerId) {
        m.handled = true;
        Revert();
        return;
    }
    Container::OnWmTimer(m);
}

void StatusBar::Revert() {
    // A window timer repeats until it is killed, and one revert per message is enough.
    if (mHwnd) KillTimer(mHwnd, kRevertTimerId);
    if (StatusItem* item = GetItem(mMessageItem)) {
        mLayingOut = true;
        item->SetText(mDefaultText);
        item->SetImage(mDefaultIcons, mDefaultIcon);
        mLayingOut = false;
    }
    LayoutItems();
}

void StatusBar::OnResize(WinMessage& m) {
    Resize.Invoke(this, &m);
    GetBounds();
    LayoutItems();
}

// Springs share the width left over by the first pass. With a client width of 300, available is
// 285. A fixed item of 100, a separator and two springs of 50 use 206 and leave 79, so the springs
// get 39 and 40 more. Starting at x = 2, the last one would end at 287 and is cut to 285.
void StatusBar::LayoutItems() {
    if (!mHwnd || mLayingOut) return;
    mLayingOut = true;
    RECT client;
    GetClientRect(mHwnd, &client);
    int available = Width(client) - kGripWidth;
    int height = Height(client);
    int n = GetChildCount();
    // first pass: what the items take, and how many springs share the rest
    int used = 0, springs = 0;
    for (int i = 0; i < n; ++i) {
        StatusItem* item = GetItem(i);
        if (!item || !item->GetVisible()) continue;
        // A separator takes 6 pixels: a gap of 2, the line of 2 and another gap of 2. The second
        // pass must advance by the same amount.
        if (item->IsSeparator()) used += 6;
        else if (item->GetSizeMode() == kStatusAutoSize) used += item->GetPreferredSize(height - 3).cx;
        else {
            used += Width(item->GetLayoutBounds());
            if (item->GetSizeMode() == kStatusSpring) ++springs;
        }
    }
    int free = available - used;
    // In an overfull bar the springs keep their own width and get no share.
    if (free < 0) free = 0;
    int x = 2;
    for (int i = 0; i < n; ++i) {
        StatusItem* item = GetItem(i);
        if (!item || !item->GetVisible()) continue;
        int left, w, top = 2, h = height - 3;
        if (item->IsSeparator()) {
            left = x + 2;
            w = 2;
            top = 2;
            h = height - 3;
            x += 6;
        } else {
            left = x;
            if (item->GetSizeMode() == kStatusAutoSize) {
                w = item->GetPreferredSize(height - 3).cx;
            } else {
                w = Width(item->GetLayoutBounds());
                if (item->GetSizeMode() == kStatusSpring && springs > 0) {
                    int share = free / springs;  // the remainder goes to later springs
                    w += share;
                    free -= share;
                    --springs;
                }
            }
            x += w;
        }
        // Nothing may reach into the size grip: an item that starts past the limit gets width 0,
        // one that crosses it is cut.
        if (left >= available) w = 0;
        else if (left + w > available) w = available - left;
        RECT r = {left, top, left + w, top + h};
        if (item->GetHandle()) SetWindowPos(item->GetHandle(), nullptr, r.left, r.top, Width(r), Height(r),
                                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    mLayingOut = false;
    InvalidateRect(mHwnd, nullptr, TRUE);
}

} // namespace win
} // namespace kq
