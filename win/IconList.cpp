#include "win/IconList.h"

#include "win/App.h"
#include "win/Painter.h"

namespace kq {
namespace win {

IconList::IconList(int width, int height) : mWidth(width), mHeight(height), mIcons(true, false, true, 0, 1.3) {}

IconList::~IconList() {
    for (int i = 0; i < mIcons.GetCount(); ++i) {
        Entry* e = mIcons.GetValue(i);
        for (HICON icon : e->icons)
            if (icon) DestroyIcon(icon);
        delete e;
    }
}

IconList::Entry* IconList::EntryOf(int number, bool create) {
    int at = mIcons.IndexOf(number);
    if (at >= 0) return mIcons.GetValue(at);
    if (!create) return nullptr;
    Entry* e = new Entry{{nullptr, nullptr, nullptr}};
    mIcons.Add(number, e);
    return e;
}

// An icon at the list's size: the same icon when no size is set or it fits.
HICON IconList::Fit(HICON icon) {
    if (!icon || mWidth <= 0 || mHeight <= 0) return icon;
    HICON sized = App::GetPainter()->ResizeIcon(icon, mWidth, mHeight);
    if (sized && sized != icon) DestroyIcon(icon);
    return sized ? sized : icon;
}

void IconList::Add(int number, HICON icon, int variant) {
    if (variant < kIconNormal || variant > kIconGrey) return;
    icon = Fit(icon);
    Entry* e = EntryOf(number, true);
    HICON& slot = e->icons[variant - 1];
    if (slot && slot != icon) DestroyIcon(slot);
    slot = icon;
}

bool IconList::AddResource(int number) {
    // An own (not shared) copy, so the list may destroy it; loaded at the
    // list's size when one is set, so the image drawn for that size is used.
    int w = mWidth > 0 ? mWidth : 0, h = mHeight > 0 ? mHeight : 0;
    HICON icon = static_cast<HICON>(LoadImage(App::GetInstance(), MAKEINTRESOURCE(number), IMAGE_ICON, w, h,
                                              (w || h) ? LR_DEFAULTCOLOR : LR_DEFAULTSIZE));
    if (!icon) return false;
    Add(number, icon, kIconNormal);
    return true;
}

HICON IconList::Get(int number, int variant) {
    if (variant < kIconNormal || variant > kIconGrey) return nullptr;
    Entry* e = EntryOf(number, false);
    if (!e) return nullptr;
    HICON& slot = e->icons[variant - 1];
    if (!slot && e->icons[0]) {
        Painter* p = App::GetPainter();
        slot = variant == kIconDark ? p->DarkenIcon(e->icons[0], 50) : p->GreyIcon(e->icons[0]);
    }
    return slot;
}

void IconList::SetSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    for (int i = 0; i < mIcons.GetCount(); ++i)
        for (HICON& icon : mIcons.GetValue(i)->icons) icon = Fit(icon);
}

} // namespace win
} // namespace kq
