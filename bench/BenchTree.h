#ifndef KQ_BENCH_BENCHTREE_H
#define KQ_BENCH_BENCHTREE_H

// Generated trees of source files for the benchmarks that run whole
// programs: the same bytes on every machine, from a fixed seed.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct TreeFacts {
    std::vector<std::string> claimed;  // files the default rules count, as written
    long long files = 0;               // every file written, claimed or not
    long long folders = 0;             // the root included
    long long bytes = 0;               // of every file
    long long claimedBytes = 0;
    long long medianClaimed = 0, meanClaimed = 0, p90Claimed = 0, largestClaimed = 0;
    long long crlfFiles = 0;           // claimed files with CR LF line breaks
};

// A tree shaped like a real project: `files` files (default 14,691) in about
// a fifth as many folders (2,776 for the default), half of them of types the
// default rules do not claim (images, documents, build files: listed, never
// read). The claimed ones are source files of several languages with a
// median of 3.9 KB, a mean of 11.2 KB, nine in ten under 22 KB and the
// largest 1.07 MB; most have CR LF line breaks, a few a UTF-8 byte-order
// mark. False when the tree cannot be written.
bool GenerateSourceTree(const std::string& root, int files, TreeFacts& facts);

// The older, even tree: `files` files of about `kb` KiB each in folders of
// 60, a few twenty times larger, all claimed, LF line breaks.
bool GenerateUniformTree(const std::string& root, int files, int kb, TreeFacts& facts);

// Fills in the size figures of facts from the claimed files' sizes.
void SummariseClaimed(const std::vector<long long>& sizes, TreeFacts& facts);

} // namespace bench

#endif
