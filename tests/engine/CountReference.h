/*
 * Reference walks a text once and adds one to a LineCounts field at each line feed, using a state
 * that remembers whether the line so far held nothing, comment or code. ReferenceCut moves marked
 * sections out of one text to the end of another. Both compare markers through EqualAt, which
 * ignores the case of ASCII letters. Lines are counted at line feeds alone, so a last line without
 * one is not counted.
 */
#ifndef KQ_TESTS_ENGINE_COUNTREFERENCE_H
#define KQ_TESTS_ENGINE_COUNTREFERENCE_H

// Plain, slow forms of the classifier and the inner-language cut, one
// character at a time as the rules read. The tuned code is held against them
// by the generated-text tests and by the fuzz targets.

#include "engine/LineCounts.h"

#include <string>

namespace kqtest {

using kq::LineCounts;

using U16 = std::u16string;

inline char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

inline bool EqualAt(const U16& s, size_t p, const U16& m) {
    // p must not lie past the end, or the unsigned subtraction wraps round. An empty marker never
    // matches, so unused slots are passed over.
    if (m.empty() || s.size() - p < m.size()) return false;
    for (size_t i = 0; i < m.size(); ++i)
        if (Fold(s[p + i]) != Fold(m[i])) return false;
    return true;
}

struct Rules {
    U16 starts[4], ends[4];
    bool dq, sq, vb;
};

// The rules as a reader would apply them by hand, one character at a time.
inline LineCounts Reference(const U16& s, const Rules& r) {
    enum { kNone, kComment, kCode } state = kNone;
    LineCounts c;
    auto countLine = [&](int st) { (st == kCode ? c.mCode : st == kComment ? c.mComment : c.mBlank)++; };
    size_t p = 0, n = s.size();
    while (p < n) {
        char16_t ch = s[p];
        if (ch == u' ' || ch == u'\t') { ++p; continue; }
        if (ch == u'\n') { countLine(state); state = kNone; ++p; continue; }
        if ((r.dq && ch == u'"') || (r.sq && ch == u'\'')) {
            state = kCode;
            size_t q = p + 1;
            while (q < n && s[q] != u'\n') {
                // A backslash just before it keeps a double quote from closing, but not a single
                // one. The line feed is left for the main loop to count.
                bool closes = s[q] == ch && (ch == u'\'' || s[q - 1] != u'\\');
                ++q;
                if (closes) break;
            }
            p = q;
            continue;
        }
        if (r.vb && ch == u'@' && p + 1 < n && s[p + 1] == u'"') {
            state = kCode;
            size_t q = p + 2;
            while (q < n) {
                char16_t d = s[q++];
                if (d == u'"') break;
                if (d == u'\n') ++c.mCode;
            }
            p = q;
            continue;
        }
        int k = 0;
        while (k < 4 && !EqualAt(s, p, r.starts[k])) ++k;
        if (k == 4) { state = kCode; ++p; continue; }
        bool hasContent = state != kNone;
        if (state == kNone) state = kComment;
        size_t q = p + r.starts[k].size() - 1;
        bool ended = false;
        while (q < n && !ended) {
            char16_t d = s[q];
            if (d == u' ' || d == u'\t') {
                ++q;
            } else if (d == u'\n') {
                if (r.ends[k].empty()) { ended = true; break; }
                countLine(hasContent ? state : kNone);
                state = kComment;
                hasContent = false;
                ++q;
            } else if (EqualAt(s, q, r.ends[k])) {
                q += r.ends[k].size();
                ended = true;
            } else {
                hasContent = true;
                ++q;
            }
        }
        if (!ended) break;
        p = q;
    }
    return c;
}

// The cut as its steps read, on a copy of the text.
inline bool ReferenceCut(U16& text, U16& piece, const U16& start, const U16& end) {
    if (start.empty() || end.empty()) return false;
    auto find = [](const U16& s, const U16& m, size_t from) -> size_t {
        for (size_t p = from; p + m.size() <= s.size(); ++p)
            if (EqualAt(s, p, m)) return p;
        return U16::npos;
    };
    // The search goes on at a, so a marker formed across the cut, whose first unit lies before a,
    // is not found.
    for (size_t a = find(text, start, 0); a != U16::npos; a = find(text, start, a)) {
        size_t b = find(text, end, a + start.size());
        if (b == U16::npos) break;
        size_t e = b + end.size();
        if (e < text.size() && text[e] == u'\n') ++e;
        piece += text.substr(a, e - a);
        text.erase(a, e - a);
    }
    return !piece.empty();
}

} // namespace kqtest

#endif
