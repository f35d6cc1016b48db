#include "platform/File.h"

namespace kq {
namespace platform {

namespace {

wchar Fold(wchar c) { return (c >= u'A' && c <= u'Z') ? wchar(c + 32) : c; }

bool Match(const wchar* p, const wchar* pEnd, const wchar* n) {
    // Iterative glob with one backtrack point: the last "*" seen.
    const wchar* star = nullptr;
    const wchar* retry = nullptr;
    while (*n) {
        if (p < pEnd && *p == u'*') {
            star = ++p;
            retry = n;
        } else if (p < pEnd && (*p == u'?' || Fold(*p) == Fold(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star;
            n = ++retry;
        } else {
            return false;
        }
    }
    while (p < pEnd && *p == u'*') ++p;
    return p == pEnd;
}

} // namespace

bool MatchWildcard(const wchar* pattern, const wchar* name) {
    if (!pattern || !name) return false;
    const wchar* end = pattern;
    while (*end) ++end;
    if (Match(pattern, end, name)) return true;
    // As on Windows, a final ".*" also matches a name without extension:
    // "*.*" is every name and "read.*" matches "read".
    if (end - pattern >= 2 && end[-1] == u'*' && end[-2] == u'.') return Match(pattern, end - 2, name);
    return false;
}

} // namespace platform
} // namespace kq
