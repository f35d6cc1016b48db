/*
 * Expands printf-style formats into UTF-16 or narrow text without calling the C library's printf.
 * An entry point widens the format to unsigned units, wraps its arguments in a Source and hands
 * both to Run, which parses one conversion at a time into a ConvSpec, fetches the argument and
 * passes both to an Emit function. Number emitters first build an ASCII body and a prefix, then
 * share EmitNumber for justification; text goes through EmitText. Floating point passes through
 * ExactDecimal, then RoundDigits, so rounding works on the exact decimal digits. Output is
 * appended to the caller's string, whose total length is checked against the limit.
 */
#include "core/FormatArg.h"

#include "core/Str.h"
#include "platform/CodePage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kq {
namespace fmt {

namespace {

// Widths and precisions beyond this are taken as this: a format cannot make
// the formatter allocate without bound.
const int kMaxWidth = 102400001;

// kLenBig stands for L, q and j: it selects long long for integers and long double for floating
// point when a C argument list is read.
enum LengthMod { kLenNone, kLenHH, kLenH, kLenL, kLenLL, kLenBig, kLenSize };

// One parsed conversion. A precision of -1 means none was given, which differs from 0: "%d" of
// zero prints "0", while "%.0d" of zero prints no digits.
struct ConvSpec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    LengthMod len = kLenNone;
    char conv = 0;
};

// Where the arguments come from: a typed list or a C argument list.
class Source {
public:
    virtual ~Source() {}
    virtual FormatArg Next(const ConvSpec& cs, bool wideOutput) = 0;
    virtual int NextInt() = 0;
};

// Reads typed arguments in order. Past the end it hands out an empty argument, which prints as 0
// for numbers and "(null)" for %s, so a format asking for too much never reads beyond the array.
// The array is borrowed and must outlive this object.
class ListSource : public Source {
public:
    ListSource(const FormatArg* args, int count) : mArgs(args), mCount(count), mAt(0) {}
    FormatArg Next(const ConvSpec&, bool) override { return mAt < mCount ? mArgs[mAt++] : FormatArg(); }
    // Supplies a "*" width or precision. The slot is used up even when it holds no integer, in
    // which case the value is 0.
    int NextInt() override {
        FormatArg a = mAt < mCount ? mArgs[mAt++] : FormatArg();
        if (a.mKind == FormatArg::kSigned) return static_cast<int>(a.mI);
        if (a.mKind == FormatArg::kUnsigned) return static_cast<int>(a.mU);
        return 0;
    }

private:
    const FormatArg* mArgs;
    int mCount;
    int mAt;
};

// Reads a C argument list, which carries no types: the conversion and its length modifier alone
// decide what is read, so the format must match what the caller passed.
class VaSource : public Source {
public:
    // Works on its own copy of the list, so reading here does not advance the caller's; va_copy
    // must be paired with the va_end in the destructor.
    explicit VaSource(va_list ap) { va_copy(mAp, ap); }
    ~VaSource() override { va_end(mAp); }
    int NextInt() override { return va_arg(mAp, int); }
    FormatArg Next(const ConvSpec& cs, bool wideOutput) override {
        switch (cs.conv) {
        case 'd': case 'i':
            switch (cs.len) {
            case kLenLL: case kLenBig: return FormatArg(va_arg(mAp, long long));
            case kLenL: return FormatArg(va_arg(mAp, long));
            case kLenSize: return FormatArg(va_arg(mAp, intptr_t));
            // h and hh land here too, because C promotes short and char arguments to int; ArgBytes
            // narrows the value later.
            default: return FormatArg(va_arg(mAp, int));
            }
        case 'u': case 'x': case 'X': case 'o':
            switch (cs.len) {
            case kLenLL: case kLenBig: return FormatArg(va_arg(mAp, unsigned long long));
            case kLenL: return FormatArg(va_arg(mAp, unsigned long));
            case kLenSize: return FormatArg(va_arg(mAp, uintptr_t));
            default: return FormatArg(va_arg(mAp, unsigned));
            }
        case 'c': case 'C': return FormatArg(va_arg(mAp, int));
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            // The long double must be fetched at its full size to keep the list in step, then is
            // reduced to double, the widest type the formatter handles.
            if (cs.len == kLenBig) return FormatArg(static_cast<double>(va_arg(mAp, long double)));
            return FormatArg(va_arg(mAp, double));
        case 's': case 'S': {
            // %s means text of the output's own width and %S the other one: in narrow output 'S'
            // gives false == false, so wide. An h or l modifier then overrides this.
            bool wide = (cs.conv == 's') == wideOutput;
            if (cs.len == kLenH) wide = false;
            if (cs.len == kLenL) wide = true;
            if (wide) return FormatArg(va_arg(mAp, const wchar*));
            return FormatArg(va_arg(mAp, const char*));
        }
        case 'p': return FormatArg(va_arg(mAp, const void*));
        default: return FormatArg();
        }
    }

private:
    va_list mAp;
};

// A tiny unsigned big number, enough to write a double's exact decimal value.
class Big {
public:
    // Words are stored lowest first, and zero is an empty vector, which Mul leaves empty and
    // Decimal turns into "0".
    explicit Big(uint64_t v) {
        while (v) {
            mW.push_back(static_cast<uint32_t>(v));
            v >>= 32;
        }
    }
    void Mul(uint32_t m) {
        uint64_t carry = 0;
        for (uint32_t& w : mW) {
            // Cannot overflow: the largest product plus the largest 32-bit carry still fits in 64
            // bits.
            uint64_t t = static_cast<uint64_t>(w) * m + carry;
            w = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) mW.push_back(static_cast<uint32_t>(carry));
    }
    // Shifts by multiplying with powers of two, 31 bits at a time since 2^31 is the largest power
    // of two that fits Mul's 32-bit factor.
    void Shl(int bits) {
        while (bits >= 31) {
            Mul(0x80000000u);
            bits -= 31;
        }
        if (bits > 0) Mul(1u << bits);
    }
    // Divides a copy by 10^9 again and again; each remainder yields nine digits, lowest first, and
    // the string is reversed at the end.
    std::string Decimal() const {
        std::vector<uint32_t> w = mW;
        std::string out;
        while (!w.empty()) {
            uint64_t rem = 0;
            for (size_t i = w.size(); i-- > 0;) {
                uint64_t cur = (rem << 32) | w[i];
                w[i] = static_cast<uint32_t>(cur / 1000000000u);
                rem = cur % 1000000000u;
            }
            while (!w.empty() && w.back() == 0) w.pop_back();
            for (int k = 0; k < 9; k++) {
                out.push_back(static_cast<char>('0' + rem % 10));
                rem /= 10;
                // Ends early only in the top group, so inner zeros survive: 1000000005 gives the
                // group 000000005 in full, then a single "1".
                if (w.empty() && rem == 0) break;
            }
        }
        if (out.empty()) out = "0";
        return std::string(out.rbegin(), out.rend());
    }

private:
    std::vector<uint32_t> mW;
};

// The exact decimal value of a finite, non-negative double: digits without
// leading zeros ("0" for zero) and the count of digits before the point
// (value = 0.digits * 10^point).
void ExactDecimal(double v, std::string& digits, int& point) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Splits the IEEE 754 double so that the value equals mant * 2^e2 with an integer mant. For
    // 1.0 the stored exponent is 1023, so mant is 2^52 and e2 is -52.
    int exp = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mant = bits & ((1ULL << 52) - 1);
    int e2;
    if (exp == 0) {
        // Subnormal numbers have no implied top bit and share one fixed exponent; zero also
        // arrives here and is caught by the mant test below.
        e2 = -1074;
    } else {
        mant |= 1ULL << 52;
        e2 = exp - 1075;
    }
    if (mant == 0) {
        digits = "0";
        point = 1;
        return;
    }
    Big b(mant);
    int frac = 0;
    if (e2 >= 0) {
        b.Shl(e2);
    } else {
        // m / 2^k = m * 5^k / 10^k
        int k = -e2;
        // The last frac digits of the integer built here lie behind the decimal point. For 0.5, e2
        // is -53 and the product is 5 * 10^52 with frac 53; dropping 52 zeros leaves "5" with frac
        // 1, so point is 0.
        frac = k;
        // 5^13 is the largest power of five that fits in 32 bits, so this takes the fewest
        // multiplications; the remaining power, at most 5^12, follows in one step.
        while (k >= 13) {
            b.Mul(1220703125u); // 5^13
            k -= 13;
        }
        uint32_t p = 1;
        while (k-- > 0) p *= 5;
        b.Mul(p);
    }
    digits = b.Decimal();
    // Drops zeros behind the point only. Once frac reaches 0 the remaining zeros belong to the
    // integer: 100 stays "100" with point 3.
    while (frac > 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        frac--;
    }
    point = static_cast<int>(digits.size()) - frac;
}

