#include "platform/CodePage.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kq {
namespace platform {

namespace {

const wchar kReplacement = 0xFFFD;

// UTF-8 as Windows decodes it: each maximal invalid subpart (a bad lead byte,
// a truncated sequence, an overlong form, a surrogate) becomes U+FFFD.
// Writes at most n units (never more units than bytes); returns how many.
int DecodeUtf8(const unsigned char* s, int n, wchar* out) {
    int i = 0, k = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            // source text is mostly ASCII: widen it a block at a time, and
            // what is left of a run before its next non-ASCII byte one by one
            int run = WidenAscii(s + i, n - i, out + k);
            i += run;
            k += run;
            for (int m = 0; m < 16 && i < n && s[i] < 0x80; ++m) out[k++] = s[i++];
            continue;
        }
        int need;
        unsigned cp, lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            out[k++] = kReplacement;
            i++;
            continue;
        }
        int j = i + 1, got = 0;
        while (got < need && j < n) {
            unsigned t = s[j];
            if (t < lo || t > hi) break;
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (t & 0x3F);
            j++;
            got++;
        }
        if (got < need) {
            out[k++] = kReplacement;
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[k++] = static_cast<wchar>(0xD800 + (cp >> 10));
            out[k++] = static_cast<wchar>(0xDC00 + (cp & 0x3FF));
        } else {
            out[k++] = static_cast<wchar>(cp);
        }
        i = j;
    }
    return k;
}

// Unpaired surrogates cannot be written in UTF-8; they become U+FFFD.
void EncodeUtf8(const wchar* s, int n, std::string& out) {
    out.reserve(out.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        unsigned c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// UTF-16 bytes; a dangling odd byte becomes U+FFFD. Writes (n + 1) / 2 units.
int DecodeUtf16(const unsigned char* s, int n, bool bigEndian, wchar* out) {
    int i = 0, k = 0;
    if (bigEndian) {
        for (; i + 1 < n; i += 2) out[k++] = static_cast<wchar>((s[i] << 8) | s[i + 1]);
    } else {
        for (; i + 1 < n; i += 2) out[k++] = static_cast<wchar>(s[i] | (s[i + 1] << 8));
    }
    if (i < n) out[k++] = kReplacement;
    return k;
}

void EncodeUtf16(const wchar* s, int n, bool bigEndian, std::string& out) {
    out.reserve(out.size() + static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; i++) {
        char a = static_cast<char>(s[i] & 0xFF), b = static_cast<char>(s[i] >> 8);
        out.push_back(bigEndian ? b : a);
        out.push_back(bigEndian ? a : b);
    }
}

int Resolve(int codePage) { return codePage == 0 ? GetAnsiCodePage() : codePage; }

} // namespace

int WidenAscii(const unsigned char* s, int n, wchar* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(b) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(b, zero));
    }
#else
    for (; i + 16 <= n; i += 16) {
        uint32_t w[4];
        std::memcpy(w, s + i, 16);
        if ((w[0] | w[1] | w[2] | w[3]) & 0x80808080u) break;
        for (int j = 0; j < 16; ++j) out[i + j] = s[i + j];
    }
#endif
    return i;
}

// Appends the UTF-16 form of `count` bytes of the code page to `out`.
bool Decode(int codePage, const char* bytes, int count, std::u16string& out) {
    if (count <= 0 || !bytes) return IsCodePageSupported(codePage);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    int cp = Resolve(codePage);
    if (cp != kCodePageUtf8 && cp != kCodePageUtf16 && cp != kCodePageUtf16BE)
        return DecodeSystem(cp, bytes, count, out);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(count));
    int n = cp == kCodePageUtf8 ? DecodeUtf8(s, count, &out[at]) : DecodeUtf16(s, count, cp == kCodePageUtf16BE, &out[at]);
    out.resize(at + static_cast<size_t>(n));
    return true;
}

// The same straight into a buffer of `count` units, where the code page
// allows it (UTF-8, UTF-16 and what DecodeSystemInto takes); -1 otherwise.
int DecodeInto(int codePage, const char* bytes, int count, wchar* out) {
    if (count <= 0 || !bytes) return IsCodePageSupported(codePage) ? 0 : -1;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    switch (Resolve(codePage)) {
    case kCodePageUtf8: return DecodeUtf8(s, count, out);
    case kCodePageUtf16: return DecodeUtf16(s, count, false, out);
    case kCodePageUtf16BE: return DecodeUtf16(s, count, true, out);
    default: return DecodeSystemInto(Resolve(codePage), bytes, count, out);
    }
}

// Appends the bytes of the code page for `count` UTF-16 units to `out`.
bool Encode(int codePage, const wchar* units, int count, std::string& out) {
    if (count <= 0 || !units) return IsCodePageSupported(codePage);
    switch (Resolve(codePage)) {
    case kCodePageUtf8: EncodeUtf8(units, count, out); return true;
    case kCodePageUtf16: EncodeUtf16(units, count, false, out); return true;
    case kCodePageUtf16BE: EncodeUtf16(units, count, true, out); return true;
    default: return EncodeSystem(Resolve(codePage), units, count, out);
    }
}

// Lead bytes of the double-byte code pages.
bool IsLeadByte(int codePage, unsigned char b) {
    switch (Resolve(codePage)) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936: case 949: case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

// Whether text of the code page can be converted here.
bool IsCodePageSupported(int codePage) {
    int cp = Resolve(codePage);
    if (cp == kCodePageUtf8 || cp == kCodePageUtf16 || cp == kCodePageUtf16BE) return true;
    std::u16string probe;
    return DecodeSystem(cp, "A", 1, probe);
}

} // namespace platform
} // namespace kq
