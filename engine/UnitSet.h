#ifndef KQ_ENGINE_UNITSET_H
#define KQ_ENGINE_UNITSET_H

#include "core/Types.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kq {

// A few UTF-16 units that a scan stops at (a line feed, a quote, the first
// unit of a marker), optionally with every unit from 128 up. The scanners
// spend most of their time between such units, so Find looks at eight units
// at a time where the processor compares vectors.
class UnitSet {
public:
    static const int kMaxUnits = 16;

    UnitSet() : mCount(0), mNonAscii(false), mFew(false), mAscii{0, 0, 0, 0} {}

    // False (and the set unchanged) when it is full; a unit from 128 up
    // makes every such unit a member.
    bool Add(wchar unit) {
        if (unit >= 128) {
            mNonAscii = true;
            mFew = false;
            return true;
        }
        if (Contains(unit)) return true;
        if (mCount == kMaxUnits) return false;
        mAscii[unit >> 5] |= uint32_t(1) << (unit & 31);
#if defined(__SSE2__)
        mVectors[mCount] = _mm_set1_epi16(static_cast<short>(unit));
#endif
        ++mCount;
        mFew = mCount <= 4 && !mNonAscii;
        return true;
    }

    bool Contains(wchar unit) const { return unit < 128 ? (mAscii[unit >> 5] >> (unit & 31)) & 1 : mNonAscii; }

    // The first position in [p, n) whose unit is a member, or n.
    int Find(const wchar* s, int p, int n) const {
#if defined(__SSE2__)
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        if (mFew) {
            // the usual few members, compared without a loop: the missing
            // ones repeat the first
            const __m128i v0 = mVectors[0];
            const __m128i v1 = mVectors[mCount > 1 ? 1 : 0];
            const __m128i v2 = mVectors[mCount > 2 ? 2 : 0];
            const __m128i v3 = mVectors[mCount > 3 ? 3 : 0];
            for (; p + 8 <= n; p += 8) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
                const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, v0), _mm_cmpeq_epi16(x, v1)),
                                                 _mm_or_si128(_mm_cmpeq_epi16(x, v2), _mm_cmpeq_epi16(x, v3)));
                const int mask = _mm_movemask_epi8(hit);
                if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
            }
        }
        for (; p + 8 <= n; p += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
            __m128i hit = zero;
            for (int i = 0; i < mCount; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi16(x, mVectors[i]));
            int mask = _mm_movemask_epi8(hit);
            if (mNonAscii) mask |= ~_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(x, high), zero)) & 0xFFFF;
            if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        }
#endif
        for (; p < n; ++p)
            if (Contains(s[p])) return p;
        return n;
    }

    // The first position in [p, n) that holds neither a space nor a tab, or
    // n: the indent of a line, skipped in one step where it fits in eight.
    static int SkipBlanks(const wchar* s, int p, int n) {
#if defined(__SSE2__)
        const __m128i space = _mm_set1_epi16(u' ');
        const __m128i tab = _mm_set1_epi16(u'\t');
        for (; p + 8 <= n; p += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
            const int blank = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, space), _mm_cmpeq_epi16(x, tab)));
            if (blank != 0xFFFF) return p + __builtin_ctz(static_cast<unsigned>(~blank)) / 2;
        }
#endif
        while (p < n && (s[p] == u' ' || s[p] == u'\t')) ++p;
        return p;
    }

    // Find for a scan that only moves forward through one text: where the
    // processor compares vectors it marks the members among the next 64
    // units at once and answers from those marks while the scan stays among
    // them, so that members every few units (a line feed on every line) do
    // not end a search loop each time.
    class Cursor {
    public:
        Cursor(const UnitSet& set, const wchar* s, int n) : mSet(set), mS(s), mN(n), mBase(0), mEnd(0), mBits(0) {}

        int Find(int p) {
#if defined(__SSE2__)
            if (mSet.mFew) {
                for (;;) {
                    if (p >= mBase && p < mEnd) {
                        const uint64_t bits = mBits >> (p - mBase);
                        if (bits != 0) return p + TrailingZeros(bits);
                        p = mEnd;
                    }
                    if (p + 64 > mN) break;
                    mBase = p;
                    mEnd = p + 64;
                    mBits = mSet.Mask64(mS + p);
                }
            }
#endif
            return mSet.Find(mS, p, mN);
        }

    private:
        const UnitSet& mSet;
        const wchar* mS;
        int mN;
        int mBase, mEnd;  // the marked units: [mBase, mEnd)
        uint64_t mBits;   // bit i: unit mBase + i is a member
    };

private:
#if defined(__SSE2__)
    // A 32-bit processor has no 64-bit instruction for it: two 32-bit ones,
    // not a call into the compiler's runtime.
    static int TrailingZeros(uint64_t bits) {
        if (sizeof(void*) >= 8) return __builtin_ctzll(bits);
        const uint32_t low = static_cast<uint32_t>(bits);
        return low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<uint32_t>(bits >> 32));
    }

    // Bit i set when s[i] is a member, for the 64 units at s; for a set of
    // at most four ASCII units (mFew).
    uint64_t Mask64(const wchar* s) const {
        const __m128i v0 = mVectors[0];
        const __m128i v1 = mVectors[mCount > 1 ? 1 : 0];
        const __m128i v2 = mVectors[mCount > 2 ? 2 : 0];
        const __m128i v3 = mVectors[mCount > 3 ? 3 : 0];
        uint64_t bits = 0;
        for (int b = 0; b < 4; ++b) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * b));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * b + 8));
            const __m128i hx = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, v0), _mm_cmpeq_epi16(x, v1)),
                                            _mm_or_si128(_mm_cmpeq_epi16(x, v2), _mm_cmpeq_epi16(x, v3)));
            const __m128i hy = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(y, v0), _mm_cmpeq_epi16(y, v1)),
                                            _mm_or_si128(_mm_cmpeq_epi16(y, v2), _mm_cmpeq_epi16(y, v3)));
            // each 16-bit result is 0 or -1: packing keeps that, one byte per unit
            const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hx, hy)));
            bits |= static_cast<uint64_t>(m) << (16 * b);
        }
        return bits;
    }
#endif

    int mCount;
    bool mNonAscii;
    bool mFew;  // at most four members, all ASCII: compared without a loop
    uint32_t mAscii[4];  // bit c: unit c is a member
#if defined(__SSE2__)
    __m128i mVectors[kMaxUnits];
#endif
};

} // namespace kq

#endif