// Keeps the first `keep` digits, rounding the dropped ones to nearest, ties
// to even (as the current C libraries of Windows and Linux do); returns the
// kept digits ("" for none) and whether a carry added a leading digit.
std::string RoundDigits(const std::string& d, int keep, bool& carried) {
    carried = false;
    int n = static_cast<int>(d.size());
    // The digits are exact, so asking for more of them only adds zeros.
    if (keep >= n) return d + std::string(static_cast<size_t>(keep - n), '0');
    // The rounding position lies more than one place above the first digit, so the value is below
    // half a unit there and rounds to nothing.
    if (keep < 0) return std::string();
    std::string r = d.substr(0, static_cast<size_t>(keep));
    // an exact tie (a 5 and nothing but zeros after it: an integer keeps
    // its trailing zeros) goes to even
    char first = d[static_cast<size_t>(keep)];
    // 2.5 to one digit is a tie after the even 2 and stays "2"; 3.5 becomes "4". With keep 0 the
    // digit before counts as an even 0, so 0.5 under "%.0f" prints "0".
    bool tie = first == '5' && d.find_first_not_of('0', static_cast<size_t>(keep) + 1) == std::string::npos;
    bool odd = keep > 0 && ((r[static_cast<size_t>(keep - 1)] - '0') & 1) != 0;
    if (first > '5' || (first == '5' && (!tie || odd))) {
        // Carries through trailing nines. If every kept digit was 9, or none was kept, a new
        // leading 1 makes the result one digit longer than keep.
        int i = keep - 1;
        while (i >= 0 && r[static_cast<size_t>(i)] == '9') r[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            r[static_cast<size_t>(i)]++;
        } else {
            r.insert(r.begin(), '1');
            carried = true;
        }
    }
    return r;
}

