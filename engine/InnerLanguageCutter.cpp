#include "engine/InnerLanguageCutter.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kq {

namespace {

inline wchar FoldAscii(wchar c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<wchar>(c + 32) : c;
}

} // namespace

// Markers nearly always start with a punctuation character ("<%",
// "<script"), which is looked for directly.
int FindFolded(const wchar* s, int n, int from, const wchar* m, int mLen) {
    if (mLen <= 0) return -1;
    const wchar first = FoldAscii(m[0]);
    const wchar firstUpper = (first >= u'a' && first <= u'z') ? static_cast<wchar>(first - 32) : first;
    const int last = n - mLen;
    int p = from;
#if defined(__SSE2__)
    // The first unit alone ("<") is common in a page: look for the first and
    // the last together ("<" and ">" eight apart for "</script>", which
    // "</p>" does not have), eight positions at a time.
    if (mLen >= 2) {
        const int lastUnit = mLen - 1;
        const wchar second = FoldAscii(m[lastUnit]);
        const wchar secondUpper = (second >= u'a' && second <= u'z') ? static_cast<wchar>(second - 32) : second;
        const __m128i f0 = _mm_set1_epi16(static_cast<short>(first));
        const __m128i u0 = _mm_set1_epi16(static_cast<short>(firstUpper));
        const __m128i f1 = _mm_set1_epi16(static_cast<short>(second));
        const __m128i u1 = _mm_set1_epi16(static_cast<short>(secondUpper));
        // positions p..p+7 are candidates; the units up to p+7+lastUnit exist
        for (; p + 8 <= last + 1; p += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + lastUnit));
            const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi16(x, f0), _mm_cmpeq_epi16(x, u0)),
                                              _mm_or_si128(_mm_cmpeq_epi16(y, f1), _mm_cmpeq_epi16(y, u1)));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            while (mask != 0) {
                const int q = p + __builtin_ctz(mask) / 2;
                int i = 1;
                while (i < lastUnit && FoldAscii(s[q + i]) == FoldAscii(m[i])) ++i;
                if (i == lastUnit) i = mLen;
                if (i == mLen) return q;
                mask &= mask - 1;
                mask &= mask - 1;  // both bytes of the unit
            }
        }
    }
#endif
    for (; p <= last; ++p) {
        if (s[p] != first && s[p] != firstUpper) continue;
        int i = 1;
        while (i < mLen && FoldAscii(s[p + i]) == FoldAscii(m[i])) ++i;
        if (i == mLen) return p;
    }
    return -1;
}

InnerLanguageCutter::InnerLanguageCutter(const Str& start, const Str& end, UnitSink* rest, UnitSink* piece,
                                         int gather)
    : mStartText(kCodePageUtf16, start),
      mEndText(kCodePageUtf16, end),
      mStart(nullptr),
      mStartLength(0),
      mEnd(nullptr),
      mEndLength(0),
      mRest(rest),
      mPiece(piece),
      mLimit(-1),
      mGather(gather) {
    if (mStartText.GetLength() > 0 && mEndText.GetLength() > 0) {
        mStart = mStartText.GetWide();
        mStartLength = mStartText.GetLength();
        mEnd = mEndText.GetWide();
        mEndLength = mEndText.GetLength();
    } else {
        mState.mode = kPass;
    }
}

void InnerLanguageCutter::ToRest(const wchar* s, int n) {
    if (n > 0) mRest->Put(s, n);
}

// Short pieces (what an earlier slot left between its sections) are
// gathered first: each search costs a little to begin.
void InnerLanguageCutter::Put(const wchar* s, int n) {
    if (n <= 0) return;
    State& st = mState;
    if (n < mGather) {
        st.pending.append(s, static_cast<size_t>(n));
        if (static_cast<int>(st.pending.size()) >= mGather) Flush();
        return;
    }
    Flush();
    Take(s, n);
}

void InnerLanguageCutter::Flush() {
    State& st = mState;
    if (st.pending.empty()) return;
    mWork.swap(st.pending);
    Take(mWork.data(), static_cast<int>(mWork.size()));
    mWork.clear();
}

