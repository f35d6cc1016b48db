#include "platform/CodePage.h"

namespace kq {
namespace platform {

namespace {

const wchar kReplacement = 0xFFFD;

// UTF-8 as Windows decodes it: each maximal invalid subpart (a bad lead byte,
// a truncated sequence, an overlong form, a surrogate) becomes U+FFFD.
void DecodeUtf8(const unsigned char* s, int n, std::u16string& out) {
    out.reserve(out.size() + static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<wchar>(c));
            i++;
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
            out.push_back(kReplacement);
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
            out.push_back(kReplacement);
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar>(cp));
        }
        i = j;
    }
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

// UTF-16 bytes; a dangling odd byte becomes U+FFFD.
void DecodeUtf16(const unsigned char* s, int n, bool bigEndian, std::u16string& out) {
    out.reserve(out.size() + static_cast<size_t>(n / 2 + 1));
    int i = 0;
    for (; i + 1 < n; i += 2)
        out.push_back(bigEndian ? static_cast<wchar>((s[i] << 8) | s[i + 1]) : static_cast<wchar>(s[i] | (s[i + 1] << 8)));
    if (i < n) out.push_back(kReplacement);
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

// Appends the UTF-16 form of `count` bytes of the code page to `out`.
bool Decode(int codePage, const char* bytes, int count, std::u16string& out) {
    if (count <= 0 || !bytes) return IsCodePageSupported(codePage);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    switch (Resolve(codePage)) {
    case kCodePageUtf8: DecodeUtf8(s, count, out); return true;
    case kCodePageUtf16: DecodeUtf16(s, count, false, out); return true;
    case kCodePageUtf16BE: DecodeUtf16(s, count, true, out); return true;
    default: return DecodeSystem(Resolve(codePage), bytes, count, out);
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
