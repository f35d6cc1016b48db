#ifndef KQ_WIN_STATUSBAR_H
#define KQ_WIN_STATUSBAR_H

#include "win/Container.h"

namespace kq {
namespace win {

class IconList;
class StatusItem;

// The bar along a form's bottom edge: status items laid out left to right
// beside the size grip. One item carries the messages; a message goes back
// to the default text a while after it was shown.
class StatusBar : public Container {
public:
    static constexpr UINT_PTR kRevertTimerId = 102;
    static constexpr int kGripWidth = 15;

    StatusBar();
    ~StatusBar() override;

    Str GetTypeName() const override;
    void Update() override;
    // The base's texts, then the default text from path + ".Default".
    void SetLang(IniDoc& doc, const Str& path) override;
    void OnWmTimer(WinMessage& m) override;
    void OnResize(WinMessage& m) override;

    // item -1: the message item. The bar repaints at once (no messages run).
    void ShowMessage(const wchar* text, IconList* list, int icon, int item = -1);
    // A negative item or delay keeps the current value.
    void SetDefault(const wchar* text, IconList* list, int icon, int item = -1, int delay = -1);
    void RestartRevertTimer();
    const wchar* GetDefaultText() const { return mDefaultText; }
    int GetMessageItem() const { return mMessageItem; }
    int GetRevertDelay() const { return mRevertDelay; }
    StatusItem* GetItem(int index);
    void LayoutItems();

private:
    void Revert();

    wchar* mDefaultText;
    IconList* mDefaultIcons;
    int mDefaultIcon;
    int mMessageItem;
    int mRevertDelay;
    bool mLayingOut;
    bool mWasVisible;
};

} // namespace win
} // namespace kq

#endif
