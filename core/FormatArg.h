#ifndef KQ_CORE_FORMATARG_H
#define KQ_CORE_FORMATARG_H

#include "core/Types.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>

namespace kq {

class Str;

// One argument of a printf-style format, captured with its type so that the
// formatter never depends on a C library's printf and never reads an argument
// as the wrong type: a %d given a double prints the number, a %s given an int
// prints "(null)" instead of crashing.
class FormatArg {
public:
    enum Kind { kNone, kSigned, kUnsigned, kDouble, kWide, kNarrow, kText, kPointer };

    FormatArg() : mKind(kNone), mSize(0) { mU = 0; }

    template <class T>
    FormatArg(const T& value) {
        typedef typename std::decay<T>::type D;
        if constexpr (std::is_same<D, bool>::value) {
            Set(kSigned, 4);
            mI = value ? 1 : 0;
        } else if constexpr (std::is_enum<D>::value) {
            Set(kSigned, sizeof(D));
            mI = static_cast<int64_t>(value);
        } else if constexpr (std::is_integral<D>::value) {
            if constexpr (std::is_signed<D>::value) {
                Set(kSigned, sizeof(D));
                mI = static_cast<int64_t>(value);
            } else {
                Set(kUnsigned, sizeof(D));
                mU = static_cast<uint64_t>(value);
            }
        } else if constexpr (std::is_floating_point<D>::value) {
            Set(kDouble, sizeof(D));
            mD = static_cast<double>(value);
        } else if constexpr (std::is_pointer<D>::value) {
            typedef typename std::remove_cv<typename std::remove_pointer<D>::type>::type P;
            if constexpr (std::is_same<P, wchar>::value) {
                Set(kWide, sizeof(D));
                mW = value;
            } else if constexpr (std::is_same<P, wchar_t>::value) {
                // the system's wide text at the Win32 border; 16 bits there
                static_assert(sizeof(P) == sizeof(wchar), "pass kq::wchar text, not wchar_t");
                Set(kWide, sizeof(D));
                mW = reinterpret_cast<const wchar*>(value);
            } else if constexpr (std::is_same<P, char>::value) {
                Set(kNarrow, sizeof(D));
                mN = value;
            } else {
                Set(kPointer, sizeof(D));
                mP = static_cast<const void*>(value);
            }
        } else if constexpr (std::is_same<D, std::nullptr_t>::value) {
            Set(kPointer, sizeof(void*));
            mP = nullptr;
        } else if constexpr (std::is_base_of<Str, D>::value) {
            Set(kText, sizeof(void*));
            mS = &value;
        } else {
            static_assert(std::is_same<D, void>::value, "unsupported format argument type");
        }
    }

    Kind mKind;
    int mSize; // bytes of the original argument (integers print at their own width)
    union {
        int64_t mI;
        uint64_t mU;
        double mD;
        const wchar* mW;
        const char* mN;
        const Str* mS;
        const void* mP;
    };

private:
    void Set(Kind kind, size_t size) {
        mKind = kind;
        mSize = static_cast<int>(size);
        mU = 0;
    }
};

namespace fmt {

// The formatter behind Str::Format and the exception messages: flags
// "-+ #0", width and precision (also "*"), length modifiers hh h l ll L z j t
// I64 (integers print at their argument's own width unless h/hh narrows
// them), and d i u x X o c s p f F e E g G %. Floating point is written from
// the exact binary value, rounded to nearest with ties to even. Typed arguments know
// their kind, so %s takes wide text, narrow text (in code page 0 for wide
// output, in `codePage` for narrow output) or a Str; with a C argument list
// %s is wide text in wide output and narrow text in narrow output (%hs/%ls
// choose). %n writes nothing. An unknown conversion is copied as it stands.
// Formatting stops once `out` holds more than `limit` units; the caller then
// knows the result did not fit.
void FormatWide(std::u16string& out, const wchar* format, const FormatArg* args, int count,
                size_t limit = SIZE_MAX);
void FormatWideV(std::u16string& out, const wchar* format, va_list ap, size_t limit = SIZE_MAX);
void FormatNarrow(std::string& out, int codePage, const char* format, const FormatArg* args, int count,
                  size_t limit = SIZE_MAX);
void FormatNarrowV(std::string& out, int codePage, const char* format, va_list ap, size_t limit = SIZE_MAX);

} // namespace fmt

} // namespace kq

#endif
