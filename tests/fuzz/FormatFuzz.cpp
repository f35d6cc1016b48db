// The formatter behind Str::Format and every message of a language pack.
//
// Mode 0 (first byte even): an arbitrary format text, as a pack could give
// one, with arbitrary typed arguments. Nothing may crash or run away; a
// small output limit gives the same text as a large one when it fits, and
// a text that shows it did not fit otherwise; the Str forms agree with the
// formatter.
//
// Mode 1 (first byte odd): a format built of well-defined C conversions
// (flags, width, precision, length) and matching arguments, held against
// the C library's snprintf.

#include "tests/fuzz/FuzzTarget.h"

#include "core/FormatArg.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kqfuzz {

namespace {

// The arguments of one call: each value kept alive here, FormatArgs pointing at them.
struct Arguments {
    std::vector<kq::FormatArg> list;
    kq::Str texts[8];
    std::u16string wides[8];
    std::string narrows[8];

    void Add(Input& in, int i) {
        switch (in.Below(9)) {
        case 0: list.push_back(kq::FormatArg(static_cast<int>(in.Number()))); break;
        case 1: list.push_back(kq::FormatArg(static_cast<long long>((uint64_t(in.Number()) << 32) | in.Number()))); break;
        case 2: list.push_back(kq::FormatArg(in.Number())); break;
        case 3: {
            uint64_t bits = (uint64_t(in.Number()) << 32) | in.Number();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            list.push_back(kq::FormatArg(d));
            break;
        }
        case 4:
            texts[i] = kq::Str(kq::kCodePageUtf16, SmallText(in, 12).c_str());
            list.push_back(kq::FormatArg(texts[i]));
            break;
        case 5:
            wides[i] = SmallText(in, 12);
            list.push_back(kq::FormatArg(wides[i].c_str()));
            break;
        case 6:
            narrows[i] = in.Bytes(in.Below(12));
            narrows[i] = narrows[i].substr(0, narrows[i].find('\0'));
            list.push_back(kq::FormatArg(narrows[i].c_str()));
            break;
        case 7: list.push_back(kq::FormatArg(nullptr)); break;
        default: list.push_back(kq::FormatArg(texts[i])); break; // a null Str
        }
    }
};

void ArbitraryFormat(Input& in) {
    Arguments args;
    int count = static_cast<int>(in.Below(8));
    for (int i = 0; i < count; ++i)
        args.Add(in, i);
    std::u16string format = TextUnits(in, (in.Byte() & 1) != 0);
    args.list.push_back(kq::FormatArg());

    std::u16string small, large;
    kq::fmt::FormatWide(small, format.c_str(), args.list.data(), count, 256);
    const size_t kLarge = 1 << 16;
    kq::fmt::FormatWide(large, format.c_str(), args.list.data(), count, kLarge);
    auto about = [&] { return "format " + Shown(format) + " with " + std::to_string(count) + " arguments"; };
    // past the limit the text only has to show that it did not fit
    if (large.size() <= 256)
        KQ_FUZZ_CHECK(small == large, "format", about() + ": a small limit changed the text");
    else
        KQ_FUZZ_CHECK(small.size() > 256, "format", about() + ": a text past the limit came back short");

    // The Str form runs without a small limit: only formats that cannot ask
    // for a huge field (no width from an argument, no long digit run), and
    // whose text fitted the large one.
    size_t run = 0, longest = 0;
    for (char16_t c : format) {
        run = (c >= u'0' && c <= u'9') ? run + 1 : 0;
        longest = run > longest ? run : longest;
    }
    if (longest > 4 || format.find(u'*') != std::u16string::npos || large.size() > kLarge)
        return;
    kq::Str s(kq::kCodePageUtf16, 0);
    s.FormatArgs(format.c_str(), args.list.data(), count);
    std::u16string viaStr = s.GetLength() > 0 ? std::u16string(s.GetWide(), static_cast<size_t>(s.GetLength())) : u"";
    KQ_FUZZ_CHECK(viaStr == large, "format", about() + ": Str::FormatArgs gave " + Shown(viaStr));

    // narrow formatting of the same format in UTF-8
    kq::Str narrowFormat(kq::kCodePageUtf16, 0);
    narrowFormat.Assign(format.c_str(), 0, static_cast<int>(format.size()));
    narrowFormat.ConvertTo(kq::kCodePageUtf8);
    kq::Str n(kq::kCodePageUtf8, 0);
    n.FormatArgs(narrowFormat.GetLength() > 0 ? narrowFormat.GetNarrow() : "", args.list.data(), count);
}

// One conversion with a matching argument, as the C library defines it.
void AddConversion(Input& in, std::string& format, Arguments& args, std::vector<std::string>& expected) {
    static const char kConvs[] = "diuxXocsfFeEgG%";
    char conv = kConvs[in.Below(sizeof(kConvs) - 1)];
    bool numeric = std::strchr("diuxXofFeEgG", conv) != nullptr;
    bool isSigned = std::strchr("difFeEgG", conv) != nullptr;
    bool isFloat = std::strchr("fFeEgG", conv) != nullptr;
    std::string conversion = "%";
    uint8_t flags = in.Byte();
    if (conv != '%') {
        if (flags & 1) conversion += '-';
        if ((flags & 2) && isSigned) conversion += '+';
        if ((flags & 4) && isSigned) conversion += ' ';
        if ((flags & 8) && (isFloat || std::strchr("oxX", conv))) conversion += '#';
        if ((flags & 16) && numeric) conversion += '0';
        if (flags & 32) conversion += std::to_string(in.Below(40));
        if ((flags & 64) && conv != 'c') conversion += "." + std::to_string(in.Below(40));
        if ((flags & 128) && std::strchr("diuxXo", conv)) conversion += "ll";
    }
    conversion += conv;
    format += conversion;
    bool wide = conversion.find("ll") != std::string::npos;
    char buf[512];
    int i = static_cast<int>(args.list.size());
    switch (conv) {
    case 'd': case 'i':
        if (wide) {
            long long v = static_cast<long long>((uint64_t(in.Number()) << 32) | in.Number());
            args.list.push_back(kq::FormatArg(v));
            std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        } else {
            int v = static_cast<int>(in.Number());
            args.list.push_back(kq::FormatArg(v));
            std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        }
        break;
    case 'u': case 'x': case 'X': case 'o':
        if (wide) {
            unsigned long long v = (uint64_t(in.Number()) << 32) | in.Number();
            args.list.push_back(kq::FormatArg(v));
            std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        } else {
            unsigned v = in.Number();
            args.list.push_back(kq::FormatArg(v));
            std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        }
        break;
    case 'c': {
        int v = 32 + static_cast<int>(in.Below(95));
        args.list.push_back(kq::FormatArg(v));
        std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        break;
    }
    case 's': {
        std::string& t = args.narrows[i % 8];
        for (int k = static_cast<int>(in.Below(12)); k > 0; --k)
            t.push_back(static_cast<char>(32 + in.Below(95)));
        args.list.push_back(kq::FormatArg(t.c_str()));
        std::snprintf(buf, sizeof buf, conversion.c_str(), t.c_str());
        break;
    }
    case '%':
        std::snprintf(buf, sizeof buf, "%%");
        break;
    default: {
        uint64_t bits = (uint64_t(in.Number()) << 32) | in.Number();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (in.Byte() & 1)
            d = static_cast<double>(static_cast<int>(in.Number())) / 1024.0; // values a report shows
        args.list.push_back(kq::FormatArg(d));
        std::snprintf(buf, sizeof buf, conversion.c_str(), d);
        break;
    }
    }
    expected.push_back(buf);
}

void CheckedConversions(Input& in) {
    Arguments args;
    args.list.reserve(8);
    std::string format, expected;
    std::vector<std::string> pieces;
    int count = 1 + static_cast<int>(in.Below(6));
    for (int k = 0; k < count; ++k) {
        std::string literal;
        for (int j = static_cast<int>(in.Below(4)); j > 0; --j) {
            char c = static_cast<char>(32 + in.Below(95));
            literal += c == '%' ? '_' : c;
        }
        format += literal;
        expected += literal;
        AddConversion(in, format, args, pieces);
        expected += pieces.back();
    }
    int argCount = static_cast<int>(args.list.size());
    args.list.push_back(kq::FormatArg());

    std::u16string wideFormat(format.begin(), format.end());
    std::u16string wide;
    kq::fmt::FormatWide(wide, wideFormat.c_str(), args.list.data(), argCount);
    std::string narrow;
    kq::fmt::FormatNarrow(narrow, kq::kCodePageUtf8, format.c_str(), args.list.data(), argCount);
    std::u16string expectedWide(expected.begin(), expected.end());
    KQ_FUZZ_CHECK(wide == expectedWide, "format", "format \"" + format + "\": wide " + Shown(wide) + ", C library \"" + expected + "\"");
    KQ_FUZZ_CHECK(narrow == expected, "format", "format \"" + format + "\": narrow \"" + narrow + "\", C library \"" + expected + "\"");
}

} // namespace

int FuzzFormat(const uint8_t* data, size_t size) {
    Input in(data, size);
    if (in.Byte() & 1)
        CheckedConversions(in);
    else
        ArbitraryFormat(in);
    return 0;
}

} // namespace kqfuzz
