/*
 * Makes a tool item into a flat, one-line field of a status bar. Its text is cut at the first line
 * break, and measuring leaves the size of fixed and spring items alone, because the bar hands out
 * the widths. Changing the size mode posts an update to the parent, which then lays its items out
 * again.
 */
#include "win/StatusItem.h"

#include "win/WinText.h"

namespace kq {
namespace win {

StatusItem::StatusItem() : mSizeMode(kStatusFixed) {
    mClassName = u"kqStatusItem";
    mStyle = WS_CHILD | WS_VISIBLE;
    mExStyle = WS_EX_NOPARENTNOTIFY;
    mBounds = RECT{0, 5, 88, 21};
    mLayoutBounds = mBounds;
    mPadding = RECT{0, 0, 0, 0};
    mStyleOptions |= kOptHover;
    // Drops the base's bits outside kControlBehaviourBits before the tool flags are added.
    mBehaviour = (mBehaviour & kControlBehaviourBits) | kToolAutoSize | kToolDropDown | kToolFlat;
    // a hot status item looks like a plain one
    mBackColor2 = GetSysColor(COLOR_BTNFACE);
    mTextColor2 = GetSysColor(COLOR_BTNTEXT);
}

StatusItem::~StatusItem() {}

Str StatusItem::GetTypeName() const { return Str(u"kq::win::StatusItem"); }

void StatusItem::SetText(const wchar* text) {
    if (!text) {
        ToolItem::SetText(text);
        return;
    }
    int n = 0;
    while (text[n] && text[n] != u'\r' && text[n] != u'\n') ++n;
    // Text without a break is passed on as it is; "Ready\r\nmore" stops at n = 5 and goes on as
    // "Ready".
    if (!text[n]) {
        ToolItem::SetText(text);
        return;
    }
    Str first(kCodePageUtf16, 0);
    first.Append(text, n);
    ToolItem::SetText(first.GetWide());
}

// The bar places its items; measuring gives the size only.
void StatusItem::AdjustBounds(int& left, int& top, int& width, int& height, int x, int y, int width2, int height2) {
    // A coordinate of -1 leaves that position unchanged.
    if (x != -1) left = x;
    if (y != -1) top = y;
    if (mSizeMode != kStatusAutoSize && !IsSeparator()) {
        RECT b = mBounds;
        width = b.right - b.left;
        height = b.bottom - b.top;
    }
}

void StatusItem::SetSizeMode(int mode) {
    mSizeMode = mode;
    if (mParent) mParent->PostUpdate();
}

void StatusItem::SetSeparator(bool on) {
    SetOptions(on ? (mBehaviour | kToolSeparator) : (mBehaviour & ~kToolSeparator));
}

} // namespace win
} // namespace kq