// Builds the %f form. 0.05 with two decimals has point -1, so one digit is kept, "5"; padding to
// prec + 1 digits gives "005", split into "0.05". A carry needs no special care, as the split
// counts from the right: 9.99 with one decimal becomes "100", then "10.0".
std::string FixedBody(const std::string& d, int point, int prec, bool alt) {
    bool carried;
    std::string r = RoundDigits(d, point + prec, carried);
    if (static_cast<int>(r.size()) < prec + 1) r.insert(0, static_cast<size_t>(prec + 1) - r.size(), '0');
    std::string out = r.substr(0, r.size() - static_cast<size_t>(prec));
    if (prec > 0 || alt) out.push_back('.');
    out += r.substr(r.size() - static_cast<size_t>(prec));
    return out;
}

// Builds the %e form with prec + 1 significant digits and an exponent of at least two digits.
// expOut, when not null, receives the exponent after rounding, which %g needs to choose its style.
std::string ExpBody(const std::string& d, int point, int prec, bool alt, bool upper, int* expOut) {
    int x = 0;
    std::string r;
    if (d == "0") {
        r = std::string(static_cast<size_t>(prec) + 1, '0');
    } else {
        bool carried;
        r = RoundDigits(d, prec + 1, carried);
        x = point - 1;
        // A carry moved the value to the next power of ten: 9.99 with prec 1 rounds to "100", so
        // the extra zero goes and the exponent rises from 0 to 1, giving "1.0e+01".
        if (carried) {
            x++;
            r.pop_back();
        }
    }
    if (expOut) *expOut = x;
    std::string out(1, r[0]);
    if (prec > 0 || alt) out.push_back('.');
    out += r.substr(1);
    out.push_back(upper ? 'E' : 'e');
    out.push_back(x < 0 ? '-' : '+');
    int ax = x < 0 ? -x : x;
    if (ax < 10) out.push_back('0');
    out += std::to_string(ax);
    return out;
}

