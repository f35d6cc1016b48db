/*
 * Carries text between the program's wide strings and the TCHAR strings of window calls,
 * converting to or from ANSI in the narrow build. WinText covers the way out, FromWin and
 * GetWindowStr the way back; the other functions handle null-terminated texts, whose copies come
 * from new[] and must go back through FreeText.
 */
#include "win/WinText.h"

#include <cstring>

namespace kq {
namespace win {

WinText::WinText(const wchar* text) : mPtr(nullptr), mNull(text == nullptr) {
    Init(text);
}

WinText::WinText(const Str& text) : mPtr(nullptr), mNull(text.IsNull()) {
    if (!mNull) {
        // mPtr points into mStr's buffer, so mStr must be filled first.
        mStr.Assign(text);
#ifdef UNICODE
        mPtr = reinterpret_cast<const tchar*>(mStr.GetWide());
#else
        mPtr = reinterpret_cast<const tchar*>(mStr.GetNarrow());
#endif
    }
}

void WinText::Init(const wchar* text) {
    if (!text) return;
#ifdef UNICODE
    mStr.Assign(text);
    mPtr = reinterpret_cast<const tchar*>(mStr.GetWide());
#else
    Str wide(kCodePageUtf16, text);
    mStr.Assign(wide);
    mPtr = reinterpret_cast<const tchar*>(mStr.GetNarrow());
#endif
}

Str FromWin(const tchar* text, int count) {
    if (!text) return Str();
    if (count < 0) count = lstrlen(text);
    Str out(kCodePageUtf16, 0);
#ifdef UNICODE
    out.Assign(reinterpret_cast<const wchar*>(text), 0, count);
#else
    out.Assign(text, kCodePageAnsi, 0, count);
#endif
    out.ConvertTo(kCodePageUtf16);
    return out;
}

Str GetWindowStr(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    if (len < 0) len = 0;
    tchar* buf = new tchar[len + 2];
    // The limit counts the terminator: length 5 gives limit 6 in a buffer of 7.
    int got = GetWindowText(hwnd, buf, len + 1);
    if (got < 0) got = 0;
    buf[got] = 0;
    Str s = FromWin(buf, got);
    delete[] buf;
    if (s.IsNull()) s.Assign(u"");
    return s;
}

wchar* DupText(const wchar* text) {
    if (!text) return nullptr;
    int n = TextLen(text);
    wchar* copy = new wchar[n + 1];
    std::memcpy(copy, text, sizeof(wchar) * (n + 1));
    return copy;
}

void FreeText(wchar*& text) {
    delete[] text;
    text = nullptr;
}

void ReplaceText(wchar*& slot, const wchar* text) {
    // Copy before freeing, as text may point into the slot's old buffer.
    wchar* copy = DupText(text);
    FreeText(slot);
    slot = copy;
}

int TextLen(const wchar* text) {
    int n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

bool TextEquals(const wchar* a, const wchar* b) {
    // Null equals only null, not an empty text.
    if (!a || !b) return a == b;
    while (*a && *a == *b) { ++a; ++b; }
    // For "ab" and "abc" this compares 0 with 'c': unequal.
    return *a == *b;
}

} // namespace win
} // namespace kq
