/*
 * Plain arithmetic on the five counters; Add carries over the other's mAll as it stands, so SumAll
 * must have run on both sides before, or run again afterwards.
 */
#include "engine/LineCounts.h"

namespace kq {

void LineCounts::Reset() {
    *this = LineCounts();
}

void LineCounts::SumAll() {
    mAll = mCode + mBlank + mComment;
}

void LineCounts::Add(const LineCounts& other) {
    mFiles += other.mFiles;
    mAll += other.mAll;
    mCode += other.mCode;
    mBlank += other.mBlank;
    mComment += other.mComment;
}

bool LineCounts::operator==(const LineCounts& other) const {
    return mFiles == other.mFiles && mAll == other.mAll && mCode == other.mCode &&
           mBlank == other.mBlank && mComment == other.mComment;
}

} // namespace kq