// %f, %e and %g of one number, sign and padding excluded.
std::string FloatBody(double v, const ConvSpec& cs) {
    char c = cs.conv;
    bool upper = c == 'F' || c == 'E' || c == 'G';
    if (v != v) return upper ? "NAN" : "nan";
    // The constant is the largest finite double, so just infinity passes this test; the sign was
    // already removed by EmitFloat.
    if (v > 1.7976931348623157e308) return upper ? "INF" : "inf";
    std::string d;
    int point;
    ExactDecimal(v, d, point);
    int prec = cs.precision < 0 ? 6 : cs.precision;
    if (c == 'f' || c == 'F') return FixedBody(d, point, prec, cs.alt);
    if (c == 'e' || c == 'E') return ExpBody(d, point, prec, cs.alt, upper, nullptr);
    // %g: the style follows the exponent after rounding to prec digits
    if (prec == 0) prec = 1;
    int x;
    std::string e = ExpBody(d, point, prec - 1, cs.alt, upper, &x);
    std::string out;
    // With the default precision 6, 100000 has x 5 and prints in fixed style, while 1000000 has x
    // 6 and becomes "1e+06". The fixed form asks for prec - 1 - x decimals, which keeps the same
    // count of significant digits.
    if (x < prec && x >= -4) {
        out = FixedBody(d, point, prec - 1 - x, cs.alt);
    } else {
        out = e;
    }
    if (!cs.alt) {
        size_t dot = out.find('.');
        // Zeros are stripped only when there is a point, otherwise the integer zeros of 100000
        // would go too. The exponent is set aside first so that the zeros of "e+10" are not
        // touched.
        if (dot != std::string::npos) {
            size_t expAt = out.find_first_of("eE");
            std::string mant = out.substr(0, expAt == std::string::npos ? out.size() : expAt);
            std::string tail = expAt == std::string::npos ? std::string() : out.substr(expAt);
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
            out = mant + tail;
        }
    }
    return out;
}

// A zero or negative n adds nothing, so callers can pass width minus length without checking for
// content wider than the field.
template <class C>
void Pad(std::basic_string<C>& out, int n, char c) {
    if (n > 0) out.append(static_cast<size_t>(n), static_cast<C>(c));
}

// Sign or prefix, zero padding and body, justified in the field.
template <class C>
void EmitNumber(std::basic_string<C>& out, const ConvSpec& cs, const std::string& prefix, const std::string& body,
                bool allowZero) {
    // Zeros go between prefix and digits but blanks go before the prefix: -42 under "%06d" has
    // length 3 and fill 3, giving "-00042". Left justification overrides the zero flag.
    int len = static_cast<int>(prefix.size() + body.size());
    int fill = cs.width - len;
    if (!cs.left && !(cs.zero && allowZero)) Pad(out, fill, ' ');
    for (char ch : prefix) out.push_back(static_cast<C>(ch));
    if (!cs.left && cs.zero && allowZero) Pad(out, fill, '0');
    for (char ch : body) out.push_back(static_cast<C>(static_cast<unsigned char>(ch)));
    if (cs.left) Pad(out, fill, ' ');
}

// For text the precision is a maximum length in output units, applied before the padding is worked
// out; len must not exceed the units readable at text.
template <class C>
void EmitText(std::basic_string<C>& out, const ConvSpec& cs, const C* text, int len) {
    if (cs.precision >= 0 && len > cs.precision) len = cs.precision;
    int fill = cs.width - len;
    if (!cs.left) Pad(out, fill, ' ');
    out.append(text, static_cast<size_t>(len));
    if (cs.left) Pad(out, fill, ' ');
}

// Keeps the low bytes. Eight bytes return early because shifting a 64-bit value by 64 is
// undefined.
uint64_t Mask(uint64_t v, int bytes) {
    if (bytes >= 8) return v;
    return v & ((1ULL << (bytes * 8)) - 1);
}

// Moves the narrow value's sign bit to bit 63 and shifts back down, copying it on the way: 0xFF as
// one byte becomes -1.
int64_t SignExtend(uint64_t v, int bytes) {
    if (bytes >= 8) return static_cast<int64_t>(v);
    int shift = 64 - bytes * 8;
    return static_cast<int64_t>(v << shift) >> shift;
}

