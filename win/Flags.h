#ifndef KQ_WIN_FLAGS_H
#define KQ_WIN_FLAGS_H

#include <initializer_list>

namespace kq {
namespace win {

// True when every value is a single bit and no two share one: the members of
// a flag group that live in one word are checked with this when built.
constexpr bool DistinctBits(std::initializer_list<unsigned> bits) {
    unsigned seen = 0;
    for (unsigned b : bits) {
        if (b == 0 || (b & (b - 1)) != 0 || (seen & b) != 0) return false;
        seen |= b;
    }
    return true;
}

} // namespace win
} // namespace kq

#endif
