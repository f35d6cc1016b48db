#ifndef KQ_WIN_ICONLIST_H
#define KQ_WIN_ICONLIST_H

#include <windows.h>

#include "core/Map.h"
#include "core/Object.h"

namespace kq {
namespace win {

// The three looks of one icon.
enum : int {
    kIconNormal = 1,
    kIconDark = 2,   // every channel scaled by 205/255
    kIconGrey = 3,   // luminance in all three channels
};

// Icons by number, each in a normal, a darkened and a grey variant. The list
// owns every icon it holds; the two derived variants are made from the normal
// icon on first request.
class IconList : public Object {
public:
    // -1 keeps icons at their own size.
    explicit IconList(int width = -1, int height = -1);
    ~IconList() override;

    // Takes ownership of icon; replaces (and destroys) the variant held before.
    void Add(int number, HICON icon, int variant = kIconNormal);
    // Loads the program's icon resource of that number; false when there is none.
    bool AddResource(int number);
    // Null for a number not held and for a variant other than 1 to 3.
    HICON Get(int number, int variant = kIconNormal);
    bool Contains(int number) const { return mIcons.ContainsKey(number); }
    int GetCount() const { return mIcons.GetCount(); }

    // Resizes every icon held, of every variant.
    void SetSize(int width, int height);
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

private:
    struct Entry {
        HICON icons[3];
    };
    Entry* EntryOf(int number, bool create);
    HICON Fit(HICON icon);

    int mWidth;
    int mHeight;
    Map<int, Entry*> mIcons;

    IconList(const IconList&) = delete;
    IconList& operator=(const IconList&) = delete;
};

} // namespace win
} // namespace kq

#endif