// The argument's own size decides how many bits print, and h or hh can only narrow it. An empty
// argument has size 0 and counts as an int.
int ArgBytes(const FormatArg& a, const ConvSpec& cs) {
    int b = a.mSize > 0 ? a.mSize : 4;
    if (cs.len == kLenH && b > 2) b = 2;
    if (cs.len == kLenHH && b > 1) b = 1;
    return b;
}

// A double given to an integer conversion prints its integer part; one that
// no 64-bit integer holds (NaN, infinities, beyond 2^63) cannot be converted
// in C++, so it saturates, and NaN prints 0.
int64_t IntegerPart(double d) {
    if (d != d) return 0;
    // 2^63 is exact as a double while INT64_MAX is not, so the bound is written as 2^63 and
    // includes equality.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Text and pointer arguments yield their address, so %p or %x on a string shows where it lies.
uint64_t RawBits(const FormatArg& a) {
    switch (a.mKind) {
    case FormatArg::kSigned: return static_cast<uint64_t>(a.mI);
    case FormatArg::kUnsigned: return a.mU;
    case FormatArg::kDouble: return static_cast<uint64_t>(IntegerPart(a.mD));
    case FormatArg::kNone: return 0;
    default: return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a.mP));
    }
}

// Returns an empty string for zero; callers decide whether that becomes "0", padding or nothing.
std::string Digits(uint64_t v, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    while (v) {
        s.push_back(set[v % base]);
        v /= base;
    }
    return std::string(s.rbegin(), s.rend());
}

