/*
 * Keeps a file type's texts and inner-language slots; whether a slot is active is judged from
 * cached marker lengths, so these must follow every change of the marker texts.
 */
#include "engine/FileTypeDef.h"

namespace kq {

FileTypeDef::FileTypeDef()
    : mLang(nullptr), mStartLengths(), mEndLengths(), mInnerLangs(), mChecked(false) {
    // Texts start empty, not null, like those of a loaded type left blank.
    mExt = u"";
    mLangName = u"";
    mInfo = u"";
    for (int k = 0; k < kInnerSlots; ++k) {
        mStartMarkers[k] = u"";
        mEndMarkers[k] = u"";
        mInnerLangNames[k] = u"";
        mCountInto[k] = true;
    }
    for (int k = 0; k < kReservedTexts; ++k) mReserved[k] = u"";
}

void FileTypeDef::SetSlot(int slot, const Str& start, const Str& end, const Str& langName,
                          bool countInto) {
    if (slot < 0 || slot >= kInnerSlots) return;
    mStartMarkers[slot] = start;
    mEndMarkers[slot] = end;
    mInnerLangNames[slot] = langName;
    mStartLengths[slot] = start.GetLength();
    mEndLengths[slot] = end.GetLength();
    mCountInto[slot] = countInto;
}

// Needed after marker texts are assigned directly: until then IsSlotActive goes by the old
// lengths, and a slot filled that way on a new object stays inactive.
void FileTypeDef::UpdateLengths() {
    for (int k = 0; k < kInnerSlots; ++k) {
        mStartLengths[k] = mStartMarkers[k].GetLength();
        mEndLengths[k] = mEndMarkers[k].GetLength();
    }
}

bool FileTypeDef::IsSlotActive(int slot) const {
    // The range test comes first, so a bad slot never indexes the arrays.
    return slot >= 0 && slot < kInnerSlots && mStartLengths[slot] > 0 && mEndLengths[slot] > 0;
}

bool FileTypeDef::Claims(const Str& path) const {
    return path.EndsWith(mExt, true);
}

} // namespace kq
