#ifndef KQ_ENGINE_LANGUAGEDEF_H
#define KQ_ENGINE_LANGUAGEDEF_H

#include "core/Object.h"
#include "core/Str.h"
#include "engine/LineCounts.h"

#include <cstdint>

namespace kq {

// One programming language's counting rules, and what the current run counted
// into it. Slot k is active when mStartLengths[k] > 0; an empty end marker
// (mEndLengths[k] == 0) makes it a line comment.
class LanguageDef : public Object {
public:
    static const int kCommentSlots = 4;
    static const int kReservedTexts = 3;

    Str mName;
    Str mInfo;
    Str mGroup;
    Str mStartMarkers[kCommentSlots];
    Str mEndMarkers[kCommentSlots];
    int32_t mStartLengths[kCommentSlots];
    int32_t mEndLengths[kCommentSlots];
    bool mDoubleQuoteValid;
    bool mSingleQuoteValid;
    bool mVerbatimValid;
    Str mReserved[kReservedTexts];
    LineCounts mCounts;
    bool mUsed;

    LanguageDef();

    // Sets slot's markers (0-based) and their cached lengths together.
    // Out-of-range slots are ignored.
    void SetMarkers(int slot, const Str& start, const Str& end);
    // Recomputes every cached length from the marker texts.
    void UpdateLengths();
    bool IsSlotActive(int slot) const;
    // Clears the run's counters: zero counts, not used.
    void ResetCounts();
};

} // namespace kq

#endif