template <class C>
void EmitInteger(std::basic_string<C>& out, const ConvSpec& cs, const FormatArg& a) {
    int bytes = ArgBytes(a, cs);
    uint64_t raw = RawBits(a);
    std::string prefix, body;
    char c = cs.conv;
    if (c == 'd' || c == 'i') {
        // Narrowed first, then sign-extended, so %hhd of 255 prints -1. A double skips this
        // because its integer part already is a full 64-bit value.
        int64_t v = a.mKind == FormatArg::kDouble ? IntegerPart(a.mD) : SignExtend(Mask(raw, bytes), bytes);
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude
        // no signed integer holds.
        uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        body = Digits(mag, 10, false);
        if (v < 0) prefix = "-";
        else if (cs.plus) prefix = "+";
        else if (cs.space) prefix = " ";
    } else {
        // Masking removes the sign bits above the argument's size: an int of -1 prints as ffffffff
        // under %x, not as sixteen f's.
        uint64_t v = Mask(raw, bytes);
        unsigned base = c == 'o' ? 8 : (c == 'u' ? 10 : 16);
        body = Digits(v, base, c == 'X');
        if (cs.alt && v != 0 && base == 16) prefix = c == 'X' ? "0X" : "0x";
        // An empty body means the value is zero, so "%#.0o" still prints "0"; hex zero, by
        // contrast, gets no 0x prefix.
        if (cs.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
    }
    if (cs.precision >= 0) {
        if (static_cast<int>(body.size()) < cs.precision)
            body.insert(0, static_cast<size_t>(cs.precision) - body.size(), '0');
    } else if (body.empty()) {
        body = "0";
    }
    // A given precision cancels the zero flag, as in C: 5 under "%08.3d" is "005" after five
    // blanks.
    EmitNumber(out, cs, prefix, body, cs.precision < 0);
}

template <class C>
void EmitFloat(std::basic_string<C>& out, const ConvSpec& cs, const FormatArg& a) {
    // Integers are converted; any other kind of argument prints as zero.
    double v = 0;
    if (a.mKind == FormatArg::kDouble) v = a.mD;
    else if (a.mKind == FormatArg::kSigned) v = static_cast<double>(a.mI);
    else if (a.mKind == FormatArg::kUnsigned) v = static_cast<double>(a.mU);
    // signbit rather than v < 0, so that negative zero keeps its minus sign.
    bool neg = std::signbit(v);
    if (neg) v = -v;
    std::string prefix = neg ? "-" : (cs.plus ? "+" : (cs.space ? " " : ""));
    std::string body = FloatBody(v, cs);
    bool finite = v == v && v <= 1.7976931348623157e308;
    // Infinity and NaN are padded with blanks even under the zero flag.
    EmitNumber(out, cs, prefix, body, finite);
}

template <class C>
void EmitPointer(std::basic_string<C>& out, const ConvSpec& cs, const FormatArg& a) {
    uint64_t v = RawBits(a);
    std::string body = Digits(v, 16, true);
    // Pads to the full pointer size, sixteen digits in a 64-bit build, so null prints as zeros.
    // Precision and the # flag have no effect here.
    size_t width = sizeof(void*) * 2;
    if (body.size() < width) body.insert(0, width - body.size(), '0');
    ConvSpec s = cs;
    s.zero = false;
    EmitNumber(out, s, std::string(), body, false);
}

void EmitString(std::u16string& out, const ConvSpec& cs, const FormatArg& a, int) {
    switch (a.mKind) {
    case FormatArg::kWide:
        if (a.mW) {
            // Stops counting at the precision, so wide text without a terminator can be printed if
            // the precision covers no more than its length.
            int n = 0;
            while (a.mW[n] && (cs.precision < 0 || n < cs.precision)) n++;
            EmitText(out, cs, a.mW, n);
            return;
        }
        break;
    case FormatArg::kNarrow:
        if (a.mN) {
            std::u16string w;
            // Narrow text is decoded whole before the precision is applied, because the precision
            // counts UTF-16 units of the result; the source must therefore be zero-terminated.
            platform::Decode(kCodePageAnsi, a.mN, static_cast<int>(std::strlen(a.mN)), w);
            EmitText(out, cs, w.data(), static_cast<int>(w.size()));
            return;
        }
        break;
    case FormatArg::kText:
        if (!a.mS->IsNull()) {
            if (a.mS->IsWide()) {
                EmitText(out, cs, a.mS->GetWide(), a.mS->GetLength());
            } else {
                Str w(kCodePageUtf16, *a.mS);
                EmitText(out, cs, w.GetWide(), w.GetLength());
            }
            return;
        }
        break;
    default: break;
    }
    // Reached by null pointers, null Str values and arguments that are not text. Width and
    // precision still apply, so "%.3s" prints "(nu".
    EmitText(out, cs, u"(null)", 6);
}

void EmitString(std::string& out, const ConvSpec& cs, const FormatArg& a, int codePage) {
    switch (a.mKind) {
    case FormatArg::kNarrow:
        if (a.mN) {
            int n = 0;
            while (a.mN[n] && (cs.precision < 0 || n < cs.precision)) n++;
            EmitText(out, cs, a.mN, n);
            return;
        }
        break;
    case FormatArg::kWide:
        if (a.mW) {
            // The whole text is encoded first, since the precision counts bytes in the target code
            // page, not UTF-16 units.
            int n = 0;
            while (a.mW[n]) n++;
            std::string b;
            platform::Encode(codePage, a.mW, n, b);
            EmitText(out, cs, b.data(), static_cast<int>(b.size()));
            return;
        }
        break;
    case FormatArg::kText:
        if (!a.mS->IsNull()) {
            // Text already in the output code page is written straight from the Str; any other
            // needs a converted temporary, which must live until EmitText has copied it.
            if (a.mS->GetCodePage() == codePage) {
                EmitText(out, cs, a.mS->GetNarrow(), a.mS->GetLength());
            } else {
                Str b(codePage, *a.mS);
                if (b.GetCodePage() == codePage) EmitText(out, cs, b.GetNarrow(), b.GetLength());
            }
            return;
        }
        break;
    default: break;
    }
    EmitText(out, cs, "(null)", 6);
}

// The length is passed as 1 instead of being searched for, so a zero character is written as a
// real unit.
void EmitChar(std::u16string& out, const ConvSpec& cs, const FormatArg& a, int) {
    wchar c = static_cast<wchar>(RawBits(a));
    EmitText(out, cs, &c, 1);
}

void EmitChar(std::string& out, const ConvSpec& cs, const FormatArg& a, int codePage) {
    uint64_t v = RawBits(a);
    // %lc and %C take a UTF-16 unit and encode it, which may give several bytes; plain %c writes
    // the argument's low byte unchanged.
    if (cs.len == kLenL || cs.conv == 'C') {
        wchar w = static_cast<wchar>(v);
        std::string b;
        platform::Encode(codePage, &w, 1, b);
        EmitText(out, cs, b.data(), static_cast<int>(b.size()));
        return;
    }
    char c = static_cast<char>(v);
    EmitText(out, cs, &c, 1);
}

int ReadNumber(const unsigned* f, size_t& i) {
    long long v = 0;
    while (f[i] >= '0' && f[i] <= '9') {
        // Stops accumulating once the cap is reached, so v cannot overflow, but i still moves past
        // the remaining digits; otherwise they would be taken for the conversion letter.
        if (v < kMaxWidth) v = v * 10 + (f[i] - '0');
        i++;
    }
    return v > kMaxWidth ? kMaxWidth : static_cast<int>(v);
}

// The one formatting loop, over the format's units widened to unsigned. It
// stops as soon as the output is longer than `limit`: a format read from a
// user's file must not make it build gigabytes only to drop them.
template <class C>
void Run(std::basic_string<C>& out, const std::vector<unsigned>& f, Source& src, int codePage, size_t limit) {
    bool wideOutput = sizeof(C) == 2;
    size_t i = 0;
    while (f[i]) {
        // Tested between units and fields, so one long text argument can still carry the output
        // past the limit by its own length. The count includes whatever out held on entry.
        if (out.size() > limit) return;
        if (f[i] != '%') {
            out.push_back(static_cast<C>(f[i++]));
            continue;
        }
        size_t begin = i++;
        if (f[i] == '%') {
            out.push_back(static_cast<C>('%'));
            i++;
            continue;
        }
        ConvSpec cs;
        // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08d"
        // leaves 8 as the width.
        for (;; i++) {
            unsigned c = f[i];
            if (c == '-') cs.left = true;
            else if (c == '+') cs.plus = true;
            else if (c == ' ') cs.space = true;
            else if (c == '#') cs.alt = true;
            else if (c == '0') cs.zero = true;
            else break;
        }
        if (f[i] == '*') {
            int w = src.NextInt();
            // A negative "*" width means left justification with its absolute value. The lowest
            // int cannot be negated, so it goes straight to the cap.
            if (w < 0) {
                cs.left = true;
                w = w == (-2147483647 - 1) ? kMaxWidth : -w;
            }
            cs.width = w > kMaxWidth ? kMaxWidth : w;
            i++;
        } else {
            cs.width = ReadNumber(f.data(), i);
        }
        if (f[i] == '.') {
            i++;
            if (f[i] == '*') {
                int p = src.NextInt();
                // A negative "*" precision counts as not given.
                cs.precision = p < 0 ? -1 : (p > kMaxWidth ? kMaxWidth : p);
                i++;
            } else {
                // A point without digits reads as precision 0, not as none.
                cs.precision = ReadNumber(f.data(), i);
            }
        }
        switch (f[i]) {
        case 'h':
            i++;
            cs.len = kLenH;
            if (f[i] == 'h') {
                cs.len = kLenHH;
                i++;
            }
            break;
        case 'l':
            i++;
            cs.len = kLenL;
            if (f[i] == 'l') {
                cs.len = kLenLL;
                i++;
            }
            break;
        case 'L': case 'q': case 'j': i++; cs.len = kLenBig; break;
        case 'z': case 't': i++; cs.len = kLenSize; break;
        case 'I':
            if (f[i + 1] == '6' && f[i + 2] == '4') {
                i += 3;
                cs.len = kLenLL;
            } else if (f[i + 1] == '3' && f[i + 2] == '2') {
                // I32 leaves the length at its default, which reads and prints a plain int.
                i += 3;
            } else {
                i++;
                cs.len = kLenSize;
            }
            break;
        default: break;
        }
        unsigned conv = f[i];
        // (strchr sees only the low byte: a unit beyond ASCII such as U+3067
        // would pass for 'g' and take an argument)
        if (conv == 0 || conv > 0x7f || !std::strchr("diuxXocCsSpfFeEgGn", static_cast<int>(conv))) {
            // not a conversion: written as it stands
            for (size_t k = begin; k < i; k++) out.push_back(static_cast<C>(f[k]));
            // The unit at i was not copied and is handled on the next turn: "%5%d" writes "%5" and
            // then converts %d. Arguments already taken by "*" stay used up.
            continue;
        }
        i++;
        cs.conv = static_cast<char>(conv);
        if (conv == 'n') {
            // never writes through an argument
            src.Next(cs, wideOutput);
            continue;
        }
        FormatArg a = src.Next(cs, wideOutput);
        // A field that cannot fit in what is left of the limit is not built:
        // its width, or a precision that sets a least number of digits, tells
        // already, and padding past the limit is all the caller has to see.
        const size_t room = limit - out.size() + (limit < SIZE_MAX ? 1 : 0);
        // (an infinity or NaN is written without digits whatever the precision)
        const bool notFinite = std::strchr("fFeEgG", static_cast<int>(conv)) && a.mKind == FormatArg::kDouble &&
                               !std::isfinite(a.mD);
        // Tells where precision forces a minimum output. For text it is a maximum, %p ignores it,
        // plain %g strips its zeros, and infinity has no digits to extend.
        const bool digitsAtLeast = conv != 's' && conv != 'S' && conv != 'c' && conv != 'C' && conv != 'p' &&
                                   ((conv != 'g' && conv != 'G') || cs.alt) && !notFinite;
        // With limit 10 and 4 units written, room is 7: a field of width 7 would reach 11 units,
        // so seven blanks are added and formatting ends. The result is over the limit, which is
        // how the caller learns it did not fit.
        if (static_cast<size_t>(cs.width) >= room ||
            (digitsAtLeast && cs.precision > 0 && static_cast<size_t>(cs.precision) >= room)) {
            out.append(room, static_cast<C>(' '));
            return;
        }
        // %g drops trailing zeros, and a double has no more than 767
        // significant digits: more precision changes nothing
        if ((conv == 'g' || conv == 'G') && !cs.alt && cs.precision > 800) cs.precision = 800;
        switch (conv) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': EmitInteger(out, cs, a); break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': EmitFloat(out, cs, a); break;
        case 'c': case 'C': EmitChar(out, cs, a, codePage); break;
        case 'p': EmitPointer(out, cs, a); break;
        default: EmitString(out, cs, a, codePage); break;
        }
    }
}