void InnerLanguageCutter::Take(const wchar* s, int n) {
    State& st = mState;
    const int64_t base = st.in;
    int i = 0;
    while (i < n) {
        switch (st.mode) {
        case kPass:
            ToRest(s + i, n - i);
            i = n;
            break;
        case kAfterEnd:
            // the line break right after an end marker goes with the section
            if (s[i] == u'\n') mPiece->Put(s + i++, 1);
            st.mode = kSeek;
            break;
        case kSeek:
            st.in = base + i;
            i = Seek(s, i, n);
            break;
        case kSection:
            st.in = base + i;
            i = Section(s, i, n);
            break;
        }
    }
    st.in = base + n;
}

void InnerLanguageCutter::Begin(const wchar* marker, int64_t at) {
    State& st = mState;
    st.hold.clear();
    if (mLimit >= 0 && at >= mLimit) {
        // no end marker follows: this marker and the rest stay in the text
        st.mode = kPass;
        ToRest(marker, mStartLength);
        return;
    }
    st.mode = kSection;
    st.sectionStart = at;
    mPiece->Put(marker, mStartLength);
}

// Looks for the start marker from s[i] (after what is held); returns where
// the reading goes on.
int InnerLanguageCutter::Seek(const wchar* s, int i, int n) {
    State& st = mState;
    const int keep = mStartLength - 1;
    if (!st.hold.empty()) {
        const int h = static_cast<int>(st.hold.size());
        const int m = std::min(n - i, keep);
        mJoin.assign(st.hold);
        mJoin.append(s + i, static_cast<size_t>(m));
        const int len = h + m;
        const int j = FindFolded(mJoin.data(), len, 0, mStart, mStartLength);
        if (j >= 0 && j < h) {
            // a marker begun in the held units
            ToRest(mJoin.data(), j);
            Begin(mJoin.data() + j, st.in - h + j);
            return i + (j + mStartLength - h);
        }
        // positions with a whole marker's worth after them are decided
        const int decided = std::max(0, len - keep);
        if (decided < h) {
            ToRest(mJoin.data(), decided);
            st.hold.assign(mJoin, static_cast<size_t>(decided), std::u16string::npos);
            return n;
        }
        ToRest(mJoin.data(), h);
        st.hold.clear();
    }
    const int a = FindFolded(s, n, i, mStart, mStartLength);
    if (a >= 0) {
        ToRest(s + i, a - i);
        Begin(s + a, st.in + (a - i));
        return a + mStartLength;
    }
    const int held = std::min(n - i, keep);
    ToRest(s + i, n - i - held);
    st.hold.assign(s + n - held, static_cast<size_t>(held));
    return n;
}

// Gives the section's units from s[i] to the piece up to its end marker;
// returns where the reading goes on.
int InnerLanguageCutter::Section(const wchar* s, int i, int n) {
    State& st = mState;
    const int keep = mEndLength - 1;
    if (!st.hold.empty()) {
        const int h = static_cast<int>(st.hold.size());
        const int m = std::min(n - i, keep);
        mJoin.assign(st.hold);
        mJoin.append(s + i, static_cast<size_t>(m));
        const int j = FindFolded(mJoin.data(), h + m, 0, mEnd, mEndLength);
        if (j >= 0 && j < h) {
            const int taken = j + mEndLength - h;
            mPiece->Put(s + i, taken);
            st.hold.clear();
            st.mode = kAfterEnd;
            st.cut = true;
            return i + taken;
        }
    }
    const int b = FindFolded(s, n, i, mEnd, mEndLength);
    if (b >= 0) {
        mPiece->Put(s + i, b + mEndLength - i);
        st.hold.clear();
        st.mode = kAfterEnd;
        st.cut = true;
        return b + mEndLength;
    }
    mPiece->Put(s + i, n - i);
    // the section's last units, which an end marker may begin with
    if (n - i >= keep) {
        st.hold.assign(s + n - keep, static_cast<size_t>(keep));
    } else {
        st.hold.append(s + i, static_cast<size_t>(n - i));
        if (static_cast<int>(st.hold.size()) > keep) st.hold.erase(0, st.hold.size() - static_cast<size_t>(keep));
    }
    return n;
}

bool InnerLanguageCutter::Finish() {
    Flush();
    State& st = mState;
    if (st.mode == kSection) return false;
    if (st.mode == kSeek && !st.hold.empty()) {
        ToRest(st.hold.data(), static_cast<int>(st.hold.size()));
        st.hold.clear();
    }
    return true;
}

} // namespace kq
