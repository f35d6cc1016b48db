#include "platform/CodePage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <map>

namespace kq {
namespace platform {

namespace {

// 0: not chosen yet. Counting threads read it; the first to find it unset
// chooses it, each the same page from the environment.
std::atomic<int> gAnsiCodePage(0);

// Windows-1252 0x80-0x9F. The five bytes Windows leaves unassigned map to the
// C1 controls of the same value, as MultiByteToWideChar does.
const wchar k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes n units.
void Decode1252(const unsigned char* s, int n, wchar* out) {
    int i = 0;
    while (i < n) {
        i += WidenAscii(s + i, n - i, out + i);
        for (int m = 0; m < 16 && i < n; ++m, ++i) {
            unsigned c = s[i];
            out[i] = c >= 0x80 && c < 0xA0 ? k1252High[c - 0x80] : static_cast<wchar>(c);
        }
    }
}

void Encode1252(const wchar* s, int n, std::string& out) {
    out.reserve(out.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        unsigned c = s[i];
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            for (int k = 0; k < 32; k++)
                if (k1252High[k] == c) {
                    b = static_cast<char>(0x80 + k);
                    break;
                }
        }
        // a surrogate pair is one character: one substitute
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) i++;
        out.push_back(b);
    }
}

bool IconvName(int codePage, char* name, size_t size) {
    switch (codePage) {
    case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
    case 437: case 850: case 866: case 874:
        std::snprintf(name, size, "CP%d", codePage);
        return true;
    default: return false;
    }
}

// Converters are opened once per code page, direction and thread and kept:
// opening one loads a conversion module, and a converter keeps state of its
// own, so threads never share one.
struct ConverterCache {
    std::map<int, iconv_t> decoders, encoders;
    ~ConverterCache() {
        for (auto& e : decoders)
            if (e.second != reinterpret_cast<iconv_t>(-1)) iconv_close(e.second);
        for (auto& e : encoders)
            if (e.second != reinterpret_cast<iconv_t>(-1)) iconv_close(e.second);
    }
};

iconv_t Converter(int codePage, bool toUtf16) {
    static thread_local ConverterCache caches;
    std::map<int, iconv_t>& cache = toUtf16 ? caches.decoders : caches.encoders;
    auto it = cache.find(codePage);
    if (it != cache.end()) return it->second;
    char name[16];
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    if (IconvName(codePage, name, sizeof name))
        cd = toUtf16 ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
    cache[codePage] = cd;
    return cd;
}

bool Valid(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// The substitute Windows puts for bytes a code page cannot decode.
wchar DecodeSubstitute(int codePage) { return codePage == 932 ? 0x30FB : u'?'; }

} // namespace

// Windows-1252, the usual meaning of code page 0 here, is decoded by table.
int DecodeSystemInto(int codePage, const char* bytes, int count, wchar* out) {
    if (codePage != 1252) return -1;
    Decode1252(reinterpret_cast<const unsigned char*>(bytes), count, out);
    return count;
}

bool DecodeSystem(int codePage, const char* bytes, int count, std::u16string& out) {
    if (codePage == 1252) {
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(count));
        Decode1252(reinterpret_cast<const unsigned char*>(bytes), count, &out[at]);
        return true;
    }
    iconv_t cd = Converter(codePage, true);
    if (!Valid(cd)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = static_cast<size_t>(count);
    std::u16string part(static_cast<size_t>(count) + 8, u'\0');
    // converters that combine characters (1255, 1258) hold the last one
    // back until flushed: flush before a substitute and at the end
    auto flush = [&] {
        char* outp = reinterpret_cast<char*>(&part[0]);
        size_t outLeft = part.size() * 2;
        iconv(cd, nullptr, nullptr, &outp, &outLeft);
        out.append(part, 0, (part.size() * 2 - outLeft) / 2);
    };
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(&part[0]);
        size_t outLeft = part.size() * 2;
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        out.append(part, 0, (part.size() * 2 - outLeft) / 2);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // an invalid or truncated sequence: one substitute per character (a
        // lead byte and its trail are one)
        flush();
        unsigned char b = static_cast<unsigned char>(*in);
        size_t skip = (IsLeadByte(codePage, b) && inLeft > 1 && static_cast<unsigned char>(in[1]) >= 0x40) ? 2 : 1;
        out.push_back(DecodeSubstitute(codePage));
        in += skip;
        inLeft -= skip;
    }
    flush();
    return true;
}

bool EncodeSystem(int codePage, const wchar* units, int count, std::string& out) {
    if (codePage == 1252) {
        Encode1252(units, count, out);
        return true;
    }
    iconv_t cd = Converter(codePage, false);
    if (!Valid(cd)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<wchar*>(units));
    size_t inLeft = static_cast<size_t>(count) * 2;
    std::string part(static_cast<size_t>(count) * 2 + 16, '\0');
    while (inLeft > 0) {
        char* outp = &part[0];
        size_t outLeft = part.size();
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        out.append(part, 0, part.size() - outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // a character the code page lacks (or a lone surrogate): "?"
        wchar c = static_cast<wchar>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
        size_t skip = 2;
        if (c >= 0xD800 && c <= 0xDBFF && inLeft >= 4) {
            wchar d = static_cast<wchar>(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8));
            if (d >= 0xDC00 && d <= 0xDFFF) skip = 4;
        }
        if (inLeft < skip) skip = inLeft;
        out.push_back('?');
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// 1252 unless chosen by SetAnsiCodePage or the environment (KQ_ANSI_CODEPAGE).
int GetAnsiCodePage() {
    int cp = gAnsiCodePage.load(std::memory_order_relaxed);
    if (cp == 0) {
        cp = 1252;
        if (const char* env = std::getenv("KQ_ANSI_CODEPAGE")) {
            int v = std::atoi(env);
            if (v > 0 && v != 1200 && v != 1201 && (v == 1252 || v == 65001 || Valid(Converter(v, true)))) cp = v;
        }
        gAnsiCodePage.store(cp, std::memory_order_relaxed);
    }
    return cp;
}

// Chooses what code page 0 means; 0 (or a page that cannot be converted)
// goes back to the default.
void SetAnsiCodePage(int codePage) {
    if (codePage == 1200 || codePage == 1201 || codePage < 0) codePage = 0;
    if (codePage != 0 && codePage != 1252 && codePage != 65001 && !Valid(Converter(codePage, true))) codePage = 0;
    gAnsiCodePage = codePage;
}

} // namespace platform
} // namespace kq
