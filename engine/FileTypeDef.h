#ifndef KQ_ENGINE_FILETYPEDEF_H
#define KQ_ENGINE_FILETYPEDEF_H

#include "core/Object.h"
#include "core/Str.h"
#include "engine/LineCounts.h"

#include <cstdint>

namespace kq {

class LanguageDef;

// One file type: the extension that claims files, the main language, up to
// five inner-language slots cut out of the file between a start and an end
// marker, and what the current run counted for the type. The language
// pointers are looked up by name at the start of each run and not owned.
class FileTypeDef : public Object {
public:
    static const int kInnerSlots = 5;
    static const int kReservedTexts = 3;

    Str mExt;
    Str mLangName;
    Str mInfo;
    LanguageDef* mLang;
    Str mStartMarkers[kInnerSlots];
    Str mEndMarkers[kInnerSlots];
    Str mInnerLangNames[kInnerSlots];
    int32_t mStartLengths[kInnerSlots];
    int32_t mEndLengths[kInnerSlots];
    // true: the slot's lines count into the slot's own language;
    // false: into the main language (still under the slot's rules).
    bool mCountInto[kInnerSlots];
    LanguageDef* mInnerLangs[kInnerSlots];
    Str mReserved[kReservedTexts];
    LineCounts mCounts;
    bool mChecked;

    FileTypeDef();

    // Sets slot's markers (0-based), language name and count-into flag, with
    // the cached lengths. Out-of-range slots are ignored.
    void SetSlot(int slot, const Str& start, const Str& end, const Str& langName, bool countInto);
    // Recomputes every cached length from the marker texts.
    void UpdateLengths();
    // A slot takes part in counting only when both its markers are set.
    bool IsSlotActive(int slot) const;
    // True when path ends with mExt, ASCII letters compared without case.
    bool Claims(const Str& path) const;
};

} // namespace kq

#endif
