#ifndef KQ_TESTS_ENGINE_BLOCKFEED_H
#define KQ_TESTS_ENGINE_BLOCKFEED_H

#include "engine/LanguageDef.h"
#include "engine/LineClassifier.h"
#include "engine/LineCounts.h"

#include <cstdint>

namespace kqtest {

// What the streaming classifier counts when the text comes in blocks of
// `block` units (the last one shorter), or, with block 0, in blocks whose
// sizes from 1 to 9 follow a fixed pattern: the edges fall everywhere.
inline kq::LineCounts CountInBlocks(const char16_t* s, int n, const kq::LanguageDef& rules, int block) {
    static const int kPattern[] = {1, 3, 2, 7, 1, 9, 4, 1, 5, 2, 8, 6};
    kq::LineClassifier c(rules, 0);
    int i = 0, step = 0;
    while (i < n) {
        int size = block > 0 ? block : kPattern[step++ % (sizeof(kPattern) / sizeof(kPattern[0]))];
        if (size > n - i) size = n - i;
        c.Feed(s + i, size);
        i += size;
    }
    c.Finish();
    kq::LineCounts counts;
    kq::LanguageDef target;
    c.AddTo(target, counts);
    return counts;
}

} // namespace kqtest

#endif
