#ifndef KQ_CORE_KEYTRAITS_H
#define KQ_CORE_KEYTRAITS_H

#include "core/Str.h"

#include <cstdint>
#include <type_traits>

namespace kq {

// How List and Map compare their keys and values. Texts use Str's three-way
// comparison (without case when asked); integers, enums and pointers compare
// as unsigned numbers of their width (32 bits for int and smaller); any other
// copyable type uses its own < and ==.
template <class T, class Enable = void>
struct KeyTraits {
    static int Compare(const T& a, const T& b, bool) { return a < b ? -1 : (b < a ? 1 : 0); }
    static bool Same(const T& a, const T& b, bool) { return a == b; }
};

template <class T>
struct KeyTraits<T, typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value>::type> {
    typedef typename std::conditional<(sizeof(T) <= 4), uint32_t, uint64_t>::type U;
    static int Compare(const T& a, const T& b, bool) {
        U x = static_cast<U>(a), y = static_cast<U>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    static bool Same(const T& a, const T& b, bool) { return a == b; }
};

template <class T>
struct KeyTraits<T*, void> {
    static int Compare(T* const& a, T* const& b, bool) {
        uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    static bool Same(T* const& a, T* const& b, bool) { return a == b; }
};

template <>
struct KeyTraits<Str, void> {
    static int Compare(const Str& a, const Str& b, bool ic) { return a.Compare(b, ic); }
    static bool Same(const Str& a, const Str& b, bool ic) { return a.Equals(b, ic); }
};

} // namespace kq

#endif
