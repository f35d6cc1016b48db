#ifndef KQ_ENGINE_LINECOUNTS_H
#define KQ_ENGINE_LINECOUNTS_H

#include <cstdint>

namespace kq {

// Line counters of one file, one language, one file type or one summation.
// A plain value: copied, summed and reset freely. The classifier only raises
// mCode, mBlank and mComment; mFiles and mAll are kept by the callers.
struct LineCounts {
    int32_t mFiles = 0;
    int32_t mAll = 0;     // mCode + mBlank + mComment, once the owner sums it
    int32_t mCode = 0;
    int32_t mBlank = 0;
    int32_t mComment = 0;

    void Reset();
    // mAll = mCode + mBlank + mComment.
    void SumAll();
    // Adds every counter of other to this one.
    void Add(const LineCounts& other);
    bool operator==(const LineCounts& other) const;
    bool operator!=(const LineCounts& other) const { return !(*this == other); }
};

} // namespace kq

#endif