std::vector<unsigned> Widen(const wchar* f) {
    std::vector<unsigned> v;
    while (*f) v.push_back(*f++);
    // The first zero ends Run's loop; the further ones keep its look-ahead for I64 and I32, up to
    // two units past the I, inside the vector.
    v.push_back(0);
    v.push_back(0);
    v.push_back(0);
    return v;
}

// Each byte goes through unsigned char, so bytes from 0x80 up stay below 256 instead of turning
// into huge values by sign extension.
std::vector<unsigned> Widen(const char* f) {
    std::vector<unsigned> v;
    while (*f) v.push_back(static_cast<unsigned char>(*f++));
    v.push_back(0);
    v.push_back(0);
    v.push_back(0);
    return v;
}

} // namespace

// Appends to out without clearing it; a null format leaves it unchanged.
void FormatWide(std::u16string& out, const wchar* format, const FormatArg* args, int count, size_t limit) {
    if (!format) return;
    ListSource src(args, count);
    Run(out, Widen(format), src, kCodePageUtf16, limit);
}

// Here the caller must pass arguments of exactly the types the format names, as nothing can check
// them. The caller still has to end its own ap.
void FormatWideV(std::u16string& out, const wchar* format, va_list ap, size_t limit) {
    if (!format) return;
    VaSource src(ap);
    Run(out, Widen(format), src, kCodePageUtf16, limit);
}

// codePage is the encoding of the output: wide text and Str arguments are converted to it, while
// narrow pointers and the format itself are copied byte for byte.
void FormatNarrow(std::string& out, int codePage, const char* format, const FormatArg* args, int count, size_t limit) {
    if (!format) return;
    ListSource src(args, count);
    Run(out, Widen(format), src, codePage, limit);
}

void FormatNarrowV(std::string& out, int codePage, const char* format, va_list ap, size_t limit) {
    if (!format) return;
    VaSource src(ap);
    Run(out, Widen(format), src, codePage, limit);
}

} // namespace fmt
} // namespace kq
