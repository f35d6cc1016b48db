#ifndef KQ_WIN_COMPONENT_H
#define KQ_WIN_COMPONENT_H

#include <windows.h>

#include "core/Object.h"
#include "core/Str.h"
#include "core/Types.h"
#include "win/Flags.h"

namespace kq {
class IniDoc;
namespace win {

class IconList;

// Changes not yet applied to the window, kept in mPending until Update.
enum PendingChange : unsigned {
    kPendingCreated = 0x1,
    kPendingWindowText = 0x2,
    kPendingIcon = 0x4,
    kPendingEnabled = 0x8,
    kPendingVisible = 0x10,
    kPendingFont = 0x20,
    kPendingStyle = 0x80,
    kPendingBackColor = 0x100,
    kPendingBehaviour = 0x200,
    kPendingStyleOptions = 0x400,
    kPendingShortcut = 0x800,
    kPendingTips = 0x1000,
    kPendingTipsExt = 0x2000,
    kPendingText = 0x4000,
    kPendingDeferred = 0x10000,
};
static_assert(DistinctBits({kPendingCreated, kPendingWindowText, kPendingIcon, kPendingEnabled, kPendingVisible,
                            kPendingFont, kPendingStyle, kPendingBackColor, kPendingBehaviour, kPendingStyleOptions,
                            kPendingShortcut, kPendingTips, kPendingTipsExt, kPendingText, kPendingDeferred}),
              "pending changes share a bit");

// What every named, language-aware element has: menus and controls.
class Component : public Object {
public:
    Component();
    ~Component() override;

    virtual const wchar* GetText();
    virtual void SetText(const wchar* text);
    virtual void SetTips(const wchar* text, IconList* list = nullptr, int image = 0);
    virtual void SetTipsExt(const wchar* text, IconList* list = nullptr, int image = 0);
    virtual void Update();
    // Takes this element's texts from the language document under the key path.
    virtual void SetLang(IniDoc& doc, const Str& path);

    void SetName(const wchar* name);
    void SetLangKey(const wchar* key);
    void SetImage(IconList* list, int image);
    // The element's icon in the variant asked for (kIconNormal, kIconDark,
    // kIconGrey); null without an icon.
    HICON GetIcon(int kind) const;

    const wchar* GetName() const { return mName; }
    const wchar* GetLangKey() const { return mLangKey; }
    const wchar* GetTips() const { return mTips; }
    const wchar* GetTipsExt() const { return mTipsExt; }
    int GetImageIndex() const { return mImageIndex; }
    int GetTipsImage() const { return mTipsImage; }
    int GetTipsExtImage() const { return mTipsExtImage; }
    IconList* GetImageList() const { return mImageList; }
    unsigned GetPending() const { return mPending; }

    // The key path of a child element under its parent's path: the parent's
    // path itself for an empty language key, else path + "." + key or name.
    static Str ChildPath(const Str& path, const Component* child);

protected:
    // Steps shared by every SetLang: the own texts; returns whether any changed.
    bool ApplyLangTexts(IniDoc& doc, const Str& path);

    wchar* mName;
    wchar* mText;
    wchar* mTips;
    wchar* mTipsExt;
    wchar* mLangKey;
    int mImageIndex;
    int mTipsImage;
    int mTipsExtImage;
    IconList* mImageList;
    unsigned mPending;

private:
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
};

} // namespace win
} // namespace kq

#endif
