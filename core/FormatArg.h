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

// The formatter behind Str::Format and the exception messages. Wide output
// takes %s as wide text (%hs narrow); narrow output takes %s as narrow text
// (%ls wide), narrow text in code page `codePage`.
void FormatWide(std::u16string& out, const wchar* format, const FormatArg* args, int count);
void FormatWideV(std::u16string& out, const wchar* format, va_list ap);
void FormatNarrow(std::string& out, int codePage, const char* format, const FormatArg* args, int count);
void FormatNarrowV(std::string& out, int codePage, const char* format, va_list ap);

} // namespace fmt

} // namespace kq

#endif
