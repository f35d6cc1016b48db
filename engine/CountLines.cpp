#include "engine/CountLines.h"

#include "engine/UnitSet.h"

#include <cstdint>

namespace kq {

namespace {

enum LineState { kNone, kComment, kCode };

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

// A comment marker as wide units. Markers are short; a narrow marker that is
// plain ASCII is widened into the inline buffer, anything else goes through
// a converted copy.
struct Marker {
    static const int kInline = 32;
    const wchar* units = nullptr;
    int length = 0;
    wchar first = 0;  // the first unit, ASCII letters folded
    wchar buf[kInline];
    Str converted;

    void Set(const Str& text, int cachedLength) {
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
};

// Whether the marker's units equal the text at p, ASCII letters folded.
inline bool MatchAt(const wchar* s, int n, int p, const Marker& m) {
    if (n - p < m.length) return false;
    for (int i = 0; i < m.length; ++i)
        if (FoldAscii(s[p + i]) != FoldAscii(m.units[i])) return false;
    return true;
}

} // namespace

bool CountLines(const wchar* s, int n, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress) {
    if (progress) progress->OnCountLines();
    if (s == nullptr || n <= 0) return false;
    target.mUsed = true;

    const int kSlots = LanguageDef::kCommentSlots;
    Marker starts[kSlots];
    Marker ends[kSlots];
    uint8_t cls[128];
    for (int i = 0; i < 128; ++i) cls[i] = kPlain;
    bool wideMarkerStart = false;
    // Marker starts first: the quote, space and line-feed classes set after
    // them win, as their rules come before the comment rule in the scan.
    for (int k = 0; k < kSlots; ++k) {
        starts[k].Set(rules.mStartMarkers[k], rules.mStartLengths[k]);
        ends[k].Set(rules.mEndMarkers[k], rules.mEndLengths[k]);
        if (starts[k].length <= 0) continue;
        wchar first = starts[k].units[0];
        wchar lower = FoldAscii(first);
        if (lower < 128) {
            cls[lower] = kMarkerStart;
            if (lower >= u'a' && lower <= u'z') cls[lower - 32] = kMarkerStart;
        } else {
            wideMarkerStart = true;
        }
    }
    // With verbatim strings on, an '@' not followed by a quote still tries
    // the markers (see kAt below).
    if (rules.mVerbatimValid) cls['@'] = kAt;
    if (rules.mSingleQuoteValid) cls['\''] = kSingleQuote;
    if (rules.mDoubleQuoteValid) cls['"'] = kDoubleQuote;
    cls[' '] = kSpace;
    cls['\t'] = kSpace;
    cls['\n'] = kLineFeed;
    bool atIsMarker = false;
    for (int k = 0; k < kSlots; ++k)
        if (starts[k].length > 0 && starts[k].units[0] == u'@') atIsMarker = true;

    // Where the scans stop: in a code line every unit that is neither plain
    // nor a space; in a string its closing quote or the line's end.
    UnitSet codeStops;
    bool codeStopsFit = true;
    for (int c = 0; c < 128; ++c)
        if (cls[c] > kSpace) codeStopsFit = codeStops.Add(static_cast<wchar>(c)) && codeStopsFit;
    if (wideMarkerStart) codeStops.Add(0x80);
    UnitSet blockStops[kSlots];
    for (int k = 0; k < kSlots; ++k) {
        blockStops[k].Add(u'\n');
        if (ends[k].length <= 0) continue;
        blockStops[k].Add(ends[k].first);
        if (ends[k].first >= u'a' && ends[k].first <= u'z') blockStops[k].Add(static_cast<wchar>(ends[k].first - 32));
    }
    UnitSet lineEnd, doubleQuoteStops, singleQuoteStops, verbatimStops;
    lineEnd.Add(u'\n');
    doubleQuoteStops.Add(u'\n');
    doubleQuoteStops.Add(u'"');
    singleQuoteStops.Add(u'\n');
    singleQuoteStops.Add(u'\'');
    verbatimStops.Add(u'\n');
    verbatimStops.Add(u'"');
    UnitSet::Cursor codeScan(codeStops, s, n), lineScan(lineEnd, s, n), doubleQuoteScan(doubleQuoteStops, s, n),
        singleQuoteScan(singleQuoteStops, s, n), verbatimScan(verbatimStops, s, n);
    static_assert(kSlots == 4, "one block-comment scan per slot");
    UnitSet::Cursor blockScans[kSlots] = {{blockStops[0], s, n}, {blockStops[1], s, n}, {blockStops[2], s, n},
                                          {blockStops[3], s, n}};

    // The end of a double-quoted string opened at p: after its closing quote,
    // or at the line feed or the end of the text.
    auto doubleQuoted = [&](int p) {
        int q = p + 1;
        // Only the one unit before a quote decides whether it is escaped.
        while ((q = doubleQuoteScan.Find(q)) < n && s[q] != u'\n') {
            ++q;
            if (s[q - 2] != u'\\') break;
        }
        return q;
    };
    auto singleQuoted = [&](int p) {
        int q = singleQuoteScan.Find(p + 1);
        return q < n && s[q] == u'\'' ? q + 1 : q;
    };
    // The first active slot whose start marker stands at p, or kSlots.
    auto markerAt = [&](int p) {
        int k = 0;
        while (k < kSlots && !(starts[k].length > 0 && MatchAt(s, n, p, starts[k]))) ++k;
        return k;
    };

    int32_t code = 0, blank = 0, comment = 0;
    LineState state = kNone;
    int p = 0;
    while (p < n) {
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
                if (codeStopsFit) {
                    p = codeScan.Find(p);
                } else {
                    while (p < n) {
                        wchar d = s[p];
                        if (d < 128 ? cls[d] > kSpace : wideMarkerStart) break;
                        ++p;
                    }
                }
                if (p >= n) break;
                if (s[p] != u'\n') {
                    // Strings, line comments and units that start no marker
                    // after all leave a code line code: they are passed here
                    // too. Anything else goes back to the main scan.
                    const wchar d = s[p];
                    const uint8_t stop = d < 128 ? cls[d] : static_cast<uint8_t>(kMarkerStart);
                    if (stop == kDoubleQuote) {
                        p = doubleQuoted(p);
                        continue;
                    }
                    if (stop == kSingleQuote) {
                        p = singleQuoted(p);
                        continue;
                    }
                    if (stop != kMarkerStart) break;
                    const int k = markerAt(p);
                    if (k == kSlots) {
                        ++p;
                        continue;
                    }
                    if (ends[k].length > 0) break;
                    p = lineScan.Find(p + starts[k].length - 1);
                    continue;
                }
                ++code;
                state = kNone;
                p = UnitSet::SkipBlanks(s, p + 1, n);
                if (p >= n) break;
                wchar d = s[p];
                if (d < 128 ? cls[d] != kPlain : wideMarkerStart) break;
                state = kCode;
                ++p;
            }
            continue;
        case kSpace:
            p = UnitSet::SkipBlanks(s, p + 1, n);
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
            p = doubleQuoted(p);
            continue;
        case kSingleQuote:
            state = kCode;
            p = singleQuoted(p);
            continue;
        case kAt:
            if (p + 1 < n && s[p + 1] == u'"') {
                state = kCode;
                int q = p + 2;
                // Every line a verbatim string spans is a code line; the line
                // it ends on is counted later by its state, which is Code.
                while ((q = verbatimScan.Find(q)) < n) {
                    wchar d = s[q++];
                    if (d == u'"') break;
                    ++code;
                }
                p = q;
                continue;
            }
            if (!atIsMarker) {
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
        const Marker& end = ends[k];
        // The scan starts on the start marker's last unit: that unit gives
        // the first line content, and an end marker overlapping it is found.
        int q = p + starts[k].length - 1;
        if (end.length <= 0) {
            // Line comment: up to the line feed, which the main scan counts.
            p = lineScan.Find(q);
            continue;
        }
        UnitSet::Cursor& endScan = blockScans[k];
        bool closed = false;
        while (q < n) {
            // Once the line has content only its end and the end marker matter.
            if (hasContent && (q = endScan.Find(q)) >= n) break;
            wchar d = s[q];
            if (d == u' ' || d == u'\t') {
                q = UnitSet::SkipBlanks(s, q + 1, n);
            } else if (d == u'\n') {
                if (!hasContent) ++blank;
                else if (state == kComment) ++comment;
                else ++code;
                state = kComment;
                hasContent = false;
                ++q;
            } else if (FoldAscii(d) == end.first && MatchAt(s, n, q, end)) {
                q += end.length;
                closed = true;
                break;
            } else {
                hasContent = true;
                ++q;
            }
        }
        if (!closed) break;  // the text ended inside the comment
        p = q;
    }

    target.mCounts.mCode += code;
    target.mCounts.mBlank += blank;
    target.mCounts.mComment += comment;
    fileCounts.mCode += code;
    fileCounts.mBlank += blank;
    fileCounts.mComment += comment;
    return true;
}

bool CountLines(const Str& text, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress) {
    if (text.GetLength() <= 0 || text.IsWide())
        return CountLines(text.GetLength() > 0 ? text.GetWide() : nullptr, text.GetLength(),
                          rules, target, fileCounts, progress);
    Str wide(kCodePageUtf16, text);
    return CountLines(wide.GetWide(), wide.GetLength(), rules, target, fileCounts, progress);
}

} // namespace kq
