/*
 * Keeps a language's comment markers with their cached lengths, and the totals that
 * LineClassifier::AddTo adds to.
 */
#include "engine/LanguageDef.h"

namespace kq {

LanguageDef::LanguageDef()
    : mStartLengths(), mEndLengths(), mDoubleQuoteValid(false), mSingleQuoteValid(false),
      mVerbatimValid(false), mUsed(false) {
    // Texts start empty, not null: a new language is saved and shown like a
    // loaded one whose fields are blank.
    mName = u"";
    mInfo = u"";
    mGroup = u"";
    for (int k = 0; k < kCommentSlots; ++k) {
        mStartMarkers[k] = u"";
        mEndMarkers[k] = u"";
    }
    for (int k = 0; k < kReservedTexts; ++k) mReserved[k] = u"";
}

void LanguageDef::SetMarkers(int slot, const Str& start, const Str& end) {
    if (slot < 0 || slot >= kCommentSlots) return;
    mStartMarkers[slot] = start;
    mEndMarkers[slot] = end;
    mStartLengths[slot] = start.GetLength();
    mEndLengths[slot] = end.GetLength();
}

// A marker assigned directly keeps its old cached length until this runs; LineClassifier skips a
// start marker whose cached length is 0 and compares no more units than that length.
void LanguageDef::UpdateLengths() {
    for (int k = 0; k < kCommentSlots; ++k) {
        mStartLengths[k] = mStartMarkers[k].GetLength();
        mEndLengths[k] = mEndMarkers[k].GetLength();
    }
}

bool LanguageDef::IsSlotActive(int slot) const {
    return slot >= 0 && slot < kCommentSlots && mStartLengths[slot] > 0;
}

// AddTo only adds and sets mUsed, so without this a second run's counts would pile onto the
// first's.
void LanguageDef::ResetCounts() {
    mCounts.Reset();
    mUsed = false;
}

} // namespace kq
