/*
 * Keeps the name, texts, tips and image choice shared by menus and controls. A setter stores its
 * value, marks a bit in mPending and calls the virtual Update, which here only clears the bits.
 * Language texts are looked up under a key path that ChildPath builds level by level.
 */
#include "win/Component.h"

#include "settings/IniDoc.h"
#include "win/IconList.h"
#include "win/WinText.h"

namespace kq {
namespace win {

Component::Component()
    : mName(nullptr), mText(nullptr), mTips(nullptr), mTipsExt(nullptr), mLangKey(nullptr),
      mImageIndex(0), mTipsImage(0), mTipsExtImage(0), mImageList(nullptr), mPending(0) {}

// The five strings belong to the component; the image list does not and is left alone.
Component::~Component() {
    FreeText(mName);
    FreeText(mText);
    FreeText(mTips);
    FreeText(mTipsExt);
    FreeText(mLangKey);
}

const wchar* Component::GetText() { return mText; }

void Component::SetText(const wchar* text) {
    ReplaceText(mText, text);
    mPending |= kPendingText;
    Update();
}

void Component::SetTips(const wchar* text, IconList* list, int image) {
    ReplaceText(mTips, text);
    // A null list keeps the present one. The icon and both tips share mImageList, so a new list
    // given here applies to all three.
    if (list) mImageList = list;
    mTipsImage = image;
    mPending |= kPendingTips;
    Update();
}

void Component::SetTipsExt(const wchar* text, IconList* list, int image) {
    ReplaceText(mTipsExt, text);
    if (list) mImageList = list;
    mTipsExtImage = image;
    mPending |= kPendingTipsExt;
    Update();
}

void Component::Update() { mPending = 0; }

void Component::SetLang(IniDoc& doc, const Str& path) {
    if (ApplyLangTexts(doc, path)) Update();
}

bool Component::ApplyLangTexts(IniDoc& doc, const Str& path) {
    if (doc.ContainsKey(path)) {
        Str value = doc.Get(path);
        // SetText runs Update itself, while the tips below only mark their bits, so SetLang can
        // apply both with one further Update. Missing keys leave the present texts unchanged.
        SetText(value.IsNull() ? u"" : value.GetWide());
    }
    Str tipsKey(path);
    // The suffix is joined without a dot: "Main.Open" gives "Main.OpenTips", which cannot clash
    // with a child's "Main.Open.Tips".
    tipsKey.Append(u"Tips");
    if (doc.ContainsKey(tipsKey)) {
        Str value = doc.Get(tipsKey);
        ReplaceText(mTips, value.IsNull() ? u"" : value.GetWide());
        mPending |= kPendingTips;
    }
    Str extKey(path);
    extKey.Append(u"TipsExt");
    if (doc.ContainsKey(extKey)) {
        Str value = doc.Get(extKey);
        ReplaceText(mTipsExt, value.IsNull() ? u"" : value.GetWide());
        mPending |= kPendingTipsExt;
    }
    return mPending != 0;
}

void Component::SetName(const wchar* name) {
    ReplaceText(mName, name);
}

void Component::SetLangKey(const wchar* key) {
    ReplaceText(mLangKey, key);
}

void Component::SetImage(IconList* list, int image) {
    if (list) mImageList = list;
    mImageIndex = image;
    mPending |= kPendingIcon;
    Update();
}

HICON Component::GetIcon(int kind) const {
    // Image index 0 means no icon, as do negative ones.
    if (!mImageList || mImageIndex <= 0) return nullptr;
    return mImageList->Get(mImageIndex, kind);
}

Str Component::ChildPath(const Str& path, const Component* child) {
    if (child->mLangKey && !child->mLangKey[0]) return Str(path);
    // A null language key falls back to the name: under "Main", a child named "Open" gets
    // "Main.Open".
    const wchar* key = (child->mLangKey && child->mLangKey[0]) ? child->mLangKey : child->mName;
    Str out(path);
    out.Append(u".");
    if (key) out.Append(key);
    return out;
}

} // namespace win
} // namespace kq
