#ifndef KQ_WIN_STATUSITEM_H
#define KQ_WIN_STATUSITEM_H

#include "win/ToolItem.h"

namespace kq {
namespace win {

// How a status item takes its width in the bar.
enum StatusSizeMode : int {
    kStatusFixed = 0,
    kStatusSpring = 1,   // a share of the free width
    kStatusAutoSize = 2, // as wide as its text and icon
};

// One field of a status bar: flat, one line of text with an optional icon.
class StatusItem : public ToolItem {
public:
    StatusItem();
    ~StatusItem() override;

    Str GetTypeName() const override;
    // Keeps the text up to the first line break.
    void SetText(const wchar* text) override;
    using ToolItem::SetText;
    void AdjustBounds(int& left, int& top, int& width, int& height, int x, int y, int width2, int height2) override;

    int GetSizeMode() const { return mSizeMode; }
    void SetSizeMode(int mode);
    bool IsSeparator() const { return (mBehaviour & kToolSeparator) != 0; }
    void SetSeparator(bool on);

private:
    int mSizeMode;
};

} // namespace win
} // namespace kq

#endif
