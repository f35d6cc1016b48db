#include "engine/LineClassifier.h"

#include <algorithm>

namespace kq {

namespace {

enum LineState : uint8_t { kNone, kComment, kCode };

// Character classes for the main scan; units from 128 up are plain code
// unless some marker starts with a non-ASCII unit.
enum CharClass : uint8_t {
    kPlain = 0,
    kSpace,
    kLineFeed,
    kDoubleQuote,
    kSingleQuote,
    kAt,          // verbatim strings on: '@' followed by '"' opens one
    kMarkerStart  // the first unit of some active comment marker
};

inline wchar FoldAscii(wchar c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<wchar>(c + 32) : c;
}

} // namespace

// A comment marker as wide units. Markers are short; a narrow marker that is
// plain ASCII is widened into the inline buffer, anything else goes through
// a converted copy.
void LineClassifier::Marker::Set(const Str& text, int cachedLength) {
    units = nullptr;
    length = 0;
    if (cachedLength <= 0 || text.GetLength() <= 0) return;
    if (text.IsWide()) {
        units = text.GetWide();
        length = text.GetLength();
    } else {
        const char* bytes = text.GetNarrow();
        int n = text.GetLength();
        bool ascii = n <= kInline && text.GetCodePage() != kCodePageUtf16BE;
        for (int i = 0; ascii && i < n; ++i)
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) ascii = false;
        if (ascii) {
            for (int i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(bytes[i]);
            units = buf;
            length = n;
        } else {
            converted = Str(kCodePageUtf16, text);
            units = converted.GetWide();
            length = converted.GetLength();
        }
    }
    // The cached length says how much of the marker is compared; it can
    // never reach past the marker's own text.
    if (cachedLength < length) length = cachedLength;
    first = length > 0 ? FoldAscii(units[0]) : 0;
}

namespace {

// Whether the marker's units equal the text at p, ASCII letters folded; n is
// how far the text may be read.
template <class M>
inline bool MatchAt(const wchar* s, int n, int p, const M& m) {
    if (n - p < m.length) return false;
    for (int i = 0; i < m.length; ++i)
        if (FoldAscii(s[p + i]) != FoldAscii(m.units[i])) return false;
    return true;
}

} // namespace

LineClassifier::LineClassifier(const LanguageDef& rules, int gather)
    : mRules(rules), mWideMarkerStart(false), mAtIsMarker(false), mCodeStopsFit(true), mHold(0), mGather(gather) {
    for (int i = 0; i < 128; ++i) mClass[i] = kPlain;
    int longest = 1;
    // Marker starts first: the quote, space and line-feed classes set after
    // them win, as their rules come before the comment rule in the scan.
    for (int k = 0; k < kSlots; ++k) {
        mStarts[k].Set(rules.mStartMarkers[k], rules.mStartLengths[k]);
        mEnds[k].Set(rules.mEndMarkers[k], rules.mEndLengths[k]);
        if (mStarts[k].length <= 0) continue;
        longest = std::max(longest, std::max(mStarts[k].length, mEnds[k].length));
        wchar lower = FoldAscii(mStarts[k].units[0]);
        if (lower < 128) {
            mClass[lower] = kMarkerStart;
            if (lower >= u'a' && lower <= u'z') mClass[lower - 32] = kMarkerStart;
        } else {
            mWideMarkerStart = true;
        }
        if (mStarts[k].units[0] == u'@') mAtIsMarker = true;
    }
    // With verbatim strings on, an '@' not followed by a quote still tries
    // the markers (see kAt below); the quote after it is looked at too.
    if (rules.mVerbatimValid) {
        mClass['@'] = kAt;
        longest = std::max(longest, 2);
    }
    if (rules.mSingleQuoteValid) mClass['\''] = kSingleQuote;
    if (rules.mDoubleQuoteValid) mClass['"'] = kDoubleQuote;
    mClass[' '] = kSpace;
    mClass['\t'] = kSpace;
    mClass['\n'] = kLineFeed;
    mHold = longest - 1;

    // Where the scans stop: in a code line every unit that is neither plain
    // nor a space; in a string its closing quote or the line's end.
    for (int c = 0; c < 128; ++c)
        if (mClass[c] > kSpace) mCodeStopsFit = mCodeStops.Add(static_cast<wchar>(c)) && mCodeStopsFit;
    if (mWideMarkerStart) mCodeStops.Add(0x80);
    for (int k = 0; k < kSlots; ++k) {
        mBlockStops[k].Add(u'\n');
        if (mEnds[k].length <= 0) continue;
        mBlockStops[k].Add(mEnds[k].first);
        if (mEnds[k].first >= u'a' && mEnds[k].first <= u'z')
            mBlockStops[k].Add(static_cast<wchar>(mEnds[k].first - 32));
    }
    mLineEnd.Add(u'\n');
    mDoubleQuoteStops.Add(u'\n');
    mDoubleQuoteStops.Add(u'"');
    mSingleQuoteStops.Add(u'\n');
    mSingleQuoteStops.Add(u'\'');
    mVerbatimStops.Add(u'\n');
    mVerbatimStops.Add(u'"');
}

void LineClassifier::Reset() { mState = State(); }

bool LineClassifier::AddTo(LanguageDef& target, LineCounts& fileCounts) const {
    if (!HasText()) return false;
    target.mUsed = true;
    target.mCounts.mCode += mState.code;
    target.mCounts.mBlank += mState.blank;
    target.mCounts.mComment += mState.comment;
    fileCounts.mCode += mState.code;
    fileCounts.mBlank += mState.blank;
    fileCounts.mComment += mState.comment;
    return true;
}

void LineClassifier::Feed(const wchar* s, int n) {
    if (s == nullptr || n <= 0) return;
    State& st = mState;
    st.fed += n;
    int off = 0;
    // Short blocks (the text between two sections of a page, a section
    // itself) are gathered first: each scan costs a little to begin.
    if (n < mGather) {
        st.carry.append(s, static_cast<size_t>(n));
        const int len = static_cast<int>(st.carry.size());
        if (len < mGather || len - mHold <= 0) return;
        const int p = Scan(st.carry.data(), 0, len - mHold, len);
        st.carry.erase(0, static_cast<size_t>(p));
        return;
    }
    if (!st.carry.empty()) {
        // The units kept back and the first of this block, joined: the kept
        // ones are scanned with a whole marker's worth of look-ahead.
        const int c = static_cast<int>(st.carry.size());
        const int m = std::min(n, mHold);
        st.carry.append(s, static_cast<size_t>(m));
        const int len = c + m;
        int p = len - mHold > 0 ? Scan(st.carry.data(), 0, len - mHold, len) : 0;
        if (m == n) {
            st.carry.erase(0, static_cast<size_t>(p));
            return;
        }
        off = p - c;
        st.carry.clear();
    }
    if (n - off > mHold) {
        int p = Scan(s, off, n - mHold, n);
        st.carry.assign(s + p, static_cast<size_t>(n - p));
    } else {
        st.carry.assign(s + off, static_cast<size_t>(n - off));
    }
}

void LineClassifier::Finish() {
    State& st = mState;
    if (st.carry.empty()) return;
    const int len = static_cast<int>(st.carry.size());
    Scan(st.carry.data(), 0, len, len);
    st.carry.clear();
}

int LineClassifier::Scan(const wchar* s, int begin, int end, int avail) {
    State& st = mState;
    const uint8_t* cls = mClass;
    const bool wideMarkerStart = mWideMarkerStart;
    const Marker* starts = mStarts;
    const Marker* ends = mEnds;
    UnitSet::Cursor codeScan(mCodeStops, s, end), lineScan(mLineEnd, s, end),
        doubleQuoteScan(mDoubleQuoteStops, s, end), singleQuoteScan(mSingleQuoteStops, s, end),
        verbatimScan(mVerbatimStops, s, end);
    static_assert(kSlots == 4, "one block-comment scan per slot");
    UnitSet::Cursor blockScans[kSlots] = {
        {mBlockStops[0], s, end}, {mBlockStops[1], s, end}, {mBlockStops[2], s, end}, {mBlockStops[3], s, end}};

    int32_t code = st.code, blank = st.blank, comment = st.comment;
    uint8_t state = st.line;
    Mode mode = kMain;
    const wchar before = st.prev;

    // Each inner scan returns where the main scan goes on; reaching the end
    // of the units while still open, it leaves its mode for the next block.

    // A double-quoted string from q (after its opening quote): ends after
    // its closing quote, or before the line feed.
    auto doubleQuoted = [&](int q) {
        // Only the one unit before a quote decides whether it is escaped.
        while (q < end && (q = doubleQuoteScan.Find(q)) < end && s[q] != u'\n') {
            ++q;
            if ((q - 2 >= begin ? s[q - 2] : before) != u'\\') return q;
        }
        if (q >= end) mode = kInDouble;
        return q;
    };
    auto singleQuoted = [&](int q) {
        if (q < end) q = singleQuoteScan.Find(q);
        if (q >= end) {
            mode = kInSingle;
            return q;
        }
        return s[q] == u'\'' ? q + 1 : q;
    };
    // Every line a verbatim string spans is a code line; the line it ends on
    // is counted later by its state, which is Code.
    auto verbatim = [&](int q) {
        while (q < end && (q = verbatimScan.Find(q)) < end) {
            wchar d = s[q++];
            if (d == u'"') return q;
            ++code;
        }
        mode = kInVerbatim;
        return q;
    };
    // A line comment: up to the line feed, which the main scan counts.
    auto lineComment = [&](int q) {
        if (q < end) q = lineScan.Find(q);
        if (q >= end) mode = kInLineComment;
        return q;
    };
    auto blockComment = [&](int k, int q, bool hasContent) {
        const Marker& e = ends[k];
        UnitSet::Cursor& endScan = blockScans[k];
        while (q < end) {
            // Once the line has content only its end and the end marker matter.
            if (hasContent && (q = endScan.Find(q)) >= end) break;
            wchar d = s[q];
            if (d == u' ' || d == u'\t') {
                q = UnitSet::SkipBlanks(s, q + 1, end);
            } else if (d == u'\n') {
                if (!hasContent) ++blank;
                else if (state == kComment) ++comment;
                else ++code;
                state = kComment;
                hasContent = false;
                ++q;
            } else if (FoldAscii(d) == e.first && MatchAt(s, avail, q, e)) {
                return q + e.length;
            } else {
                hasContent = true;
                ++q;
            }
        }
        mode = kInBlock;
        st.slot = static_cast<uint8_t>(k);
        st.hasContent = hasContent;
        return q;
    };
    // The first active slot whose start marker stands at p, or kSlots.
    auto markerAt = [&](int p) {
        int k = 0;
        while (k < kSlots && !(starts[k].length > 0 && MatchAt(s, avail, p, starts[k]))) ++k;
        return k;
    };

    int p = begin;
    switch (st.mode) {
    case kMain: break;
    case kInDouble: p = doubleQuoted(p); break;
    case kInSingle: p = singleQuoted(p); break;
    case kInVerbatim: p = verbatim(p); break;
    case kInLineComment: p = lineComment(p); break;
    case kInBlock: p = blockComment(st.slot, p, st.hasContent); break;
    }

    while (p < end) {
        wchar c = s[p];
        uint8_t kind = c < 128 ? cls[c] : static_cast<uint8_t>(wideMarkerStart ? kMarkerStart : kPlain);
        switch (kind) {
        case kPlain:
            state = kCode;
            ++p;
            // Runs of ordinary characters, spaces among them, are the bulk of
            // any source file; once the line is code nothing in them matters.
            // Most such runs end at the line's end, and most next lines start
            // with code again after their indent: both are taken here.
            for (;;) {
                if (p >= end) break;
                if (mCodeStopsFit) {
                    p = codeScan.Find(p);
                } else {
                    while (p < end) {
                        wchar d = s[p];
                        if (d < 128 ? cls[d] > kSpace : wideMarkerStart) break;
                        ++p;
                    }
                }
                if (p >= end) break;
                if (s[p] != u'\n') {
                    // Strings, line comments and units that start no marker
                    // after all leave a code line code: they are passed here
                    // too. Anything else goes back to the main scan.
                    const wchar d = s[p];
                    const uint8_t stop = d < 128 ? cls[d] : static_cast<uint8_t>(kMarkerStart);
                    if (stop == kDoubleQuote) {
                        p = doubleQuoted(p + 1);
                        continue;
                    }
                    if (stop == kSingleQuote) {
                        p = singleQuoted(p + 1);
                        continue;
                    }
                    if (stop != kMarkerStart) break;
                    const int k = markerAt(p);
                    if (k == kSlots) {
                        ++p;
                        continue;
                    }
                    if (ends[k].length > 0) break;
                    p = lineComment(p + starts[k].length - 1);
                    continue;
                }
                ++code;
                state = kNone;
                p = UnitSet::SkipBlanks(s, p + 1, end);
                if (p >= end) break;
                wchar d = s[p];
                if (d < 128 ? cls[d] != kPlain : wideMarkerStart) break;
                state = kCode;
                ++p;
            }
            continue;
        case kSpace:
            p = UnitSet::SkipBlanks(s, p + 1, end);
            continue;
        case kLineFeed:
            if (state == kCode) ++code;
            else if (state == kComment) ++comment;
            else ++blank;
            state = kNone;
            ++p;
            continue;
        case kDoubleQuote:
            state = kCode;
            p = doubleQuoted(p + 1);
            continue;
        case kSingleQuote:
            state = kCode;
            p = singleQuoted(p + 1);
            continue;
        case kAt:
            if (p + 1 < avail && s[p + 1] == u'"') {
                state = kCode;
                p = verbatim(p + 2);
                continue;
            }
            if (!mAtIsMarker) {
                state = kCode;
                ++p;
                continue;
            }
            break;  // a marker may start with '@'
        default:
            break;
        }

        // Comment markers, slots in order.
        const int k = markerAt(p);
        if (k == kSlots) {
            state = kCode;
            ++p;
            continue;
        }

        bool hasContent = state != kNone;
        if (state == kNone) state = kComment;
        // The scan starts on the start marker's last unit: that unit gives
        // the first line content, and an end marker overlapping it is found.
        int q = p + starts[k].length - 1;
        if (ends[k].length <= 0) p = lineComment(q);
        else p = blockComment(k, q, hasContent);
    }

    st.mode = mode;
    st.line = state;
    st.code = code;
    st.blank = blank;
    st.comment = comment;
    if (p > begin) st.prev = s[p - 1];
    return p;
}

} // namespace kq
